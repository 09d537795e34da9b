#include "common/download/download_manager.h"
#include "common/download/image_saver.h"
#include "common/image/image_fetch_coalescer.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/track/track_net_api.h"
#include "fake_backend.h"
#include "feature/create_subject/upload_image_repository.h"
#include "feature/web/js_inject_utils.h"
#include "shell/crash/crash_reporter.h"
#include "test_support.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>
#include <nlohmann/json.hpp>

using TestSupport::awaitFor;
using TestSupport::awaitVoid;

namespace {
// Every way the client sends a request, each through its own code and manager.
enum class Path { CrashReport, FileDownload, PictureSave, PictureFetch, PageScript, Upload, Analytics };

const char *nameOf(Path path)
{
    switch (path) {
    case Path::CrashReport:
        return "crash report";
    case Path::FileDownload:
        return "file download";
    case Path::PictureSave:
        return "picture saved";
    case Path::PictureFetch:
        return "picture shown";
    case Path::PageScript:
        return "page script";
    case Path::Upload:
        return "upload";
    case Path::Analytics:
        return "analytics";
    }
    return "";
}

const QList<Path> kPaths = { Path::CrashReport, Path::FileDownload, Path::PictureSave, Path::PictureFetch,
    Path::PageScript, Path::Upload, Path::Analytics };

const QByteArray kLanded = "\x89PNG landed";
} // namespace

// Whichever way it is sent, a request with a body or credentials never goes to another origin:
// a redirect there fails the caller and nothing reaches that origin, while a 307 or 308 on its own
// origin is followed with all it carries. A request with a body is never sent on as a GET without
// it (a 301, 302 or 303): what that GET was answered would pass for the upload's answer, a crash
// report deleted as sent though it never arrived. A request that carries neither may go anywhere
// (a picture on another host); the page script follows no redirect at all.
class TestNetRedirects : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;

