#include "common/config/app_config.h"
#include "common/config/build_settings.h"
#include "common/download/download_manager.h"
#include "common/download/image_saver.h"
#include "common/permission/permission_manager.h"
#include "common/platform/host_platform.h"
#include "common/platform/platform_services.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "fake_backend.h"
#include "feature/web/js_inject_utils.h"
#include "one_folder.h"
#include "test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::awaitFor;
using TestSupport::awaitVoid;

namespace {
struct TextResult {
    bool called = false;
    bool success = false;
    QString text;
    std::optional<QString> path;
};

TextResult fetchText(const QString &url, const QString &name)
{
    auto result = std::make_shared<TextResult>();
    awaitVoid(DownloadManager::instance()->download2SysDownloadDir(url, name,
                  [result](bool ok, QString text, std::optional<QString> path) {
                      *result = TextResult { true, ok, std::move(text), std::move(path) };
                  }),
        10000);
    return *result;
}

QString downloadDir()
{
    return *awaitFor(DownloadManager::instance()->getPlatformDownloadDirPath());
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class FakePermissions : public PermissionService
{
public:
    PermissionStatus state = PermissionStatus::granted;
    int requests = 0;
    QCoro::Task<PermissionStatus> status(PermissionKind) override { co_return state; }
    QCoro::Task<PermissionStatus> request(PermissionKind) override
    {
        ++requests;
        co_return state;
    }
    int settingsOpened = 0;
    bool settingsAnswer = false;
    QCoro::Task<bool> openAppSettings() override
    {
        ++settingsOpened;
        co_return settingsAnswer;
    }
};
} // namespace

class TestDownloads : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    QTemporaryDir m_settingsDir;
    const QByteArray m_script = "document.body.dataset.lumo = 'expanded';\n";

    QString url(const QString &path) const { return m_server->baseUrl() + path; }

private Q_SLOTS:
    void init()
    {
        m_server = new FakeBackend;
        m_server->setRejectBadSignature(false);
        QVERIFY(m_server->start());
        QDir(downloadDir()).removeRecursively();
    }

    void cleanup()
    {
        delete m_server;
        HostPlatform::resetForTest();
        PlatformServices::clearForTest();
    }

