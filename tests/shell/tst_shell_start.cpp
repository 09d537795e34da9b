// The start-up sequence: step order, awaited steps, the clipboard code, failures reaching the
// crash reporter while the window still shows, and the crash reporter's pending reports.
#include "common/channel/method_channel.h"
#include "common/channel/qz_method_channel_util.h"
#include "common/database/app_database_builder.h"
#include "common/database/database_util.h"
#include "common/device/device_utils.h"
#include "common/event_bus/event_bus_util.h"
#include "common/image/network_image_loader.h"
#include "common/net/base_request_params.h"
#include "common/net/net_api.h"
#include "common/net/net_manager.h"
#include "common/platform/host_platform.h"
#include "common/platform/platform_services.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/login_event.h"
#include "common/session/session_store.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "fake_backend.h"
#include "shell/agreement/agreement_util.h"
#include "shell/app_delegate.h"
#include "shell/app_main.h"
#include "shell/crash/crash_reporter.h"
#include "shell/main_tab/qz_main_tab_page_state.h"
#include "silent_protected_store.h"
#include "state_tests.h"
#include "test_support.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Read through volatile, so the compiler cannot work out at build time whether the recursion ends.
// The limit is far beyond what a stack can hold, and the memory runs out long before it is
// reached.
volatile int g_depthLimit = std::numeric_limits<int>::max();

// Deep enough to run out of any thread's stack; the frame is used after the call, so it cannot
// become a loop.
[[gnu::noinline]] int overflowTheStack(int depth)
{
    // Takes at least 4096 bytes in each call, so a stack of 8 MB is used up after about 2000
    // calls.
    volatile char frame[4096];
    frame[depth % sizeof(frame)] = char(depth);
    if (depth >= g_depthLimit) {
        return frame[0];
    }
    return overflowTheStack(depth + 1) + frame[depth % sizeof(frame)];
}

// Stands in for the window frame and logs the order in which start-up uses it. frameOf() hands
// back the same object for whichever window is asked about, so the calls end up in one list. Tests
// register it by plain pointer and keep owning it.
class FakeFrame final : public WindowFrameService
{
public:
    QStringList calls;
    QSize minimum, size;
    void setMinimumSize(QSize s) override { minimum = s, calls << QStringLiteral("setMinimumSize"); }
    void setSize(QSize s) override { size = s, calls << QStringLiteral("setSize"); }
    void center() override { calls << QStringLiteral("center"); }
    void show() override { calls << QStringLiteral("show"); }
    // The calls from here on leave no entry in `calls`, so an exact comparison of that list speaks
    // only of sizes, centring and showing.
    bool startSystemMove(QPoint) override { return true; }
    bool startSystemResize(Qt::Edges, QPoint) override { return true; }
    void cancelSystemMoveResize() override { }
    void minimize() override { }
    void toggleMaximize() override { }
    void close() override { }
    WindowFrameService *frameOf(QWindow *) override { return this; }
};

// Built on first use and then shared, so the handler set by DeviceInfoHost and the one cleared in
// cleanupTestCase() belong to the same channel object.
const MethodChannel &hostChannel()
{
    static const MethodChannel channel(QString::fromLatin1(kCommonValueChannel));
    return channel;
}

// The host answers "getDeviceInfo" with `reply` (none: holds the answer until released).
struct DeviceInfoHost {
    // Two kinds of emptiness matter here: no value at all means the host stays silent, while a
    // value holding a null QString is still sent, as a successful reply with nothing in it.
    std::optional<QString> reply;
    // Empty until a request arrives while `reply` has no value. A test can therefore poll it to
    // learn that the request is waiting, then call it to let the set-up go on.
    MethodChannel::Reply held;
    void install()
    {
        // The handler keeps `this`, so the host object has to stay at its address for as long as
        // the handler is installed. `reply` is looked at when a request comes in, not when the
        // handler is set.
        hostChannel().setMethodCallHandler(
            [this](const QString &method, const QVariant &, const MethodChannel::Reply &r) {
                // Other methods return without calling `r`, so their callers get no answer from
                // this host.
                if (method != QLatin1String("getDeviceInfo")) {
                    return;
                }
                if (reply) {
                    r(MethodResult::success(*reply));
                } else {
                    held = r;
                }
            });
    }
};

const QString kDeviceJson = QStringLiteral(R"({"deviceId":"abc","os":"macOS 14"})");

