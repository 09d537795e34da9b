// The longest frame of the message list while its first page comes in as a hostile reply, beside
// the sample reply: a body of 64 MiB without a length, a gzip bomb (1 GiB of zeros in about 1 MB),
// a connection reset at once, broken chunk sizes, 10,000 rows, and the TLS failures this machine
// can stage (a certificate for another host, a self-signed one, a server that never answers). The
// longest frame is the longest time the event loop (which also draws, offscreen with the software
// renderer) could not run: a 1 ms timer's longest gap from the page's creation until its rows
// came and two seconds more, or until the run's time was up when no rows come.
// Run: bench_hostile_reply [--rounds N] [--seconds S] [--kind TEXT]   (from the build folder:
// bin/bench_hostile_reply; --kind measures only the kinds whose name holds TEXT)
#include "../support/screen_bench.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "fake_backend.h"
#include "hostile_payloads.h"
#include "long_reply.h"
#include "source_folder.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

struct Run {
    double longestFrameMs = 0;
    int rows = 0;
};

Run measure(QQmlEngine &engine, int seconds)
{
    Run run;
    QQuickWindow window;
    window.resize(420, 800);
    window.show();
    window.grabWindow();

    screen_bench::FrameWatch frames;
    const QElapsedTimer &clock = frames.clock();

    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport App.feature\nMessageListPage { width: 420; height: 800 }", QUrl());
    std::unique_ptr<QObject> page(component.create());
    auto *item = qobject_cast<QQuickItem *>(page.get());
    if (!item) {
        QTextStream(stderr) << component.errorString() << Qt::endl;
        return run;
    }
    item->setParentItem(window.contentItem());
    QObject *model = item->property("viewModel").value<QObject *>();
    qint64 rowsAt = -1;
    while (clock.elapsed() < seconds * 1000 && (rowsAt < 0 || clock.elapsed() < rowsAt + 2000)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (rowsAt < 0 && model && model->property("count").toInt() > 0) {
            rowsAt = clock.elapsed();
            run.rows = model->property("count").toInt();
        }
    }
    frames.stop();
    run.longestFrameMs = frames.longestMs();
    page.reset();
    return run;
}

// A TLS server that answers every request with the same raw bytes (or never, when there are none),
// for what the fake back end cannot send: broken chunk framing, another host's certificate.
class RawTlsServer : public QSslServer
{
public:
    RawTlsServer(const QString &certificate, QByteArray answer)
        : m_answer(std::move(answer))
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        QFile cert(FakeBackend::certificateDir() + '/' + certificate + ".pem");
        QFile key(FakeBackend::certificateDir() + '/' + certificate + ".key");
        cert.open(QIODevice::ReadOnly);
        key.open(QIODevice::ReadOnly);
        tls.setLocalCertificate(QSslCertificate(cert.readAll(), QSsl::Pem));
        tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem));
        setSslConfiguration(tls);
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                auto request = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    request->append(socket->readAll());
                    if (request->contains("\r\n\r\n") && !m_answer.isEmpty()) {
                        request->clear();
                        socket->write(m_answer);
                    }
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

private:
    QByteArray m_answer;
};

