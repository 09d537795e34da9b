#include "common/config/test_build_switch.h"
#include "common/event_bus/event_bus_util.h"
#include "common/net/http_client.h"
#include "common/net/net_manager.h"
#include "common/platform/host_platform.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "feature/test_pages/custom_gesture_state.h"
#include "feature/test_pages/qz_test_log_page_state.h"
#include "feature/test_pages/test_page_state.h"
#include "feature/test_pages/test_pages_entry.h"
#include "feature/test_pages/test_web_js_page_state.h"
#include "nav_fixture.h"
#include "scene_items.h"
#include "shell/router/qz_navigator.h"
#include "test_support.h"

#include <QtTest>

// The developer pages: the tap counter, the debug proxy preference, the log split, the web
// tester's decisions, the account editor, and the gate that keeps the pages out of a normal build.
class TestTestPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void cleanup()
    {
        TestBuildSwitch::resetForTest();
        HostPlatform::resetForTest();
        CustomGestureState::setClockForTest({});
        SpUtils::remove(QString::fromLatin1(NetManager::kLocalIpKey));
    }

    // Each gap is the time since the previous tap (the first since the logo was made).
    void tapCounter_data()
    {
        QTest::addColumn<QList<int>>("gaps");
        QTest::addColumn<int>("unlockAt"); // 1-based tap that unlocks, 0 for none
        QTest::newRow("fifteen at 900 ms") << QList<int>(15, 900) << 15;
        QList<int> broken(15, 900);
        broken[9] = 1100;
        QTest::newRow("1100 ms before the tenth") << broken << 0;
        QList<int> resumed(24, 900);
        resumed[9] = 1100;
        QTest::newRow("a new count from the tenth") << resumed << 24;
        QTest::newRow("exactly 1000 ms") << QList<int>(15, 1000) << 15;
        QTest::newRow("fourteen") << QList<int>(14, 100) << 0;
    }

    void tapCounter()
    {
        QFETCH(QList<int>, gaps);
        QFETCH(int, unlockAt);
        qint64 now = 100000;
        CustomGestureState::setClockForTest([&now] { return now; });
        CustomGestureState gesture;
        QSignalSpy unlocked(&gesture, &CustomGestureState::unlocked);
        int firstUnlock = 0;
        for (int i = 0; i < gaps.size(); ++i) {
            now += gaps[i];
            gesture.tap();
            if (!unlocked.isEmpty() && firstUnlock == 0) {
                firstUnlock = i + 1;
            }
        }
        QCOMPARE(firstUnlock, unlockAt);
        if (unlockAt) {
            QCOMPARE(gesture.tapCount(), int(gaps.size()) - unlockAt);
        }
    }

    // The preference "local_ip" routes every later request through that host's port 8888, and
    // removing it sends them direct again.
    void proxyPreference_data()
    {
        QTest::addColumn<QStringList>("steps"); // an address to store, or "-" to clear
        QTest::addColumn<QString>("proxy");
        QTest::newRow("set") << QStringList { "192.168.1.20" } << "192.168.1.20";
        QTest::newRow("set, cleared") << QStringList { "192.168.1.20", "-" } << "";
        QTest::newRow("replaced") << QStringList { "192.168.1.20", "10.0.0.5" } << "10.0.0.5";
        QTest::newRow("empty typed value") << QStringList { "" } << "";
    }

    void proxyPreference()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, proxy);
        TestPageState page;
        for (const QString &step : steps) {
            if (step == QLatin1String("-")) {
                page.clearIp();
            } else {
                page.setProperty("typedIp", step);
                page.saveIp();
            }
            NetManager::getHttpClient();
        }
        const HttpEndpoint endpoint = NetManager::getHttpClient();
        QCOMPARE(endpoint.proxy.host, proxy);
        QCOMPARE(endpoint.proxy.port, proxy.isEmpty() ? 0 : 8888);
        QCOMPARE(page.storedIp(), proxy);
    }

    void logSplit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("three") << "a|newline|:b|newline|:c" << QStringList { "a", "b", "c" };
        QTest::newRow("missing file") << "" << QStringList { "" };
        QTest::newRow("written entries stay together") << "\none\n\ntwo\n" << QStringList { "\none\n\ntwo\n" };
        QTest::newRow("trailing separator") << "a|newline|:" << QStringList { "a", "" };
    }

    void logSplit()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(splitTestLog(text), pieces);
    }

    void webOpen_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ios");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("appLink");
        QTest::newRow("empty") << "" << false << "请输入合法url"
                               << ""
                               << ""
                               << "";
        QTest::newRow("https") << "https://m.example/a" << false << ""
                               << "https://m.example/a"
                               << ""
                               << "";
        QTest::newRow("local on macOS") << "local:index.html" << false << ""
                                        << "local:index.html"
                                        << "jsBridge"
                                        << "";
        QTest::newRow("local on iOS") << "local:index.html" << true << "iOS cannot load local assets"
                                      << ""
                                      << ""
                                      << "";
        QTest::newRow("app link") << "zorvanlu://app.lumozol/subject?id=1" << false << ""
                                  << ""
                                  << ""
                                  << "zorvanlu://app.lumozol/subject?id=1";
    }

    void webOpen()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ios);
        QFETCH(QString, toast);
        QFETCH(QString, url);
        QFETCH(QString, title);
        QFETCH(QString, appLink);
        const WebJsOpenAction action = webJsOpenAction(typed, ios);
        QCOMPARE(action.toast, toast);
        QCOMPARE(action.openWeb, !url.isEmpty());
        QCOMPARE(action.webUrl, url);
        QCOMPARE(action.webTitle, title);
        QCOMPARE(action.appLink, appLink);
    }

    // "确认修改" with uid 42 stores both values and announces a login; a uid that is not a
    // number changes nothing.
    void accountEditor()
    {
        loginForTest(false);
        QList<int> logins;
        auto listener
            = EventBusUtil::listen<LoginEvent>(this, [&logins](const LoginEvent &e) { logins << e.loginStatus; });
        TestPageState page;
        QVERIFY(!page.saveUserInfo(nullptr, QStringLiteral("4x2"), QStringLiteral("tok")));
        QVERIFY(UserModel::get().isTokenEmpty());
        QVERIFY(page.saveUserInfo(nullptr, QStringLiteral("42"), QStringLiteral("tok-42")));
        QCOMPARE(UserModel::get().getUserData()->uid, std::optional<qint64>(42));
        QCOMPARE(UserModel::get().getToken(), QStringLiteral("tok-42"));
        QTRY_COMPARE(logins, QList<int> { 1 });
        QCOMPARE(page.maskedToken(), QStringLiteral("******"));
        QCOMPARE(maskToken(QStringLiteral("abcd123456wxyz")), QStringLiteral("abcd******wxyz"));
        listener.cancel();
        loginForTest(false);
    }

    // A normal build has no way in: no entry, and the fifteen taps open nothing even on iOS.
    void entryGate_data()
    {
        QTest::addColumn<bool>("testBuild");
        QTest::addColumn<int>("platform");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("unlockOpens");
        QTest::newRow("shipped, macOS") << false << int(HostPlatform::MacOS) << false << false;
        QTest::newRow("shipped, iOS") << false << int(HostPlatform::IOS) << false << false;
        QTest::newRow("test build, macOS") << true << int(HostPlatform::MacOS) << true << false;
        QTest::newRow("test build, iOS") << true << int(HostPlatform::IOS) << true << true;
    }

    void entryGate()
    {
        QFETCH(bool, testBuild);
        QFETCH(int, platform);
        QFETCH(bool, available);
        QFETCH(bool, unlockOpens);
        TestBuildSwitch::setForTest(testBuild);
        HostPlatform::setCurrentForTest(HostPlatform::Kind(platform));
        QCOMPARE(TestPagesEntry::available(), available);
        QCOMPARE(TestPagesEntry::unlockOpensPage(), unlockOpens);
    }

    // In a test build the developer page and the pages it leads to load from their routes.
    void pagesLoad()
    {
        TestBuildSwitch::setForTest(true);
        NavFixture nav(false);
        nav.window()->resize(420, 800);
        nav.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(nav.window()));
        for (const char *route : { "testPage", "testLogPage", "testWebJsPage" }) {
            QVERIFY2(nav.navigator()->pushNamed(QString::fromLatin1(route)), route);
            nav.settle();
        }
        QVERIFY(!TestSupport::visibleItems(nav.window()->contentItem(), QStringLiteral("testWebJsPage")).isEmpty());
        nav.navigator()->pop();
        nav.settle();
        QVERIFY(!TestSupport::visibleItems(nav.window()->contentItem(), QStringLiteral("testLogPage")).isEmpty());
        QVERIFY(!TestSupport::visibleItems(nav.window()->contentItem(), QStringLiteral("testLogPiece")).isEmpty());
        const QImage shot = nav.window()->grabWindow();
        shot.save(TestSupport::shotDir(QStringLiteral("test-pages-shots")) + QStringLiteral("/log.png"));
        nav.navigator()->pop();
        nav.settle();
        QVERIFY(!TestSupport::visibleItems(nav.window()->contentItem(), QStringLiteral("testPage")).isEmpty());
        nav.window()->grabWindow().save(
            TestSupport::shotDir(QStringLiteral("test-pages-shots")) + QStringLiteral("/test-page.png"));
    }
};

QTEST_MAIN(TestTestPages)
#include "tst_test_pages.moc"