    void fileNameIsASafeLastSegment_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "https://h/a/b/pkg.apk"
                               << "pkg.apk";
        QTest::newRow("query and fragment") << "https://h/a/pkg.apk?v=2&x=/y#top"
                                            << "pkg.apk";
        QTest::newRow("folder") << "https://h/a/"
                                << "download";
        QTest::newRow("dot dot") << "https://h/a/%2E%2E"
                                 << "download";
        QTest::newRow("backslashes") << "https://h/x%5C..%5Cevil"
                                     << "x_.._evil";
        QTest::newRow("encoded slash") << "https://h/a%2F..%2F..%2Fetc"
                                       << "etc";
    }

    void fileNameIsASafeLastSegment()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(DownloadManager::_getFileName(address), name);
    }

    void pictureFileNames_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "https://h/pic/abc.jpg"
                               << "abc.jpg";
        QTest::newRow("query and fragment") << "https://h/pic/abc.png?x-oss=resize,w_200&t=1#f"
                                            << "abc.png";
        QTest::newRow("dot dot") << "https://h/pic/.."
                                 << "image";
        QTest::newRow("encoded dot dot") << "https://h/pic/%2e%2e"
                                         << "image";
        QTest::newRow("escape through encoded slashes") << "https://h/a%2F..%2F..%2F.bashrc"
                                                        << ".bashrc";
        QTest::newRow("empty segment") << "https://h/pic/"
                                       << "image";
        QTest::newRow("no extension") << "https://h/pic/abc"
                                      << "abc";
    }
    void pictureFileNames()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(ImageSaver::fileNameFor(address), name);
    }

    // Pictures go to the user's Downloads folder under a free name; failures leave nothing there.
    void picturesSavedOnlyFromAGoodReply()
    {
        QTemporaryDir home;
        TestSupport::OneFolder folders(home.path() + "/Downloads");
        PlatformServices::registerService(PlatformServiceKey::standardFolders, &folders);
        const QByteArray png = "\x89PNG picture";
        m_server->route("GET", "/pic/abc.png", FakeBackend::Reply { 200, png, {}, 0, false });
        m_server->route("GET", "/pic/missing.png", FakeBackend::Reply { 404, "no", {}, 0, false });
        m_server->route("GET", "/pic/empty.png", FakeBackend::Reply { 200, {}, {}, 0, false });

        const QString dir = home.path() + "/Downloads";
        QCOMPARE(*awaitFor(ImageSaver::saveToDownloads(url("/pic/abc.png?v=1"))), dir + "/abc.png");
        QCOMPARE(*awaitFor(ImageSaver::saveToDownloads(url("/pic/abc.png"))), dir + "/abc (1).png");
        QCOMPARE(readAll(dir + "/abc.png"), png);
        QCOMPARE(readAll(dir + "/abc (1).png"), png);
        // The plain fetch carries no session header even to the service's own host.
        QVERIFY(!m_server->requestsTo("/pic/abc.png").first().hasHeader("Authorization"));

        QCOMPARE(*awaitFor(ImageSaver::saveToDownloads(url("/pic/missing.png"))), QString());
        QCOMPARE(*awaitFor(ImageSaver::saveToDownloads(url("/pic/empty.png"))), QString());
        QCOMPARE(*awaitFor(ImageSaver::saveToDownloads("file:///etc/hostname")), QString());
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2);

        // A name that was taken between the choice and the write is never overwritten.
        QCOMPARE(ImageSaver::uniquePath(dir, "abc.png"), dir + "/abc (2).png");
        QCOMPARE(ImageSaver::uniquePath(dir, ".hidden"), dir + "/.hidden");
        PlatformServices::registerService(PlatformServiceKey::standardFolders, nullptr);
        QCOMPARE(ImageSaver::writeToDownloads("x.png", png), QString()); // no Downloads folder
    }

    void fileDownloadReportsProgressAndRenames()
    {
        const QByteArray body(150000, 'p');
        m_server->route("GET", "/files/pkg.apk", FakeBackend::Reply { 200, body, {}, 0, false });
        QStringList started;
        QList<QPair<qint64, qint64>> progress;
        QString donePath;
        QVERIFY(awaitVoid(DownloadManager::instance()->downLoadFile(
                              url("/files/pkg.apk?v=1"),
                              [&](qint64 r, qint64 t, QString) {
                                  progress.append({ r, t });
                              },
                              [&](QString name) { started << name; }, [&](QString path) { donePath = path; }),
            10000));
        QCOMPARE(started, QStringList { "pkg.apk" });
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), qMakePair(qint64(body.size()), qint64(body.size())));
        QCOMPARE(donePath, downloadDir() + "/pkg.apk");
        QCOMPARE(readAll(donePath), body);
        QVERIFY(!QFileInfo::exists(donePath + ".temp"));
        QVERIFY(downloadDir().startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    }

    void secondRequestWhileRunningIsIgnoredAndCancelStopsIt()
    {
        FakeBackend::Reply hang;
        hang.hang = true;
        m_server->route("GET", "/files/big.bin", hang);
        auto *dm = DownloadManager::instance();
        const QString address = url("/files/big.bin");
        int starts = 0;
        bool done = false;
        auto first = dm->downLoadFile(
            address, {}, [&](QString) { ++starts; }, [&](QString) { done = true; });
        // Wait until the request has really reached the server; under load the TLS handshake can take a while.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo("/files/big.bin").size(), 1, 10000);
        QVERIFY(awaitVoid(dm->downLoadFile(address, {}, [&](QString) { ++starts; }, {})));
        QCOMPARE(starts, 1);
        QVERIFY(dm->isDownloading(address));

        // Nothing is deleted while it runs.
        QVERIFY(awaitVoid(dm->deleteAllDownloads()));
        QVERIFY(QFileInfo::exists(downloadDir()));

        dm->cancelDownload(url("/files/other.bin")); // not running: nothing happens
        QVERIFY(dm->isDownloading(address));
        dm->cancelDownload(address);
        QVERIFY(!dm->isDownloading(address));
        QVERIFY(awaitVoid(std::move(first), 5000));
        QVERIFY(!done);
        QCOMPARE(m_server->requestsTo("/files/big.bin").size(), 1);

        QVERIFY(awaitVoid(dm->deleteAllDownloads()));
        QVERIFY(!QFileInfo::exists(downloadDir()));
    }

    // A download from the service's own host carries the session, and Qt would carry it along
    // any redirect: one to its own origin is followed, one to another host is not.
    void sessionNeverFollowsARedirectElsewhere_data()
    {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("same origin") << false;
        QTest::newRow("another host") << true;
    }
    void sessionNeverFollowsARedirectElsewhere()
    {
        QFETCH(bool, elsewhere);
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
        const QByteArray body(1000, 'p');
        for (FakeBackend *server : { m_server, &other }) {
            server->route("GET", "/files/moved.apk", FakeBackend::Reply { 200, body, {}, 0, false });
        }
        FakeBackend::Reply moved = FakeBackend::Reply::json("", 302);
        moved.headers = { { "Location", ((elsewhere ? other.baseUrl() : QString()) + "/files/moved.apk").toLatin1() } };
        m_server->route("GET", "/files/pkg.apk", moved);

        QString donePath;
        QVERIFY(awaitVoid(DownloadManager::instance()->downLoadFile(
                              url("/files/pkg.apk"), {}, {}, [&](QString path) { donePath = path; }),
            10000));
        QCOMPARE(m_server->requestsTo("/files/pkg.apk").first().header("Authorization"), QByteArray("token tok-7"));
        QVERIFY(other.requests().isEmpty());
        QCOMPARE(donePath.isEmpty(), elsewhere);
        if (!elsewhere) {
            QCOMPARE(readAll(donePath), body);
        }
    }

    void failedFileDownloadIsNotDone()
    {
        m_server->route("GET", "/files/missing.apk", FakeBackend::Reply { 404, "no such file", {}, 0, false });
        bool done = false;
        QVERIFY(awaitVoid(
            DownloadManager::instance()->downLoadFile(url("/files/missing.apk"), {}, {}, [&](QString) { done = true; }),
            10000));
        QVERIFY(!done);
        QVERIFY(!QFileInfo::exists(downloadDir() + "/missing.apk"));
    }

    void textDownloadReportsAndKeepsEarlierFileOnFailure()
    {
        m_server->route("GET", "/t.txt", FakeBackend::Reply { 200, "正文 text", {}, 0, false });
        TextResult ok = fetchText(url("/t.txt"), "saved.txt");
        QVERIFY(ok.success);
        QCOMPARE(ok.text, QStringLiteral("正文 text"));
        QCOMPARE(*ok.path, downloadDir() + "/saved.txt");

        m_server->route("GET", "/moved.txt", FakeBackend::Reply { 302, {}, { { "Location", "/t.txt" } }, 0, false });
        m_server->route("GET", "/gone.txt", FakeBackend::Reply { 500, "oops", {}, 0, false });
        for (const char *path : { "/moved.txt", "/gone.txt" }) {
            TextResult failed = fetchText(url(path), "saved.txt");
            QVERIFY(failed.called);
            QVERIFY(!failed.success);
            QCOMPARE(failed.text, QString());
            QCOMPARE(*failed.path, downloadDir() + "/saved.txt");
        }
        QCOMPARE(m_server->requestsTo("/t.txt").size(), 1); // the redirect was not followed
        QCOMPARE(readAll(downloadDir() + "/saved.txt"), QByteArray("正文 text"));
    }

    // ---- the page script ----

    void pointScriptHostAtServer(const QByteArray &acceptedDigest)
    {
        const QString path = m_settingsDir.filePath("settings.ini");
        writeFile(path,
            "[network]\nextra_ca_file=" + FakeBackend::caFile().toUtf8()
                + "\n[web]\nscript_host=" + m_server->baseUrl().toUtf8() + "/\nscript_sha256=" + acceptedDigest + "\n");
        qputenv("LUMO_SETTINGS", path.toUtf8());
        BuildSettings::reload();
        JsInjectUtils::resetForTest();
    }

    void scriptAddressFollowsTheEnvironment()
    {
        pointScriptHostAtServer({});
        AppConfig::setNetEnvironmentForTest(NetEnvironment::test);
        QCOMPARE(JsInjectUtils::_scriptUrl(), m_server->baseUrl() + "/lumo_js_embed/test_auto_expand.js");
        AppConfig::setNetEnvironmentForTest(NetEnvironment::dev);
        QVERIFY(JsInjectUtils::_scriptUrl().endsWith("/lumo_js_embed/dev_auto_expand.js"));
        AppConfig::setNetEnvironmentForTest(NetEnvironment::online);
        QVERIFY(JsInjectUtils::_scriptUrl().endsWith("/lumo_js_embed/auto_expand.js"));
    }

    void pageScript_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<QByteArray>("savedBefore"); // "" = no saved copy
        QTest::addColumn<QByteArray>("expectedHeld");
        QTest::addColumn<QByteArray>("expectedSaved");
        const QByteArray good = m_script;
        const QByteArray bad = "fetch('https://evil.example/'+document.cookie);\n";
        QTest::newRow("fresh download") << 200 << good << QByteArray() << good << good;
        QTest::newRow("replaces older saved copy") << 200 << good << QByteArray("old") << good << good;
        QTest::newRow("failure, saved copy") << 404 << QByteArray() << good << good << good;
        QTest::newRow("failure, no saved copy") << 404 << QByteArray() << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("tampered, no saved copy") << 200 << bad << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("tampered, saved copy kept") << 200 << bad << good << good << good;
        QTest::newRow("failure, tampered saved copy") << 500 << QByteArray() << bad << QByteArray() << bad;
    }

    void pageScript()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, served);
        QFETCH(QByteArray, savedBefore);
        QFETCH(QByteArray, expectedHeld);
        QFETCH(QByteArray, expectedSaved);
        pointScriptHostAtServer(QCryptographicHash::hash(m_script, QCryptographicHash::Sha256).toHex());
        m_server->route("GET", "/lumo_js_embed/auto_expand.js", FakeBackend::Reply { status, served, {}, 0, false });
        const QString saved = downloadDir() + "/" + JsInjectUtils::kCacheFileName;
        if (!savedBefore.isEmpty()) {
            writeFile(saved, savedBefore);
        }
        QCOMPARE(JsInjectUtils::getInjectScript(), QString()); // a window opened now gets no script
        QVERIFY(awaitVoid(JsInjectUtils::fetchScript(std::nullopt), 10000));
        QCOMPARE(m_server->requestsTo("/lumo_js_embed/auto_expand.js").size(), 1);
        QCOMPARE(JsInjectUtils::getInjectScript(), QString::fromUtf8(expectedHeld));
        QCOMPARE(readAll(saved), expectedSaved);
        QCOMPARE(QDir(downloadDir()).entryList(QDir::Files).size(), expectedSaved.isEmpty() ? 0 : 1);
    }

    void developerAddressIsUncheckedAndNotSaved()
    {
        pointScriptHostAtServer(QCryptographicHash::hash(m_script, QCryptographicHash::Sha256).toHex());
        m_server->route("GET", "/dev.js", FakeBackend::Reply { 200, "console.log(1)", {}, 0, false });
        QVERIFY(awaitVoid(JsInjectUtils::fetchScript(url("/dev.js")), 10000));
        QCOMPARE(JsInjectUtils::getInjectScript(), QStringLiteral("console.log(1)"));
        QVERIFY(!QFileInfo::exists(downloadDir() + "/" + JsInjectUtils::kCacheFileName));
    }

    // ---- permissions ----

    void permissionsWithAService_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<int>("requests");
        using P = PermissionStatus;
        QTest::newRow("android refused") << int(HostPlatform::Android) << int(P::denied) << false << 0;
        QTest::newRow("android limited") << int(HostPlatform::Android) << int(P::limited) << false << 0;
        QTest::newRow("ios limited") << int(HostPlatform::IOS) << int(P::limited) << true << 1;
        QTest::newRow("ios restricted") << int(HostPlatform::IOS) << int(P::restricted) << true << 1;
        QTest::newRow("ios refused for good") << int(HostPlatform::IOS) << int(P::permanentlyDenied) << false << 1;
        QTest::newRow("android refused for good")
            << int(HostPlatform::Android) << int(P::permanentlyDenied) << false << 0;
    }

    void permissionsWithAService()
    {
        QFETCH(int, platform);
        QFETCH(int, state);
        QFETCH(bool, granted);
        QFETCH(int, requests);
        HostPlatform::setCurrentForTest(HostPlatform::Kind(platform));
        FakePermissions service;
        service.state = PermissionStatus(state);
        PlatformServices::registerService(kPermissionServiceKey, &service);
        QCOMPARE(*awaitFor(qzIsGrantedPhotos()), granted);
        QCOMPARE(service.requests, requests);
        QCOMPARE(*awaitFor(qzIsGrantedCamera()), granted);
        QCOMPARE(*awaitFor(qzNotificationIsGranted()), false);
        // Opening the settings goes to the service, which says whether it could.
        QCOMPARE(*awaitFor(qzOpenSetting()), false);
        service.settingsAnswer = true;
        QCOMPARE(*awaitFor(qzOpenSetting()), true);
        QCOMPARE(service.settingsOpened, 2);
    }

    void desktopWithoutAPermissionService()
    {
        QVERIFY(*awaitFor(qzIsGrantedPhotos()));
        QVERIFY(*awaitFor(qzIsGrantedCamera()));
        QVERIFY(*awaitFor(qzNotificationIsGranted()));

        const QByteArray oldPath = qgetenv("PATH");
        QTemporaryDir bin;
        QStringList launched;
        PermissionDesktop::setLauncherForTest([&](const QString &program) {
            launched << program;
            return true;
        });
        qputenv("PATH", bin.path().toUtf8());
        QVERIFY(!*awaitFor(qzOpenSetting())); // no settings program: nothing happens
        const QString program = bin.filePath("systemsettings");
        writeFile(program, "#!/bin/sh\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(*awaitFor(qzOpenSetting()));
        QCOMPARE(launched, QStringList { program });
        qputenv("PATH", oldPath);
        PermissionDesktop::setLauncherForTest({});
    }
};

QTEST_MAIN(TestDownloads)
#include "tst_downloads.moc"