// Builds the expected step list from the two conditions that change it. allSteps(false, false) has
// 13 entries; a shared-SDK start adds one before ConfigManager.init and a logged-in user adds one
// after it, so allSteps(true, true) has 15. Any change to the order in AppDelegate::setup() has to
// be made here too.
QStringList allSteps(bool loggedIn, bool share)
{
    QStringList steps { QStringLiteral("orientation"), QStringLiteral("SpUtils.init"), QStringLiteral("UserModel.load"),
        QStringLiteral("DeviceUtils.updateDynamicInfo"), QStringLiteral("DatabaseUtil.initDatabase"),
        QStringLiteral("CidManager.updateCid") };
    if (share) {
        steps << QStringLiteral("ShareSdkUtils.initSdk");
    }
    steps << QStringLiteral("ConfigManager.init");
    if (loggedIn) {
        steps << QStringLiteral("CreateSubjectUtil.requestPlatformList");
    }
    steps << QStringLiteral("updateUserInfo") << QStringLiteral("AppUpgradeHelper.checkUpgradeBySys")
          << QStringLiteral("JsInjectUtils.downloadJsAndSaveLocal") << QStringLiteral("handleClipBoard")
          << QStringLiteral("QZCacheFileImage.manageClear") << QStringLiteral("imageCache.limits");
    return steps;
}

} // namespace

// Runs the real start-up code against a local backend and a scripted host. AppDelegate reports
// each step through its stepStarted hook, and the tests compare what was collected in `steps`.
// Much of the state is process-wide (settings, session, device data, platform, crash reporter), so
// the tests rely on freshState() and on their own resets rather than on separate objects.
class TestShellStart : public QObject
{
    Q_OBJECT

    FakeBackend backend;
    // Created late because it needs the address of a backend that is already listening, and
    // released by hand in cleanupTestCase().
    std::unique_ptr<TestSupport::ScopedHosts> hosts;
    DeviceInfoHost host;
    // Filled by the hook set in initTestCase() and emptied before each test, so it holds the steps
    // of the current test only.
    QStringList steps;

    // Puts the shared singletons back to a first start: no settings file, no stored user, no
    // device data, the default platform, and a host that answers at once.
    void freshState()
    {
        // Closed before the file is removed, so the next SpUtils::init() starts without stored
        // values. The clipboard test closes without removing the file, which is how it plays a
        // second start.
        SpUtils::closeForTest();
        QFile::remove(SpUtils::filePath());
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        DeviceUtils::resetForTest();
        HostPlatform::resetForTest();
        steps.clear();
        // Assigning over the member drops a reply still held from the test before, and keeps the
        // address that the installed handler points to.
        host = DeviceInfoHost {};
        host.reply = kDeviceJson;
        host.install();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Signatures are not enforced by default; the credential store test turns the check on for
        // itself and back off.
        backend.setRejectBadSignature(false);
        QVERIFY(backend.start() != 0);
        hosts = std::make_unique<TestSupport::ScopedHosts>(backend.baseUrl());
        // The hook captures this object while AppDelegate lives on as a singleton, so
        // cleanupTestCase() has to take it away again.
        AppDelegate::get().stepStarted = [this](const QString &name) { steps << name; };
    }

    // Qt Test calls this before every test function and before every data row, so a row cannot
    // inherit the login or the agreement of the row before.
    void init() { freshState(); }

    void stepsRunInOrder_data()
    {
        // The sharing step is expected when at least one of three things holds: a stored user,
        // accepted agreements, or iOS. Each of the last three rows sets exactly one of them, so
        // each condition is shown to be enough alone.
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<int>("platform");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("logged out, not agreed: no share init")
            << false << false << int(HostPlatform::MacOS) << allSteps(false, false);
        QTest::newRow("logged out, agreed") << false << true << int(HostPlatform::MacOS) << allSteps(false, true);
        QTest::newRow("logged in: share init and platform list")
            << true << false << int(HostPlatform::MacOS) << allSteps(true, true);
        QTest::newRow("iOS always initialises sharing")
            << false << false << int(HostPlatform::IOS) << allSteps(false, true);
    }