// Accepts connections and says nothing, not even its half of the TLS handshake.
class SilentServer : public QTcpServer
{
public:
    SilentServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                socket->setParent(this);
            }
        });
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    screen_bench::sandbox(home);
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const int rounds = screen_bench::intOption(args, QStringLiteral("--rounds"), 1, 1);
    const int seconds = screen_bench::intOption(args, QStringLiteral("--seconds"), 15, 3);
    const qsizetype kindAt = args.indexOf(QStringLiteral("--kind"));
    const QString only = kindAt > 0 && kindAt + 1 < args.size() ? args.at(kindAt + 1) : QString();

    if (!TestSupport::awaitVoid(SpUtils::init())) {
        out << "the preferences did not open" << Qt::endl;
        return 1;
    }
    UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
    UserModel::get().saveUserData(UserBeanData::of(10086, QStringLiteral("tok-123")));

    // The servers run on a thread of their own, so that what sending costs them is not counted as
    // the client's frame.
    QThread serverThread;
    serverThread.start();
    QObject serverContext;
    serverContext.moveToThread(&serverThread);
    const auto onServer = [&serverContext](auto &&work) {
        QMetaObject::invokeMethod(&serverContext, work, Qt::BlockingQueuedConnection);
    };
    std::unique_ptr<FakeBackend> served;
    std::unique_ptr<FakeBackend> selfSigned;
    std::unique_ptr<RawTlsServer> badChunks;
    std::unique_ptr<RawTlsServer> otherHost;
    std::unique_ptr<SilentServer> silent;
    bool started = false;
    onServer([&] {
        served = std::make_unique<FakeBackend>();
        served->serveFixtures(SourceFolder::sampleFixtures());
        served->setUnsignedPathPrefixes({ QStringLiteral("/tarvo-pingback/") });
        selfSigned = std::make_unique<FakeBackend>(FakeBackend::Certificate::Untrusted);
        selfSigned->serveFixtures(SourceFolder::sampleFixtures());
        badChunks = std::make_unique<RawTlsServer>(QStringLiteral("server"),
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
            "ffffffffffffffffff\r\n{\"status\":200,\"data\":\r\nzz\r\n");
        otherHost = std::make_unique<RawTlsServer>(
            QStringLiteral("foreign"), "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
        silent = std::make_unique<SilentServer>();
        started = served->start() && selfSigned->start() && badChunks->listen(QHostAddress::LocalHost)
            && otherHost->listen(QHostAddress::LocalHost) && silent->listen(QHostAddress::LocalHost);
    });
    const auto stopServers = qScopeGuard([&] {
        onServer([&] {
            served.reset();
            selfSigned.reset();
            badChunks.reset();
            otherHost.reset();
            silent.reset();
        });
        serverThread.quit();
        serverThread.wait();
    });
    if (!started) {
        out << "the servers did not start" << Qt::endl;
        return 1;
    }
    QQmlEngine engine;
    engine.addImportPath(QDir::cleanPath(SourceFolder::programDir() + QStringLiteral("/../qml")));

    const QString path = QStringLiteral("/msg-notification/v2/msg/list");
    QFile file(SourceFolder::sampleFixtures() + QStringLiteral("/GET/msg-notification/v2/msg/list.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        out << "no fixture of the message list" << Qt::endl;
        return 1;
    }
    const QByteArray normal = file.readAll().replace("{base}", served->baseUrl().toUtf8());
    const QByteArray rows = LongReply::stretch(normal, "/data/msg_list", {}, "msg_id", 0, 10000);
    FakeBackend::Reply endless { 200, QByteArray(64 << 20, ' '), {}, 0, false };
    endless.announceLength = false;
    endless.chunkBytes = 1 << 20;
    endless.chunkDelayMs = 1;
    const FakeBackend::Reply bomb { 200, HostilePayloads::gzipBomb(qint64(1) << 30),
        { { "Content-Type", "application/json" }, { "Content-Encoding", "gzip" } }, 0, false };
    const auto https
        = [](const QTcpServer &server) { return QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort()); };

    struct Kind {
        QString name;
        std::function<void()> route; // on the server thread
        QString host;
    };
    const std::vector<Kind> kinds {
        { QStringLiteral("sample reply"), [&] { served->route("GET", path, FakeBackend::Reply::json(normal)); },
            served->baseUrl() },
        { QStringLiteral("10,000 rows"), [&] { served->route("GET", path, FakeBackend::Reply::json(rows)); },
            served->baseUrl() },
        { QStringLiteral("64 MiB without a length"), [&] { served->route("GET", path, endless); }, served->baseUrl() },
        { QStringLiteral("gzip bomb (1 GiB of zeros)"), [&] { served->route("GET", path, bomb); }, served->baseUrl() },
        { QStringLiteral("reset at once"), [&] { served->route("GET", path, FakeBackend::Reply::connectionReset()); },
            served->baseUrl() },
        { QStringLiteral("broken chunk sizes"), [] {}, https(*badChunks) },
        { QStringLiteral("TLS: another host's certificate"), [] {}, https(*otherHost) },
        { QStringLiteral("TLS: self-signed certificate"), [] {}, selfSigned->baseUrl() },
        { QStringLiteral("TLS: never answers"), [] {}, https(*silent) },
    };
    // The first page made compiles the screen's QML: once, unmeasured.
    {
        onServer(kinds.front().route);
        TestSupport::ScopedHosts hosts(kinds.front().host);
        measure(engine, seconds);
    }
    for (const Kind &kind : kinds) {
        if (!kind.name.contains(only)) {
            continue;
        }
        onServer(kind.route);
        TestSupport::ScopedHosts hosts(kind.host);
        for (int round = 0; round < rounds; ++round) {
            const Run run = measure(engine, seconds);
            out << "message list, " << kind.name << ": rows " << run.rows << ", longest frame " << run.longestFrameMs
                << " ms" << Qt::endl;
        }
    }
    return 0;
}
