#include "common/download/download_manager.h"
#include "common/download/image_saver.h"
#include "common/image/image_fetch_coalescer.h"
#include "common/net/http_client.h"
#include "common/net/net_api.h"
#include "common/net/net_manager.h"
#include "fake_backend.h"
#include "feature/create_subject/upload_image_repository.h"
#include "feature/web/js_inject_utils.h"
#include "shell/crash/crash_reporter.h"
#include "stalling_host.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <nlohmann/json.hpp>

using TestSupport::awaitFor;
using TestSupport::awaitVoid;

namespace {
// Every way the client fetches or sends, each through its own code.
enum class Path { Api, Upload, Picture, Download, PageScript, SavedPicture, CrashReport };

const char *nameOf(Path path)
{
    switch (path) {
    case Path::Api:
        return "API call";
    case Path::Upload:
        return "upload";
    case Path::Picture:
        return "picture shown";
    case Path::Download:
        return "file download";
    case Path::PageScript:
        return "page script";
    case Path::SavedPicture:
        return "picture saved";
    case Path::CrashReport:
        return "crash report";
    }
    return "";
}

const QList<Path> kPaths = { Path::Api, Path::Upload, Path::Picture, Path::Download, Path::PageScript,
    Path::SavedPicture, Path::CrashReport };

const QByteArray kPicture = "\x89PNG picture";
const QByteArray kScript = "console.log(1)";
} // namespace

// Every request the client makes is under one rule for a host that stops answering: a try whose
// connection never reaches the host (a TLS handshake that hangs) ends, and once the host is back
// the next request of every kind reaches it, whichever kind the hung tries were and however many.
class TestNetPaths : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;

    // One request of `path` under `base`, `tag` making its address its own. Whether it was
    // answered and its answer taken; nothing when it had not ended after `waitMs`.
    std::optional<bool> fetch(Path path, const QString &base, const QString &tag, const ImageLimits &limits, int waitMs)
    {
        switch (path) {
        case Path::Api:
            try {
                // The API's host is `base` (ScopedHosts).
                const auto reply = awaitFor(NetApi(NetManager::getHttpClient())
                                                .fetchJson("GET", "/api/" + tag, nlohmann::ordered_json::object(),
                                                    nlohmann::ordered_json::object()),
                    waitMs);
                return reply ? std::optional<bool>(reply->value("status", 0) == 200) : std::nullopt;
            } catch (...) {
                return false;
            }
        case Path::Upload:
            try {
                const auto reply = awaitFor(UploadImageRepository::uploadImage(
                                                QStringLiteral("a.png"), kPicture, nlohmann::ordered_json::object()),
                    waitMs);
                return reply ? std::optional<bool>(reply->isSuccess()) : std::nullopt;
            } catch (...) {
                return false;
            }
        case Path::Picture: {
            ImageFetchCoalescer pictures;
            pictures.setLimits(limits);
            try {
                const auto bytes = awaitFor(pictures.fetchBytes(base + "/pic/" + tag + ".png"), waitMs);
                return bytes ? std::optional<bool>(*bytes == kPicture) : std::nullopt;
            } catch (...) {
                return false;
            }
        }
        case Path::Download: {
            QString donePath;
            if (!awaitVoid(DownloadManager::instance()->downLoadFile(
                               base + "/files/" + tag + ".bin", {}, {}, [&](QString p) { donePath = p; }),
                    waitMs)) {
                return std::nullopt;
            }
            QFile done(donePath);
            return !donePath.isEmpty() && done.open(QIODevice::ReadOnly) && done.readAll() == kPicture;
        }
        case Path::PageScript:
            JsInjectUtils::resetForTest();
            if (!awaitVoid(JsInjectUtils::fetchScript(base + "/js/" + tag + ".js"), waitMs)) {
                return std::nullopt;
            }
            return JsInjectUtils::getInjectScript() == QString::fromLatin1(kScript);
        case Path::SavedPicture: {
            const auto bytes = awaitFor(ImageSaver::fetchImage(base + "/saved/" + tag + ".png"), waitMs);
            return bytes ? std::optional<bool>(*bytes == kPicture) : std::nullopt;
        }
        case Path::CrashReport: {
            CrashReporter &reporter = CrashReporter::instance();
            QDir(reporter.reportsDir()).removeRecursively();
            reporter.init(QString(base).replace("https://", "https://key@") + "/42");
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("crash reporter: ") + tag));
            reporter.captureError(tag);
            const auto sent = awaitFor(reporter.sendPending(), waitMs);
            if (!sent) {
                return std::nullopt;
            }
            // A report not sent stays for the next start.
            return *sent == 1 && reporter.pendingReports().isEmpty();
        }
        }
        return false;
    }