    void stepsRunInOrder()
    {
        QFETCH(bool, loggedIn);
        QFETCH(bool, agreed);
        QFETCH(int, platform);
        QFETCH(QStringList, expected);
        HostPlatform::setCurrentForTest(HostPlatform::Kind(platform));
        // The user is stored before setup() runs, so the set-up meets the session as one left by
        // an earlier run. Settings have to be open before the session is saved.
        if (loggedIn) {
            QVERIFY(TestSupport::awaitVoid(SpUtils::init()));
            UserModel::get().saveUserData(UserBeanData::of(7, QStringLiteral("tok")));
        }
        if (agreed) {
            QVERIFY(TestSupport::awaitVoid(SpUtils::init()));
            SpUtils::setBool(QString::fromLatin1(AgreementUtil::kShowAgreementsKey), true);
        }
        // Deliberately wrong limits, so that the values checked below, 100 images and 52428800
        // bytes (50 x 1024 x 1024), can only have come from the set-up.
        NetworkImageLoader::instance()->setMaximumSize(5);
        NetworkImageLoader::instance()->setMaximumSizeBytes(10);
        QVERIFY(TestSupport::awaitVoid(AppDelegate::get().setup()));
        // Compares the whole list, so a missing, doubled or swapped step fails as well as a wrong
        // one.
        QCOMPARE(steps, expected);
        QCOMPARE(NetworkImageLoader::instance()->maximumSize(), 100);
        QCOMPARE(NetworkImageLoader::instance()->maximumSizeBytes(), qint64(52428800));
        // Both directions are checked: the desktop rows must fill the PC device information and
        // the iOS row must leave it unset.
        QCOMPARE(DeviceUtils::_pcDeviceInfo.has_value(), platform == int(HostPlatform::MacOS));
    }

    // Nothing after the device information starts before the host has answered.
    void awaitedStepsAreAwaited()
    {
        // Without a value the host keeps the request open, which stops the set-up at the device
        // information.
        host.reply.reset();
        host.install();
        bool done = false;
        // The flag comes in as a parameter and not as a capture: a coroutine keeps its parameters
        // in its own frame, but a lambda's captures live in the lambda object.
        auto run = [](bool *flag) -> QCoro::Task<void> {
            co_await AppDelegate::get().setup();
            *flag = true;
        };
        // A QCoro task starts running when called, so the set-up has already reached its first
        // real wait when this line is done.
        auto task = run(&done);
        QTRY_VERIFY(bool(host.held));
        // Gives a step that failed to wait the time to show up in `steps`; checking at once could
        // pass by luck.
        TestSupport::spin(100);
        QCOMPARE(steps.last(), QStringLiteral("DeviceUtils.updateDynamicInfo"));
        QVERIFY(!done);
        host.held(MethodResult::success(kDeviceJson));
        QTRY_VERIFY(done);
        QCOMPARE(steps, allSteps(false, false));
    }

    void clipboard_data()
    {
        QTest::addColumn<QString>("clip");
        // The optional separates "no code found" from "a code that is empty": "hello" must leave
        // it unset, while "zol#" must set it to an empty string.
        QTest::addColumn<std::optional<QString>>("subChannel");
        QTest::addColumn<QString>("clipAfter");
        using O = std::optional<QString>;
        // The four characters of "zol#" are cut off, which leaves "abc", and the clipboard is
        // emptied because its content was used. Text that does not match is left where it was.
        QTest::newRow("code") << QStringLiteral("zol#abc") << O(QStringLiteral("abc")) << QString();
        QTest::newRow("prefix alone") << QStringLiteral("zol#") << O(QString()) << QString();
        // The prefix counts only at the very first character and in lower case, as this row and
        // the next one show.
        QTest::newRow("leading blank") << QStringLiteral(" zol#abc") << O() << QStringLiteral(" zol#abc");
        QTest::newRow("capitals") << QStringLiteral("ZOL#abc") << O() << QStringLiteral("ZOL#abc");
        QTest::newRow("other text") << QStringLiteral("hello") << O() << QStringLiteral("hello");
        QTest::newRow("empty clipboard") << QString() << O() << QString();
    }

    void clipboard()
    {
        QFETCH(QString, clip);
        QFETCH(std::optional<QString>, subChannel);
        QFETCH(QString, clipAfter);
        // handleClipBoard() is called directly here, without the set-up that would otherwise have
        // opened the settings.
        QVERIFY(TestSupport::awaitVoid(SpUtils::init()));
        QGuiApplication::clipboard()->setText(clip);
        QVERIFY(TestSupport::awaitVoid(handleClipBoard()));
        QCOMPARE(DeviceUtils::subChannelId, subChannel);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipAfter);
        // The mark is expected in every row, the empty clipboard included: having looked is what
        // counts, not having found a code.
        QCOMPARE(SpUtils::getBool(QString::fromLatin1(AppDelegate::kHandlePasteBoardKey)), std::optional<bool>(true));