private Q_SLOTS:
    void init()
    {
        m_server = new FakeBackend;
        m_server->setRejectBadSignature(false);
        QVERIFY(m_server->start());
    }
    void cleanup()
    {
        delete m_server;
        CrashReporter::instance().resetForTest();
        JsInjectUtils::resetForTest();
    }

    void everyManagerKeepsBodyAndCredentialsHome_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("otherOrigin");
        for (const Path path : kPaths) {
            for (int status : { 301, 302, 303, 307, 308 }) {
                for (bool other : { false, true }) {
                    QTest::addRow("%s, %d to %s origin", nameOf(path), status, other ? "another" : "the same")
                        << int(path) << status << other;
                }
            }
        }
    }
    void everyManagerKeepsBodyAndCredentialsHome()
    {
        QFETCH(int, path);
        QFETCH(int, status);
        QFETCH(bool, otherOrigin);
        const Path way = Path(path);
        FakeBackend other;
        other.setRejectBadSignature(false);
        QVERIFY(other.start());
        const TestSupport::ScopedHosts hosts(m_server->baseUrl());
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        UserBeanData user;
        user.uid = 7;
        user.token = QStringLiteral("tok-7");
        QVERIFY(UserModel::get().saveUserData(user));
        const auto logOut = qScopeGuard([] { UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>()); });
        const bool withBody = way == Path::CrashReport || way == Path::Upload || way == Path::Analytics;
        for (FakeBackend *server : { m_server, &other }) {
            // An upload sent on as a GET would find an answer that reads as its own.
            server->route("GET", "/landing",
                withBody && way != Path::CrashReport ? FakeBackend::Reply::envelope(R"({"url":"pic/1.png"})")
                                                     : FakeBackend::Reply { 200, kLanded, {}, 0, false });
            server->route("POST", "/landing", FakeBackend::Reply::envelope(R"({"url":"pic/1.png"})"));
        }
        FakeBackend::Reply moved = FakeBackend::Reply::json("", status);
        moved.headers = { { "Location", ((otherOrigin ? other.baseUrl() : QString()) + "/landing").toLatin1() } };
        const QString start = m_server->baseUrl() + "/start/file.png";
        m_server->route("GET", "/start/file.png", moved);

        bool succeeded = false;
        QByteArray credentials = "Authorization";
        switch (way) {
        case Path::CrashReport: {
            credentials = "X-Sentry-Auth";
            m_server->route("POST", "/api/42/store/", moved);
            CrashReporter &reporter = CrashReporter::instance();
            QDir(reporter.reportsDir()).removeRecursively();
            reporter.init(QStringLiteral("https://key@127.0.0.1:%1/42").arg(QUrl(m_server->baseUrl()).port()));
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("crash reporter: boom")));
            reporter.captureError(QStringLiteral("boom"));
            QCOMPARE(reporter.pendingReports().size(), 1);
            const auto sent = awaitFor(reporter.sendPending(), 30000);
            QVERIFY(sent);
            succeeded = *sent == 1;
            // A report not accepted stays for the next start.
            QCOMPARE(reporter.pendingReports().size(), succeeded ? 0 : 1);
            break;
        }
        case Path::FileDownload: {
            QDir(*awaitFor(DownloadManager::instance()->getPlatformDownloadDirPath())).removeRecursively();
            QString donePath;
            QVERIFY(awaitVoid(
                DownloadManager::instance()->downLoadFile(start, {}, {}, [&](QString p) { donePath = p; }), 30000));
            succeeded = !donePath.isEmpty();
            break;
        }
        case Path::PictureSave: {
            const auto bytes = awaitFor(ImageSaver::fetchImage(start), 30000);
            succeeded = bytes && *bytes == kLanded;
            break;
        }
        case Path::PictureFetch: {
            ImageFetchCoalescer pictures;
            try {
                const auto bytes = awaitFor(pictures.fetchBytes(start), 30000);
                succeeded = bytes && *bytes == kLanded;
            } catch (...) {
                // the caller sees the request fail, whichever way
            }
            break;
        }
        case Path::PageScript:
            QVERIFY(awaitVoid(JsInjectUtils::fetchScript(start), 30000));
            succeeded = JsInjectUtils::getInjectScript() == QString::fromLatin1(kLanded);
            break;
        case Path::Upload:
            m_server->route("POST", "/tarvo/api/v1/common/file_upload/", moved);
            try {
                const auto answer = awaitFor(UploadImageRepository::uploadImage(
                                                 QStringLiteral("a.png"), "picture", nlohmann::ordered_json::object()),
                    30000);
                succeeded = answer && answer->isSuccess();
            } catch (...) {
                // the caller sees the request fail, whichever way
            }
            break;
        case Path::Analytics:
            m_server->route("POST", QString::fromLatin1(TrackNetAPI::kPath), moved);
            try {
                succeeded = awaitFor(TrackNetAPI::updateLog("records", QString()), 30000).value_or(false);
            } catch (...) {
                // the caller sees the request fail, whichever way
            }
            break;
        }

        const bool carries = way != Path::PictureFetch && way != Path::PageScript;
        const bool followed
            = way != Path::PageScript && (!otherOrigin || !carries) && (!withBody || status == 307 || status == 308);
        QCOMPARE(succeeded, followed);
        TestSupport::spin(50); // where a request sent on would arrive
        if (otherOrigin && carries) {
            QVERIFY(other.requests().isEmpty());
            return;
        }
        FakeBackend &landing = otherOrigin ? other : *m_server;
        const auto landed = landing.requestsTo("/landing");
        QCOMPARE(landed.size(), followed ? 1 : 0);
        if (followed) {
            QCOMPARE(landed[0].method, withBody ? QStringLiteral("POST") : QStringLiteral("GET"));
            QCOMPARE(landed[0].body.isEmpty(), !withBody);
            QCOMPARE(landed[0].hasHeader(credentials), carries);
        }
    }
};

QTEST_MAIN(TestNetRedirects)
#include "tst_net_redirects.moc"
