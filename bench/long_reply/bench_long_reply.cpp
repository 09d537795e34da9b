// The longest frame of two screens while their first page comes in: the message list and the
// favourites, each with the sample back end's reply, with its rows repeated to 10,000, and with
// those rows' own texts stretched to 1 MB titles and texts. The longest frame is the longest time
// the event loop (which also draws, offscreen with the software renderer) could not run: a 1 ms
// timer's longest gap from the page's creation to two seconds after its rows came. Also the
// resident memory the shown page added (the back end runs in the same process: its copy of the
// reply is counted).
// Run: bench_long_reply [--rounds N]   (from the build folder: bin/bench_long_reply)
#include "../support/screen_bench.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "fake_backend.h"
#include "long_reply.h"
#include "source_folder.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <unistd.h>

namespace {

struct Screen {
    const char *name;
    const char *page;
    const char *path;
    const char *fixture;
    const char *list;
    QStringList textKeys;
    const char *idKey;
};

struct Run {
    double firstRowsMs = -1;
    double longestFrameMs = 0;
    double addedMiB = 0;
    int rows = 0;
};

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

Run measure(QQmlEngine &engine, const Screen &screen)
{
    Run run;
    QQuickWindow window;
    window.resize(420, 800);
    window.show();
    window.grabWindow();
    const double before = residentMiB();

    screen_bench::FrameWatch frames;
    const QElapsedTimer &clock = frames.clock();

    QQmlComponent component(&engine);
    component.setData(
        QByteArray("import QtQuick\nimport App.feature\n") + screen.page + " { width: 420; height: 800 }", QUrl());
    std::unique_ptr<QObject> page(component.create());
    auto *item = qobject_cast<QQuickItem *>(page.get());
    if (!item) {
        QTextStream(stderr) << component.errorString() << Qt::endl;
        return run;
    }
    item->setParentItem(window.contentItem());
    QObject *model = item->property("viewModel").value<QObject *>();
    qint64 rowsAt = -1;
    while (clock.elapsed() < 30000 && (rowsAt < 0 || clock.elapsed() < rowsAt + 2000)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (rowsAt < 0 && model && model->property("count").toInt() > 0) {
            rowsAt = clock.elapsed();
            run.firstRowsMs = double(clock.nsecsElapsed()) / 1e6;
            run.rows = model->property("count").toInt();
        }
    }
    frames.stop();
    run.longestFrameMs = frames.longestMs();
    run.addedMiB = residentMiB() - before;
    page.reset();
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    // A sandbox of its own: the preferences, the database and the caches the screens write.
    QTemporaryDir home;
    screen_bench::sandbox(home);
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const int rounds = screen_bench::intOption(args, QStringLiteral("--rounds"), 1, 1);

    if (!TestSupport::awaitVoid(SpUtils::init())) {
        out << "the preferences did not open" << Qt::endl;
        return 1;
    }
    UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
    UserBeanData user;
    user.uid = 10086;
    user.token = QStringLiteral("tok-123");
    UserModel::get().saveUserData(user);

    // The back end runs on a thread of its own, so that what it costs to send a huge reply (its
    // encryption above all) is not counted as the client's frame.
    QThread serverThread;
    serverThread.start();
    QObject serverContext;
    serverContext.moveToThread(&serverThread);
    const auto onServer = [&serverContext](auto &&work) {
        QMetaObject::invokeMethod(&serverContext, work, Qt::BlockingQueuedConnection);
    };
    std::unique_ptr<FakeBackend> served;
    bool started = false;
    onServer([&] {
        served = std::make_unique<FakeBackend>();
        served->serveFixtures(SourceFolder::sampleFixtures());
        served->setUnsignedPathPrefixes({ QStringLiteral("/tarvo-pingback/") });
        started = served->start();
    });
    const auto stopServer = qScopeGuard([&] {
        onServer([&] { served.reset(); });
        serverThread.quit();
        serverThread.wait();
    });
    if (!started) {
        out << "the fake back end did not start" << Qt::endl;
        return 1;
    }
    FakeBackend &server = *served;
    TestSupport::ScopedHosts hosts(server.baseUrl());
    QQmlEngine engine;
    engine.addImportPath(QDir::cleanPath(SourceFolder::programDir() + QStringLiteral("/../qml")));

    const Screen screens[] = {
        { "message list", "MessageListPage", "/msg-notification/v2/msg/list", "GET/msg-notification/v2/msg/list.json",
            "/data/msg_list", { QStringLiteral("title"), QStringLiteral("content") }, "msg_id" },
        { "favourites", "MyCollectionPage", "/tarvo/api/v1/user/collection/feeds/",
            "GET/tarvo/api/v1/user/collection/feeds.json", "/data/data",
            { QStringLiteral("title"), QStringLiteral("text") }, "id" },
    };
    for (const Screen &screen : screens) {
        QFile file(SourceFolder::sampleFixtures() + QLatin1Char('/') + QLatin1String(screen.fixture));
        if (!file.open(QIODevice::ReadOnly)) {
            out << "no fixture " << screen.fixture << Qt::endl;
            return 1;
        }
        const QByteArray normal = file.readAll().replace("{base}", server.baseUrl().toUtf8());
        const QByteArray stretched
            = LongReply::stretch(normal, screen.list, screen.textKeys, screen.idKey, 1 << 20, 10000);
        // The rows alone, the sample's texts kept: what the page's length costs apart from the texts.
        const QByteArray lengthened = LongReply::stretch(normal, screen.list, {}, screen.idKey, 0, 10000);
        for (const auto &[kind, body] :
            { std::pair { "sample reply", normal }, std::pair { "sample texts, 10,000 rows", lengthened },
                std::pair { "1 MB texts, 10,000 rows", stretched } }) {
            onServer([&] {
                server.route(QStringLiteral("GET"), QString::fromLatin1(screen.path), FakeBackend::Reply::json(body));
            });
            for (int round = 0; round < rounds; ++round) {
                const Run run = measure(engine, screen);
                out << screen.name << ", " << kind << " (" << double(body.size()) / (1024.0 * 1024.0) << " MiB): rows "
                    << run.rows << ", first rows at " << run.firstRowsMs << " ms, longest frame " << run.longestFrameMs
                    << " ms, resident memory +" << run.addedMiB << " MiB" << Qt::endl;
            }
        }
    }
    return 0;
}