        // A second start looks no more, whatever the clipboard holds.
        SpUtils::closeForTest();
        QVERIFY(TestSupport::awaitVoid(SpUtils::init()));
        // Cleared so that a second look would be noticed. The new text is a valid code, so the
        // stored mark is the only thing that can keep it from being taken.
        DeviceUtils::subChannelId.reset();
        QGuiApplication::clipboard()->setText(QStringLiteral("zol#xyz"));
        QVERIFY(TestSupport::awaitVoid(handleClipBoard()));
        QCOMPARE(DeviceUtils::subChannelId, std::optional<QString>());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("zol#xyz"));
    }

    // On Android nothing is examined (or stored) before the agreements were accepted.
    void clipboardWaitsForAgreementOnAndroid()
    {
        HostPlatform::setCurrentForTest(HostPlatform::Android);
        QVERIFY(TestSupport::awaitVoid(SpUtils::init()));
        QGuiApplication::clipboard()->setText(QStringLiteral("zol#abc"));
        QVERIFY(TestSupport::awaitVoid(handleClipBoard()));
        QVERIFY(!DeviceUtils::subChannelId);
        // Had the mark been stored already, the look that follows the agreement would be skipped
        // and the code lost.
        QVERIFY(!SpUtils::containsKey(QString::fromLatin1(AppDelegate::kHandlePasteBoardKey)));
        // Agreeing stores the agreement and also sets off the clipboard look that was put off. The
        // code arrives some time later, hence the waiting comparison.
        AgreementUtil::get()->agree();
        QTRY_COMPARE(DeviceUtils::subChannelId, std::optional<QString>(QStringLiteral("abc")));
        QCOMPARE(SpUtils::getBool(QString::fromLatin1(AgreementUtil::kShowAgreementsKey)), std::optional<bool>(true));
    }

    // The host gives no device information: the set-up stops there, the crash reporter records
    // the error, and the window is shown all the same.
    void failingAwaitedStepReachesCrashReporter()
    {
        // A null string inside the optional is still a reply: the host answers with success but no
        // content, which the set-up has to treat as an error.
        host.reply = QString();
        host.install();
        FakeFrame frame;
        PlatformServices::clearForTest();
        PlatformServices::registerService(QString::fromLatin1(PlatformServiceKey::windowFrame), &frame);
        QSignalSpy recorded(&CrashReporter::instance(), &CrashReporter::errorRecorded);
        // Earlier tests may have left reports behind, so only the difference is checked.
        const int reportsBefore = CrashReporter::instance().pendingReports().size();
        QQuickView view;
        // Lets the engine find the QML modules compiled into the resources; without it the view
        // could not reach Ready.
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        CrashReporter::guard(AppMain::_appRunner(&view));
        QTRY_COMPARE(recorded.size(), 1);
        QVERIFY2(recorded.at(0).at(0).toString().startsWith(QStringLiteral("DeviceInfoError")),
            qPrintable(recorded.at(0).at(0).toString()));
        QCOMPARE(steps.last(), QStringLiteral("DeviceUtils.updateDynamicInfo"));
        // The order matters as much as the calls: the window gets its sizes and its place before
        // it becomes visible, and it is shown once.
        QCOMPARE(frame.calls,
            (QStringList { QStringLiteral("setMinimumSize"), QStringLiteral("setSize"), QStringLiteral("center"),
                QStringLiteral("show") }));
        QCOMPARE(frame.minimum, QSize(500, 700));
        QCOMPARE(frame.size, QSize(1400, 900));
        QCOMPARE(view.status(), QQuickView::Ready);
        QCOMPARE(CrashReporter::instance().pendingReports().size(), reportsBefore + 1);
        // The service was registered as a plain pointer to `frame`, which ends with this function.
        PlatformServices::clearForTest();
    }

    // A credential store that stays silent (a wallet prompt, a hung service) holds up neither the
    // window nor the main tab page. A request made meanwhile waits for the session and goes out as
    // the user's, signed, and the first tab waits for it too (a stored user starts on the
    // subscriptions). When the store outlasts the read time-out the set-up goes on without the
    // session; the late answer still brings it in, as a login would, with the logged-in steps.
    void windowComesBeforeTheCredentialStore_data()
    {
        QTest::addColumn<bool>("timesOut");
        QTest::newRow("store answers within the bound") << false;
        QTest::newRow("store answers after the time-out") << true;
    }
    void windowComesBeforeTheCredentialStore()
    {
        QFETCH(bool, timesOut);
        auto silent = std::make_unique<SilentProtectedStore>();
        // UserModel takes ownership below, so this plain pointer is kept to steer the store. It is
        // good only until the session model is next reset.
        SilentProtectedStore *store = silent.get();
        store->hold(QStringLiteral("user"), QStringLiteral(R"({"uid":7,"token":"tok-late"})"));
        UserModel::resetForTest(std::move(silent));
        // Stands in for the real bound, so no test waits for it.
        UserModel::setReadTimeoutForTest(timesOut ? 10 : 600000);
        if (timesOut) {
            // Does more than keep the log quiet: Qt Test fails the test if an announced message
            // never appears, so the warning itself is checked too.
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression(QStringLiteral("the credential store has not answered")));
        }
        backend.setRejectBadSignature(true);
        // Also when a check fails: the tests after this one expect the defaults.
        const auto restore = qScopeGuard([this] {
            backend.setRejectBadSignature(false);
            PlatformServices::clearForTest();
        });
        // Later checks read the first recorded request and count requests, so nothing from earlier
        // tests may be in the list.
        backend.clearRequests();
        backend.route(QStringLiteral("GET"), QStringLiteral("/probe"), FakeBackend::Reply::envelope("{}"));
        QObject owner;
        int logins = 0;
        EventBusUtil::listen<LoginEvent>(&owner, [&logins](const LoginEvent &e) { logins += e.loginStatus; });
        FakeFrame frame;
        PlatformServices::clearForTest();
        PlatformServices::registerService(QString::fromLatin1(PlatformServiceKey::windowFrame), &frame);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));

        // Routed before start-up begins, because the logged-in steps ask for the profile as soon
        // as there is a session.
        backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/api/v1/user/info/"),
            FakeBackend::Reply::envelope(R"({"nickname":"读者"})"));

        CrashReporter::guard(AppMain::_appRunner(&view));
        QTRY_VERIFY(frame.calls.contains(QStringLiteral("show")));
        QCOMPARE(view.status(), QQuickView::Ready);
        // The window is already visible while the one read is still unanswered. This holds in both
        // rows: a time-out stops the waiting, not the read.
        QCOMPARE(store->waitingReads, 1);
        QVERIFY(UserModel::get().isTokenEmpty());
        auto *mainTab = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("mainTabPage"));
        QVERIFY(mainTab);
        QObject *tabs = mainTab->property("state").value<QObject *>();
        QVERIFY(tabs);
        if (!timesOut) {
            // -1 means that no tab has been chosen yet. It is not checked in the time-out row,
            // where start-up may have moved on and picked a tab by now.
            QCOMPARE(tabs->property("currentIndex").toInt(), -1);
        }

        bool replied = false;
        auto probe = [](bool *done) -> QCoro::Task<void> {
            NetApi api(NetManager::getHttpClient());
            // In the row without a time-out this query is built while there is no session, yet the
            // backend must later see uid 7 and a valid signature. Sending the values as they are
            // here would fail those checks.
            const auto query = BaseRequestParams().makeSignMap(nullptr, HttpRequestType::get, nullptr);
            co_await api.fetchJson(QStringLiteral("GET"), QStringLiteral("/probe"), query, {});
            *done = true;
        };
        CrashReporter::guard(probe(&replied));
        if (timesOut) {
            // Start-up went on to its end and the request went out without the session.
            QTRY_COMPARE(steps.last(), QStringLiteral("imageCache.limits"));
            QTRY_VERIFY(replied);
            QCOMPARE(backend.requestsTo(QStringLiteral("/probe")).at(0).header("Authorization"), QByteArray());
        } else {
            // Lets pending work run before checking that nothing happened; a request that did not
            // wait would have reached the backend by now.
            drain();
            // The set-up is still inside the session step, so no later step has started without
            // knowing the user.
            QCOMPARE(steps.last(), QStringLiteral("UserModel.load"));
            QVERIFY(backend.requestsTo(QStringLiteral("/probe")).isEmpty());
        }

        store->answer();
        QTRY_COMPARE(UserModel::get().getToken(), QStringLiteral("tok-late"));
        if (timesOut) {
            // Start-up began on today's cards; the logged-in steps run now, as the user's.
            QTRY_COMPARE(steps.last(), QStringLiteral("updateUserInfo"));
            // The late login appends two steps after start-up had ended with imageCache.limits:
            // the platform list, then the user information.
            QCOMPARE(steps.at(steps.size() - 2), QStringLiteral("CreateSubjectUtil.requestPlatformList"));
            QTRY_COMPARE(backend.requestsTo(QStringLiteral("/tarvo/api/v1/user/info/")).size(), 1);
            QCOMPARE(backend.requestsTo(QStringLiteral("/tarvo/api/v1/user/info/")).at(0).header("Authorization"),
                QByteArray("token tok-late"));
            // The login arriving late does not move the user away from the tab already on display.
            QCOMPARE(tabs->property("currentIndex").toInt(), int(QZMainTab::today));
        } else {
            QTRY_COMPARE(steps.last(), QStringLiteral("imageCache.limits"));
            QCOMPARE(tabs->property("currentIndex").toInt(), int(QZMainTab::subscribe));
        }
        drain();
        // Only a late answer tells the pages to read the session again: within the bound
        // everything that needed it waited, and the first requests go out once.
        QCOMPARE(logins, timesOut ? 1 : 0);
        // A store that was too slow must not have been swapped for one that lives in memory, with
        // or without the time-out.
        QVERIFY(!UserModel::get().store()->usesMemory());
        if (!timesOut) {
            QTRY_VERIFY(replied);
            const auto requests = backend.requestsTo(QStringLiteral("/probe"));
            // Exactly one request: waiting for the session must not lead to a first unsigned
            // attempt followed by a second one.
            QCOMPARE(requests.size(), 1);
            QCOMPARE(requests.at(0).header("Authorization"), QByteArray("token tok-late"));
            QCOMPARE(requests.at(0).queryValue(QStringLiteral("uid")), QStringLiteral("7"));
            QVERIFY(requests.at(0).sigValid);
        }
        // The profile request of the logged-in steps is answered here, not under the next test
        // (whose session its answer would change).
        QTRY_VERIFY(!backend.requestsTo(QStringLiteral("/tarvo/api/v1/user/info/")).isEmpty());
        // The request being received is not enough; its answer has to be applied to the session
        // before the test may end.
        QTRY_VERIFY(UserModel::get().getUserInfo().has_value());
        drain();
    }

    // A database that cannot be opened is reported without the user's folders, and start-up goes on.
    void databaseFailureIsReportedAndStartGoesOn()
    {
        // Forgets a database opened by an earlier test, so that the set-up really tries to open
        // the file prepared here.
        DatabaseUtil::resetForTest();
        const QString path = AppDatabaseBuilder(QString::fromLatin1(DatabaseUtil::kDatabaseName)).filePath();
        // SQLite creates a missing file but not a missing folder.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile::remove(path);
        {
            // A file of a newer program: never touched, so never opened (a damaged one is rebuilt).
            QSqlDatabase newer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            newer.setDatabaseName(path);
            QVERIFY(newer.open());
            // Setting the version writes the file header, so the file now exists and claims schema
            // version 9999, higher than this program knows.
            QVERIFY(newer.exec(QStringLiteral("PRAGMA user_version = 9999")).lastError().type() == QSqlError::NoError);
            newer.close();
        }
        // Comes after the inner block on purpose: Qt wants no QSqlDatabase object using a
        // connection when that connection is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        QSignalSpy recorded(&CrashReporter::instance(), &CrashReporter::errorRecorded);
        QVERIFY(TestSupport::awaitVoid(AppDelegate::get().setup()));
        // The full list is expected, so the failed database step neither ends the set-up nor skips
        // a later step.
        QCOMPARE(steps, allSteps(false, false));
        QVERIFY(!DatabaseUtil::database());
        QCOMPARE(recorded.size(), 1);
        const QString text = recorded.first().first().toString();
        QVERIFY2(text.startsWith(QStringLiteral("local database not opened: ")), qPrintable(text));
        // An error text can easily carry the full path of the file, and with it the user's account
        // name.
        QVERIFY2(!text.contains(QDir::homePath()), qPrintable(text));
        // Clears the way for later set-ups, which use the same path.
        QFile::remove(path);
    }

    // Reports left by an earlier run go to the configured address at the next start; a refused
    // report stays for the start after.
    void pendingReportsAreSentNextStart()
    {
        auto &reporter = CrashReporter::instance();
        // Reports from earlier tests would spoil the exact counts below, so the folder goes first
        // and then the reporter's own state.
        QDir(reporter.reportsDir()).removeRecursively();
        reporter.resetForTest();
        reporter.captureError(QStringLiteral("first"));
        reporter.captureError(QStringLiteral("second"));
        QCOMPARE(reporter.pendingReports().size(), 2);

        // The address carries the key as its user part and the project as its last path segment.
        // With key k3y and project 26, storeUrl() gives the path /api/26/store/, and the key is
        // sent in a header instead.
        const QString address = backend.baseUrl().replace(QStringLiteral("https://"), QStringLiteral("https://k3y@"))
            + QStringLiteral("/26");
        QCOMPARE(CrashReporter::storeUrl(address), backend.baseUrl() + QStringLiteral("/api/26/store/"));
        // A 500 is the server's trouble, so the reports are kept for another try. Compare
        // onlyOwnReportsAreSent(), where a 400 makes the reporter drop a report for good.
        backend.route(QStringLiteral("POST"), QStringLiteral("/api/26/store/"), FakeBackend::Reply::json("{}", 500));
        reporter.init(address);
        QTRY_COMPARE(backend.requestsTo(QStringLiteral("/api/26/store/")).size(), 1);
        // The same refusal, awaited: nothing counts as sent and both reports stay.
        QCOMPARE(TestSupport::awaitFor(reporter.sendPending()), std::optional<int>(0));
        QCOMPARE(reporter.pendingReports().size(), 2);

        // Emptied so that the two uploads counted below are the successful ones only.
        backend.clearRequests();
        backend.route(QStringLiteral("POST"), QStringLiteral("/api/26/store/"), FakeBackend::Reply::json("{}"));
        const auto sent = TestSupport::awaitFor(reporter.sendPending());
        QCOMPARE(sent, std::optional<int>(2));
        QVERIFY(reporter.pendingReports().isEmpty());
        const auto requests = backend.requestsTo(QStringLiteral("/api/26/store/"));
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests.at(0).header("X-Sentry-Auth").contains("sentry_key=k3y"));
        // The order in which pending reports are sent is left open, so either text is accepted in
        // the first request.
        QVERIFY(requests.at(0).body.contains("\"first\"") || requests.at(0).body.contains("\"second\""));
        reporter.resetForTest();
    }

    // No service listening: the upload fails at once and the report stays for the next start.
    void refusedConnectionKeepsTheReport()
    {
        auto &reporter = CrashReporter::instance();
        QDir(reporter.reportsDir()).removeRecursively();
        reporter.resetForTest();
        QString address;
        {
            // Listens only to obtain a real address. It is gone at the closing brace, so the port
            // is one where nobody answers.
            FakeBackend gone;
            QVERIFY(gone.start());
            address = gone.baseUrl().replace(QStringLiteral("https://"), QStringLiteral("https://k3y@"))
                + QStringLiteral("/28");
        }
        // Started while nothing is pending, so the upload tried below is the one this test asks
        // for.
        reporter.init(address);
        reporter.captureError(QStringLiteral("kept"));
        QCOMPARE(TestSupport::awaitFor(reporter.sendPending(), 10000), std::optional<int>(0));
        QCOMPARE(reporter.pendingReports().size(), 1);
        reporter.resetForTest();
    }

    // Only the reporter's own reports leave: foreign names, oversized or broken files and links
    // are never sent; a report the service refuses is dropped and the others still go.
    void onlyOwnReportsAreSent()
    {
        auto &reporter = CrashReporter::instance();
        QDir(reporter.reportsDir()).removeRecursively();
        reporter.resetForTest();
        const QString address = backend.baseUrl().replace(QStringLiteral("https://"), QStringLiteral("https://k3y@"))
            + QStringLiteral("/27");
        reporter.init(address); // nothing pending yet: the start sends nothing
        backend.clearRequests();

        reporter.captureError(QStringLiteral("refused-one"));
        reporter.captureError(QStringLiteral("accepted-one"));
        const QStringList own = reporter.pendingReports();
        QCOMPARE(own.size(), 2);
        for (const QString &path : own) {
            // Reports may be read or written by their owner only, so none of these four bits may
            // be set.
            const auto others
                = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
            QCOMPARE(QFile(path).permissions() & others, QFileDevice::Permissions());
        }
        const QDir dir(reporter.reportsDir());
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        // Each file below is barred for a different reason. This one is sound JSON but lacks the
        // "report-" name.
        write(dir.filePath(QStringLiteral("notes.json")), R"({"message":"foreign"})");
        write(dir.filePath(QStringLiteral("report-bad.json")), "not json at all");
        // The filler alone is as long as the limit, and the JSON around it adds 14 bytes. The
        // content is otherwise valid, so only its size can keep it back.
        write(dir.filePath(QStringLiteral("report-big.json")),
            R"({"message":")" + QByteArray(CrashReporter::kMaxReportBytes, 'x') + R"("})");
        QTemporaryDir outside;
        write(outside.filePath(QStringLiteral("secret.json")), R"({"message":"secret"})");
        // The name fits and the target is a valid message, so the reporter has to notice that the
        // entry is a link.
        QVERIFY(QFile::link(
            outside.filePath(QStringLiteral("secret.json")), dir.filePath(QStringLiteral("report-link.json"))));

        // The answer depends on the body, so the result is the same whichever of the two reports
        // is sent first.
        backend.route(QStringLiteral("POST"), QStringLiteral("/api/27/store/"), [](const FakeBackend::Received &r) {
            return r.body.contains("refused-one") ? FakeBackend::Reply::json("{}", 400)
                                                  : FakeBackend::Reply::json("{}");
        });
        const auto sent = TestSupport::awaitFor(reporter.sendPending());
        // Only the accepted report counts as sent, although both were uploaded.
        QCOMPARE(sent, std::optional<int>(1));
        QStringList bodies;
        for (const auto &r : backend.requestsTo(QStringLiteral("/api/27/store/"))) {
            bodies << QString::fromUtf8(r.body);
        }
        // Two bodies, both of them the reporter's own: any of the planted files getting out would
        // make it three.
        QCOMPARE(bodies.size(), 2);
        QVERIFY(bodies.join(QString()).contains(QStringLiteral("refused-one")));
        QVERIFY(bodies.join(QString()).contains(QStringLiteral("accepted-one")));
        QVERIFY(reporter.pendingReports().isEmpty());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("notes.json")))); // not ours: left alone
        // Dealing with the link must not reach through it and delete the file it points to.
        QVERIFY(QFile::exists(outside.filePath(QStringLiteral("secret.json"))));
        reporter.resetForTest();
    }

    void storeUrlRefusesUnusableAddresses_data()
    {
        QTest::addColumn<QString>("address");
        // The rows with an address each have one thing wrong: this one has a key and a project but
        // no encryption, the next has no project after the slash.
        QTest::newRow("plain http") << QStringLiteral("http://k@crash.example/26");
        QTest::newRow("no project") << QStringLiteral("https://k@crash.example/");
        QTest::newRow("empty") << QString();
    }
    void storeUrlRefusesUnusableAddresses()
    {
        QFETCH(QString, address);
        // An empty result is how storeUrl() says that an address cannot be used.
        QVERIFY(CrashReporter::storeUrl(address).isEmpty());
    }

    // A stack overflow leaves the handler no stack of the thread's own: the report is still
    // written (the handler runs on its own stack) and the process still ends by the signal.
    void stackOverflowWritesAReport()
    {
        auto &reporter = CrashReporter::instance();
        QDir(reporter.reportsDir()).removeRecursively();
        reporter.resetForTest();
        reporter.init(QString()); // the real handlers; no address, so nothing is sent
        // The name carries the id of this process although the child is the one that crashes, so
        // it has to be settled in init(), before the fork. Working it out inside the handler would
        // give the child's id and another file.
        const QString report
            = reporter.reportsDir() + QStringLiteral("/signal-%1.json").arg(QCoreApplication::applicationPid());
        // The crash happens in a copy of the process, which inherits the handlers, so the test
        // program itself survives to look at the result.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Not expected to return. If it did, _exit() would end the child without running the
            // exit handlers copied from the parent, and status 0 would fail the signal check
            // below.
            overflowTheStack(0);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // Ended by the signal and not by an ordinary exit: after writing the report, the handler
        // must let the signal take its normal effect.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGSEGV);
        QFile file(report);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(report));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains("\"level\":\"fatal\"") && text.contains("fatal signal 11"), text.constData());
        file.close();
        // Removed so that no later start finds a crash that was only staged.
        QFile::remove(report);
        reporter.resetForTest();
    }

    void cleanupTestCase()
    {
        // The hook and the channel handler both point into this test object, while AppDelegate and
        // the channel outlive it.
        AppDelegate::get().stepStarted = nullptr;
        hostChannel().setMethodCallHandler({});
        hosts.reset();
        DatabaseUtil::resetForTest();
    }
};

// The class is declared in a .cpp file, so the code moc generates for it has to be included at the
// end.
QTEST_MAIN(TestShellStart)
#include "tst_shell_start.moc"
