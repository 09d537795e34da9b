// Resident memory and the longest frame while a page of large pictures scrolls: a grid of 60
// pictures, three to a row, each shown at 80 x 80 in the standard image element and each a valid
// 7000 x 7000 PNG (49 megapixels) from the fake back end, scrolled from top to bottom and back at
// a steady pace (one row every 100 ms), twice: the first pass downloads and decodes every picture,
// the second finds them in the file cache. Reported per pass: the longest frame (the longest the
// event loop, which also draws offscreen with the software renderer, could not run), the peak
// resident memory the pass reached above the start and the resident memory at its end, and how
// many pictures showed. The back end runs on a thread of its own, in the same process (its one
// copy of the PNG is counted).
// Run: bench_large_pictures [--rounds N] [--pictures N]   (from the build folder: bin/bench_large_pictures)
#include "../support/screen_bench.h"
#include "common/image/network_image_provider.h"
#include "common/image/qz_cache_file_image.h"
#include "fake_backend.h"
#include "hostile_payloads.h"
#include "scene_items.h"
#include "source_folder.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>

namespace {

constexpr int kColumns = 3;
constexpr int kRowHeight = 100;
constexpr int kStepMs = 100;

qint64 statusKiB(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':')) {
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) {
        refs.write("5");
    }
}

struct Pass {
    double longestFrameMs = 0;
    double peakAddedMiB = 0;
    double endAddedMiB = 0;
    int shown = 0;
    int failed = 0;
};

// Holds the loop for `ms`, the frames drawn meanwhile.
void run(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

Pass scroll(QQuickItem *grid, int rows, double startKiB)
{
    Pass pass;
    resetPeak();
    screen_bench::FrameWatch frames;
    const int lastRow = std::max(0, rows - int(grid->height()) / kRowHeight);
    QSet<QString> shown;
    QSet<QString> failed;
    const auto look = [&] {
        for (QQuickItem *item : TestSupport::sceneItems(grid)) {
            if (item->objectName() != QLatin1String("bigPicture")) {
                continue;
            }
            const int status = item->property("status").toInt();
            const QString url = item->property("url").toString();
            if (status == 1) {
                shown.insert(url);
            } else if (status == 3) {
                failed.insert(url);
            }
        }
    };
    for (int row = 0; row <= lastRow; ++row) {
        grid->setProperty("contentY", row * kRowHeight);
        run(kStepMs);
        look();
    }
    for (int row = lastRow; row >= 0; --row) {
        grid->setProperty("contentY", row * kRowHeight);
        run(kStepMs);
        look();
    }
    // The last pictures asked for come in.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 30000 && !TestSupport::imagesSettled(grid)) {
        run(50);
    }
    look();
    frames.stop();
    pass.longestFrameMs = frames.longestMs();
    pass.peakAddedMiB = (double(statusKiB("VmHWM")) - startKiB) / 1024.0;
    pass.endAddedMiB = (double(statusKiB("VmRSS")) - startKiB) / 1024.0;
    pass.shown = int(shown.size());
    pass.failed = int((failed - shown).size());
    return pass;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    screen_bench::sandbox(home);
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const int rounds = screen_bench::intOption(args, QStringLiteral("--rounds"), 1, 1);
    const int pictures = screen_bench::intOption(args, QStringLiteral("--pictures"), 60, kColumns);
    Q_UNUSED(ImageSource::staticMetaObject.className());

    const QByteArray png = HostilePayloads::blackPng(QSize(7000, 7000));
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
        served->setRejectBadSignature(false);
        served->routePrefix("GET", "/big/", [png](const FakeBackend::Received &) {
            return FakeBackend::Reply { 200, png, { { "Content-Type", "image/png" } }, 0, false };
        });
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
    const QString baseUrl = served->baseUrl();
    // The client trusts the back end's authority.
    TestSupport::ScopedHosts hosts(baseUrl);

    for (int round = 0; round < rounds; ++round) {
        QDir(QZCacheFileImage::cacheDirSync()).removeRecursively();
        QQmlEngine engine;
        engine.addImportPath(QDir::cleanPath(SourceFolder::programDir() + QStringLiteral("/../qml")));
        engine.rootContext()->setContextProperty(
            QStringLiteral("pictureBase"), baseUrl + QStringLiteral("/big/%1/").arg(round));
        QQmlComponent component(&engine);
        component.setData(QByteArray(R"(
            import QtQuick
            import App.common.widgets
            GridView {
                width: 300
                height: 600
                cellWidth: 100
                cellHeight: 100
                model: )")
                + QByteArray::number(pictures) + R"(
                delegate: Item {
                    required property int index
                    width: 100
                    height: 100
                    QZFasterImage {
                        objectName: "bigPicture"
                        x: 10
                        y: 10
                        width: 80
                        height: 80
                        url: pictureBase + index + ".png"
                    }
                }
            })",
            QUrl());
        QQuickWindow window;
        window.resize(300, 600);
        window.show();
        window.grabWindow();
        const double startKiB = double(statusKiB("VmRSS"));
        std::unique_ptr<QObject> created(component.create());
        auto *grid = qobject_cast<QQuickItem *>(created.get());
        if (!grid) {
            out << component.errorString() << Qt::endl;
            return 1;
        }
        grid->setParentItem(window.contentItem());
        const int rows = (pictures + kColumns - 1) / kColumns;
        for (const char *kind : { "downloaded", "from the file cache" }) {
            const Pass pass = scroll(grid, rows, startKiB);
            out << "round " << round + 1 << ", " << pictures << " pictures of 7000 x 7000 at 80 x 80, " << kind
                << ": longest frame " << pass.longestFrameMs << " ms, peak resident memory +" << pass.peakAddedMiB
                << " MiB, at the end +" << pass.endAddedMiB << " MiB, " << pass.shown << " shown, " << pass.failed
                << " failed" << Qt::endl;
        }
    }
    return 0;
}