private Q_SLOTS:
    void init()
    {
        m_server = new FakeBackend;
        m_server->setRejectBadSignature(false);
        QVERIFY(m_server->start());
        for (const char *prefix : { "/pic/", "/files/", "/saved/" }) {
            m_server->routePrefix("GET", QString::fromLatin1(prefix), [](const FakeBackend::Received &) {
                return FakeBackend::Reply { 200, kPicture, {}, 0, false };
            });
        }
        m_server->routePrefix("GET", "/js/", [](const FakeBackend::Received &) {
            return FakeBackend::Reply { 200, kScript, {}, 0, false };
        });
        m_server->route("POST", "/api/42/store/", FakeBackend::Reply::json("{}"));
        m_server->routePrefix(
            "GET", "/api/", [](const FakeBackend::Received &) { return FakeBackend::Reply::envelope("{}"); });
        m_server->route(
            "POST", "/tarvo/api/v1/common/file_upload/", FakeBackend::Reply::envelope(R"({"url":"pic/1.png"})"));
    }
    void cleanup()
    {
        NetManager::getHttpClient().client->setTimeouts({});
        delete m_server;
        CrashReporter::instance().resetForTest();
        JsInjectUtils::resetForTest();
    }

    // Tries of one kind hang in their handshakes; each ends (at the client's connect limit, or a
    // picture at its own shorter idle limit) and reaches nothing. Once the host is back, with the
    // product's limits, a request of every kind is answered, and no connection of the hung tries
    // is left open.
    void hostIsReachedAgainByEveryPath_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<int>("hungTries");
        for (const Path path : kPaths) {
            for (int tries : { 1, 2, 3, 5 }) {
                QTest::addRow("%s, %d hung", nameOf(path), tries) << int(path) << tries;
            }
        }
    }
    void hostIsReachedAgainByEveryPath()
    {
        QFETCH(int, path);
        QFETCH(int, hungTries);
        HttpClient *client = NetManager::getHttpClient().client;
        StallingHost host;
        host.target = QUrl(m_server->baseUrl()).port();
        QVERIFY(host.listen(QHostAddress::LocalHost));
        const QString base = QStringLiteral("https://127.0.0.1:%1").arg(host.serverPort());
        const TestSupport::ScopedHosts hosts(base);

        client->setTimeouts({ 300, 30000, 30000, 60000 });
        ImageLimits shortIdle;
        shortIdle.idleTimeoutMs = 200;
        for (int i = 0; i < hungTries; ++i) {
            const auto answered = fetch(Path(path), base, QStringLiteral("hung%1").arg(i), shortIdle, 20000);
            QVERIFY2(answered.has_value(), "a try on the hung host never ended");
            QVERIFY(!*answered);
        }
        QVERIFY(m_server->requests().isEmpty());

        host.stalled = false;
        client->setTimeouts({ 10000, 30000, 30000, 60000 });
        for (const Path next : kPaths) {
            const auto answered = fetch(next, base, QStringLiteral("back"), ImageLimits {}, 90000);
            QVERIFY2(answered.value_or(false),
                qPrintable(QStringLiteral("the host is back, %1 not fetched").arg(QString::fromLatin1(nameOf(next)))));
        }
        QTRY_COMPARE_WITH_TIMEOUT(host.openHeldConnections(), 0, 10000);
    }
};

QTEST_MAIN(TestNetPaths)
#include "tst_net_paths.moc"
