// The rules of the personal pages without a window: the unread badge, the me page's rows and its
// page view, the theme sheet's preference transitions, the push settings against the fake back
// end, the logout of the settings page and the account cancellation.
#include "common/event_bus/event_bus_util.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/theme/app_screen_media.h"
#include "common/theme/system_color_scheme.h"
#include "common/theme/theme_event_bus.h"
#include "common/track/track_manager.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "fake_backend.h"
#include "feature/login/user_login_api.h"
#include "feature/me/me_hooks.h"
#include "feature/me/me_item.h"
#include "feature/me/me_net_api.h"
#include "feature/me/push_setting_view_model.h"
#include "feature/me/qz_me_page_state.h"
#include "feature/me/setting_page_state.h"
#include "feature/me/theme_mode_dialog_state.h"
#include "feature/me/unregister_page_state.h"
#include "login_routes.h"
#include "state_tests.h"
#include "test_support.h"
#include "toast_log.h"

#include <QSignalSpy>
#include <QtTest>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

// Lets a missing preference be a value of its own in the test rows, apart from true and false.
Q_DECLARE_METATYPE(std::optional<bool>)

class TestMeLogic : public QObject
{
    Q_OBJECT

    struct Click {
        TrackClick click;
        TrackManager::ClickArgs args;
    };
    // What the pages report is collected here through the hooks set in init(); tests compare
    // counts as well as contents, so the lists start empty each time.
    QList<Click> m_clicks;
    QList<TrackPage> m_pages;
    QList<LoginSheetOptions> m_logins;
    // Receiver of the login requests. init() cuts its old connection before making the new one,
    // since a second connection would record each request twice.
    QObject m_loginListener;
    TestSupport::ToastLog m_toastLog;
    // A second name for the log's own list. It has to stand below m_toastLog, because members are
    // built in the order they are declared.
    QStringList &m_toasts = m_toastLog.texts;
    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

    // Replaces the whole model instead of editing the current one: logged out is an empty store,
    // logged in adds user 77 with a token but saves no profile.
    static void loginAs(bool loggedIn)
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        if (loggedIn) {
            UserBeanData user;
            user.uid = 77;
            user.token = QStringLiteral("test-token");
            UserModel::get().saveUserData(user);
        }
    }

    // Called just by the tests that need the network; the others leave m_server null, which
    // cleanup() can delete without effect. Routes are installed before the start, and the base URL
    // is read after it.
    void startServer()
    {
        m_server = new FakeBackend;
        installLoginRoutes(*m_server);
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
    }

    // Wraps a JSON array of settings in the envelope of a successful reply. The test slot of the
    // same name takes no argument, which keeps the two apart.
    static QByteArray pushList(const QByteArray &settings)
    {
        return "{\"status\":200,\"message\":\"成功\",\"data\":{\"settings\":" + settings + "}}";
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        m_clicks.clear();
        m_pages.clear();
        m_logins.clear();
        // The null signal and slot match everything between the two objects, so one connection is
        // left after the next statement.
        QObject::disconnect(&Navigation::instance(), nullptr, &m_loginListener, nullptr);
        // Records the options and opens nothing, so requests for the login can be counted without
        // a window.
        QObject::connect(&Navigation::instance(), &Navigation::loginRequested, &m_loginListener,
            [this](LoginSheetAsk *ask) { m_logins.append(ask->options); });
        m_toasts.clear();
        MeHooks::trackClick = [this](TrackClick click, TrackManager::ClickArgs args) {
            m_clicks.append({ click, args });
        };
        MeHooks::trackPage = [this](TrackPage page, TrackManager::PageArgs) { m_pages.append(page); };
        loginAs(false);
    }

    void cleanup()
    {
        MeHooks::reset();
        // The hosts stop pointing at the server before it is deleted, and the null pointer
        // afterwards keeps a following test without a server from deleting it again.
        m_hosts.reset();
        delete m_server;
        m_server = nullptr;
        // loginPageView() stores the address of a local object here, which is gone when that test
        // returns.
        TrackManager::getInstance().mainTabState = nullptr;
    }

    void badge_data()
    {
        // Three widths, for one digit, two digits and "99+", and none for a count of zero or
        // below. 99 is the last number written out; 100 and 250 both read "99+".
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << 0 << "";
        QTest::newRow("negative") << -3 << 0 << "";
        QTest::newRow("one digit") << 7 << 14 << "7";
        QTest::newRow("nine") << 9 << 14 << "9";
        QTest::newRow("ten") << 10 << 18 << "10";
        QTest::newRow("two digits") << 42 << 18 << "42";
        QTest::newRow("ninety-nine") << 99 << 18 << "99";
        QTest::newRow("hundred") << 100 << 24 << "99+";
        QTest::newRow("more") << 250 << 24 << "99+";
    }
    // The badge of the "消息" row follows the count the main tab page hands to the page.
    void badge()
    {
        QFETCH(int, count);
        QFETCH(int, width);
        QFETCH(QString, text);
        QZMePageState state;
        state.setUnreadCount(count);
        // The message row comes first in the second group. The copy outlives the temporary list it
        // is taken from.
        const MeItem message = state.secondGroupItems().first();
        QCOMPARE(message.title, QStringLiteral("消息"));
        QCOMPARE(message.badgeWidth(), width);
        QCOMPARE(message.badgeText(), text);
        // No other row ever carries a count.
        for (const MeItem &item : state.firstGroupItems() + state.secondGroupItems().mid(1)) {
            QCOMPARE(item.count, 0);
        }
    }

    void meRows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("click"); // -1: none
        const int none = -1;
        const int subscribed = int(TrackClick::mySubscribed);
        const int created = int(TrackClick::myCreateTopics);
        QTest::newRow("subscriptions, logged out") << "subscribe" << false << "" << subscribed;
        QTest::newRow("created, logged out") << "created" << false << "" << created;
        QTest::newRow("favourites, logged out") << "collection" << false << "" << none;
        QTest::newRow("messages, logged out") << "message" << false << "" << none;
        QTest::newRow("recent, logged out") << "recent" << false << "MyRecentReadListPage" << none;
        QTest::newRow("feedback, logged out") << "feedback" << false << "feedBackPage" << none;
        QTest::newRow("settings, logged out") << "setting" << false << "settingPage" << none;
        QTest::newRow("subscriptions") << "subscribe" << true << "mySubscribeListPage" << subscribed;
        QTest::newRow("created") << "created" << true << "CreateSubjectListPage" << created;
        QTest::newRow("favourites") << "collection" << true << "myCollectionPage" << none;
        QTest::newRow("messages") << "message" << true << "MessageListPage" << none;
    }
    // Gated rows open the login sheet (page "me") instead of their route while logged out; the two
    // tracked rows send their click before the check.
    void meRows()
    {
        QFETCH(QString, key);
        QFETCH(bool, loggedIn);
        QFETCH(QString, route);
        QFETCH(int, click);
        loginAs(loggedIn);
        QZMePageState state;
        QSignalSpy routes(&state, &QZMePageState::routeRequested);
        state.tapItem(key, this);
        QCOMPARE(routes.size(), route.isEmpty() ? 0 : 1);
        if (!route.isEmpty()) {
            QCOMPARE(routes.first().first().toString(), route);
        }
        // One tap leads to a page or to the login request, not to both and not to neither.
        QCOMPARE(m_logins.size(), route.isEmpty() ? 1 : 0);
        if (!m_logins.isEmpty()) {
            QCOMPARE(m_logins.first().eventPage, TrackPage::me);
            QVERIFY(!m_logins.first().isFromSubscribeBtn);
        }
        // Compared for logged-out rows too: a subscription tap is reported although it ends in the
        // login request.
        QCOMPARE(m_clicks.size(), click < 0 ? 0 : 1);
        if (click >= 0) {
            QCOMPARE(int(m_clicks.first().click), click);
            QCOMPARE(m_clicks.first().args.page, std::optional<TrackPage>(TrackPage::me));
        }
    }

    void campaignRowAndHeader()
    {
        QZMePageState state;
        QSignalSpy experience(&state, &QZMePageState::userExperienceRequested);
        // This row has a signal of its own instead of a route.
        state.tapItem(QStringLiteral("experience"), this);
        QCOMPARE(experience.size(), 1);
        // The header asks for the login only while logged out.
        state.showLoginDialog(this);
        QCOMPARE(m_logins.size(), 1);
        loginAs(true);
        state.showLoginDialog(this);
        // Still 1: with a user the header asks for nothing more. The same page state is used on
        // both sides of the login, so it has to look at the session at the tap.
        QCOMPARE(m_logins.size(), 1);
    }

    void loginPageView_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("selectedTab");
        QTest::addColumn<int>("views");
        QTest::newRow("login on the me tab") << 1 << 3 << 1;
        QTest::newRow("login on another tab") << 1 << 0 << 0;
        QTest::newRow("logout on the me tab") << 0 << 3 << 0;
    }
    // A login rebuilds the page and reports its page view while the me tab shows; a logout only
    // rebuilds.
    void loginPageView()
    {
        QFETCH(int, status);
        QFETCH(int, selectedTab);
        QFETCH(int, views);
        QObject tabs;
        // A plain object with a currentIndex property is enough to play the main tab page; 3 is
        // the me tab.
        tabs.setProperty("currentIndex", selectedTab);
        TrackManager::getInstance().mainTabState = &tabs;
        QZMePageState state;
        QSignalSpy changed(&state, &QZMePageState::changed);
        EventBusUtil::fire(LoginEvent { status });
        // The event may be delivered later, so the rebuild is waited for. drain() then comes
        // before the count, since two rows expect no page view and an absence cannot be waited
        // for.
        QTRY_VERIFY(changed.size() >= 1);
        drain();
        QCOMPARE(m_pages.count(TrackPage::me), views);
    }

    void theme_data()
    {
        // Follow and dark are two separate preferences, and missing means never written. The
        // events column counts announced theme changes, which go with a change of brightness and
        // not with each tap.
        QTest::addColumn<std::optional<bool>>("followPref");
        QTest::addColumn<std::optional<bool>>("darkPref");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<std::optional<bool>>("darkStored");
        QTest::addColumn<bool>("followStored");
        QTest::addColumn<QString>("clickContent"); // empty: no click
        QTest::addColumn<int>("events");
        const std::optional<bool> missing;
        // Day is already shown, so the tap writes nothing: darkStored stays missing, not false.
        QTest::newRow("first use, day tapped")
            << missing << missing << false << "day" << false << missing << false << "" << 0;
        // The reported content is 1 for day, 2 for night and 3 for switching to the system.
        QTest::newRow("night tapped") << missing << missing << false << "night" << true << std::optional(true) << false
                                      << "2" << 1;
        QTest::newRow("night again") << missing << std::optional(true) << false << "night" << true
                                     << std::optional(true) << false << "" << 0;
        QTest::newRow("day from night") << missing << std::optional(true) << false << "day" << false
                                        << std::optional(false) << false << "1" << 1;
        // The system is light, so the application turns light, yet the stored night stays true.
        // That is what the row for follow off comes back to.
        QTest::newRow("follow on, system light, manual night")
            << std::optional(false) << std::optional(true) << false << "followOn" << false << std::optional(true)
            << true << "3" << 1;
        // Following is stored and reported, but light stays light and no event is fired.
        QTest::newRow("follow on, same brightness")
            << missing << missing << false << "followOn" << false << missing << true << "3" << 0;
        // Here system light gives way to the stored night: the brightness changes, so one event,
        // but switching off is not reported as a click.
        QTest::newRow("follow off returns to night") << std::optional(true) << std::optional(true) << false
                                                     << "followOff" << true << std::optional(true) << false << "" << 1;
        // With following on, a tap on night stores nothing and changes nothing.
        QTest::newRow("rows ignored while following")
            << std::optional(true) << missing << false << "night" << false << missing << true << "" << 0;
    }
    // The sheet's transitions: what the application shows, what is stored, what is reported.
    void theme()
    {
        QFETCH(std::optional<bool>, followPref);
        QFETCH(std::optional<bool>, darkPref);
        QFETCH(bool, systemDark);
        QFETCH(QString, action);
        QFETCH(bool, dark);
        QFETCH(std::optional<bool>, darkStored);
        QFETCH(bool, followStored);
        QFETCH(QString, clickContent);
        QFETCH(int, events);
        const QString followKey = QString::fromLatin1(AppScreenMedia::kThemeColorFollowSystemKey);
        const QString darkKey = QString::fromLatin1(AppScreenMedia::kThemeColorCustomDarkKey);
        // Removed first, so that a row with missing really starts without the preference rather
        // than with one from another row.
        SpUtils::remove(followKey);
        SpUtils::remove(darkKey);
        if (followPref) {
            AppScreenMedia::setThemeSystem(*followPref);
        }
        if (darkPref) {
            AppScreenMedia::setThemeCustomeDark(*darkPref);
        }
        // The system's scheme is set by hand, so the result does not depend on the desktop the
        // test runs on; updateThemeMode() then applies it together with the preferences above.
        SystemColorScheme::instance().setForTest(systemDark);
        AppScreenMedia::updateThemeMode();
        // Events caused by this preparation are let through before the listener below starts
        // counting.
        TestSupport::spin();

        int fired = 0;
        QObject context;
        EventBusUtil::listen<ThemeEventBus>(&context, [&fired](const ThemeEventBus &) { ++fired; });
        ThemeModeDialogState state;
        QCOMPARE(state.followSystem(), followPref.value_or(false));
        QCOMPARE(state.customDark(), darkPref.value_or(false));
        if (action == QLatin1String("day")) {
            state.chooseDay();
        } else if (action == QLatin1String("night")) {
            state.chooseNight();
        } else {
            state.setFollowSystem(action == QLatin1String("followOn"));
        }
        TestSupport::spin();
        QCOMPARE(AppScreenMedia::theme() == Brightness::dark, dark);
        // Compared as an optional: a false written where the row expects missing is a failure. For
        // the follow preference, missing and false count as the same.
        QCOMPARE(SpUtils::getBool(darkKey), darkStored);
        QCOMPARE(SpUtils::getBool(followKey).value_or(false), followStored);
        QCOMPARE(fired, events);
        QCOMPARE(m_clicks.size(), clickContent.isEmpty() ? 0 : 1);
        if (!clickContent.isEmpty()) {
            QCOMPARE(m_clicks.first().click, TrackClick::day);
            QCOMPARE(m_clicks.first().args.page, std::optional<TrackPage>(TrackPage::me));
            QCOMPARE(m_clicks.first().args.content, std::optional<QString>(clickContent));
        }
        // Theme and scheme are shared by the whole process, so they are put back for the tests
        // that follow.
        SystemColorScheme::instance().resetForTest();
        AppScreenMedia::setTheme(Brightness::light);
        SpUtils::remove(followKey);
        SpUtils::remove(darkKey);
    }

    void pushList_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("rows");
        QTest::newRow("two settings") << pushList(
            R"([{"settingId":1,"name":"订阅主题更新","value":1},{"settingId":2}])")
                                      << 200 << false << 2;
        // Data without a list is an empty page, while a reply without data is an error; both have
        // status 200.
        QTest::newRow("no settings") << QByteArray(R"({"status":200,"data":{}})") << 200 << false << 0;
        QTest::newRow("no data") << QByteArray(R"({"status":200})") << 200 << true << 0;
        QTest::newRow("refused") << QByteArray(R"({"status":500,"message":"服务繁忙"})") << 200 << true << 0;
        QTest::newRow("transport failure") << QByteArray("bad gateway") << 502 << true << 0;
    }
    // One request per load; loading true while it runs, told as it starts and ends; one
    // notification at its end.
    void pushList()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, httpStatus);
        QFETCH(bool, error);
        QFETCH(int, rows);
        startServer();
        m_server->route(QStringLiteral("GET"), QString::fromLatin1(MeNetApi::kPushSettingsPath),
            FakeBackend::Reply::json(body, httpStatus));
        PushSettingViewModel vm;
        QSignalSpy changed(&vm, &PushSettingViewModel::changed);
        QSignalSpy loading(&vm, &PushSettingViewModel::loadingChanged);
        // The task is kept and not yet awaited, because loading has to be true, and announced
        // once, before the reply is waited for. Awaiting it in the same line would hide that
        // moment.
        auto task = vm.getPushSettings();
        QVERIFY(vm.loading());
        QCOMPARE(loading.size(), 1);
        QVERIFY(TestSupport::awaitVoid(std::move(task)));
        QVERIFY(!vm.loading());
        QCOMPARE(loading.size(), 2);
        // Two loading signals, for start and end, but a single change for the list and the error
        // together.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(vm.error(), error);
        QCOMPARE(vm.settingsList().size(), rows);
        const auto requests = m_server->requestsTo(QString::fromLatin1(MeNetApi::kPushSettingsPath));
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests.first().sigValid);
    }

    // A failed load shows the blank; a retry that succeeds brings the list back.
    void pushRetryAfterFailure()
    {
        startServer();
        int calls = 0;
        // The answer depends on the number of the call: the first is a 503, later ones a list with
        // one setting. The lambda refers to calls, which lives until the test ends.
        m_server->route(QStringLiteral("GET"), QString::fromLatin1(MeNetApi::kPushSettingsPath),
            [&calls](const FakeBackend::Received &) {
                ++calls;
                return calls == 1 ? FakeBackend::Reply::json("down", 503)
                                  : FakeBackend::Reply::json(pushList(R"([{"settingId":1,"value":1}])"));
            });
        PushSettingViewModel vm;
        QVERIFY(TestSupport::awaitVoid(vm.getPushSettings()));
        QVERIFY(vm.error());
        QVERIFY(TestSupport::awaitVoid(vm.getPushSettings()));
        // The same view model is used twice, so the second load has to clear the error of the
        // first.
        QVERIFY(!vm.error());
        QCOMPARE(vm.settingsList().size(), 1);
    }

    void pushSwitch_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("replyStatus");
        QTest::addColumn<int>("sentValue"); // 0: nothing sent
        QTest::addColumn<bool>("isOnAfter");
        QTest::newRow("off to on, accepted") << QByteArray(R"({"settingId":5,"value":2})") << true << 200 << 1 << true;
        // A setting without a value is treated like one that is off, so it can be switched on.
        QTest::newRow("no value to on, accepted") << QByteArray(R"({"settingId":5})") << true << 200 << 1 << true;
        // Off is sent as 2, not 0; the 0 in this column is free to mean that nothing was sent.
        QTest::newRow("on to off, accepted")
            << QByteArray(R"({"settingId":5,"value":1})") << false << 200 << 2 << false;
        QTest::newRow("off to on, refused") << QByteArray(R"({"settingId":5,"value":2})") << true << 500 << 1 << false;
        // Without an id there is nothing to name in the request, so none is made and the switch
        // stays off.
        QTest::newRow("without an id") << QByteArray(R"({"name":"x","value":2})") << true << 200 << 0 << false;
    }
    // A switch moves only once the server accepted; the request carries the id and 1 or 2, signed
    // over the body; a refusal shows nothing.
    void pushSwitch()
    {
        QFETCH(QByteArray, setting);
        QFETCH(bool, on);
        QFETCH(int, replyStatus);
        QFETCH(int, sentValue);
        QFETCH(bool, isOnAfter);
        startServer();
        // Turns a wrongly signed request into a refusal, so the accepted rows also depend on the
        // signature.
        m_server->setRejectBadSignature(true);
        m_server->route(QStringLiteral("GET"), QString::fromLatin1(MeNetApi::kPushSettingsPath),
            FakeBackend::Reply::json(pushList("[" + setting + "]")));
        // The reply has a message in the refused row too; the empty toast list at the end shows
        // that it is not displayed.
        m_server->route(QStringLiteral("POST"), QString::fromLatin1(MeNetApi::kSetPushSettingPath),
            FakeBackend::Reply::envelope("null", replyStatus, QStringLiteral("失败")));
        PushSettingViewModel vm;
        QVERIFY(TestSupport::awaitVoid(vm.getPushSettings()));
        QVERIFY(TestSupport::awaitVoid(vm.changeSwitch(0, on)));
        const auto posts = m_server->requestsTo(QString::fromLatin1(MeNetApi::kSetPushSettingPath));
        QCOMPARE(posts.size(), sentValue == 0 ? 0 : 1);
        if (sentValue != 0) {
            QVERIFY(posts.first().sigValid);
            const ordered_json body = ordered_json::parse(posts.first().body.toStdString());
            // ordered_json keeps the order of the keys, so this fixes settingId before value and
            // leaves no room for extra fields.
            QCOMPARE(body.dump(), ordered_json({ { "settingId", 5 }, { "value", sentValue } }).dump());
        }
        // Read back from the view model rather than from the request, so a refused change must
        // have left the entry as it was.
        QCOMPARE(vm.settingsList().first().value<PushSetting>().isOn(), isOnAfter);
        QVERIFY(m_toasts.isEmpty());
    }

    // Logged out: cancellation disabled, logout inert, push settings ask for the login; a login
    // while the page is open enables both.
    void settingsFollowSession()
    {
        startServer();
        SettingPageState state;
        QSignalSpy routes(&state, &SettingPageState::routeRequested);
        QList<MeItem> rows = state._getContents();
        QCOMPARE(rows.size(), 5);
        // The cancellation row is last, and the check after the login relies on the same place.
        QVERIFY(!rows.last().enabled);
        state.tapItem(QStringLiteral("unregister"), this);
        state.tapLogout(this);
        TestSupport::spin();
        QCOMPARE(routes.size(), 0);
        QVERIFY(m_server->requestsTo(UserLoginApi::kLogoutPath).isEmpty());
        state.tapItem(QStringLiteral("push"), this);
        QCOMPARE(m_logins.size(), 1);
        QCOMPARE(m_logins.first().eventPage, TrackPage::other);

        QSignalSpy changed(&state, &SettingPageState::changed);
        UserBeanData user;
        user.uid = 5;
        user.token = QStringLiteral("t");
        // The user is saved before the event is fired, so the session is already there when the
        // page hears of the login.
        UserModel::get().saveUserData(user);
        EventBusUtil::fire(LoginEvent { 1 });
        QTRY_VERIFY(changed.size() >= 1);
        QVERIFY(state.loggedIn());
        QVERIFY(state._getContents().last().enabled);
        state.tapItem(QStringLiteral("push"), this);
        state.tapItem(QStringLiteral("unregister"), this);
        QCOMPARE(routes.size(), 2);
        QCOMPARE(routes.at(0).first().toString(), QStringLiteral("pushSettingPage"));
        QCOMPARE(routes.at(1).first().toString(), QStringLiteral("unregisterPage"));
    }

    void logout_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }
    // Success: the session is cleared, one logout is announced, the page closes. Failure: the
    // page stays with the server's words and busy cleared, so a second tap sends again.
    void logout()
    {
        QFETCH(bool, accepted);
        startServer();
        if (!accepted) {
            m_server->route(QStringLiteral("POST"), QString::fromLatin1(UserLoginApi::kLogoutPath),
                FakeBackend::Reply::envelope("null", 500, QStringLiteral("退出失败，稍后再试")));
        }
        loginAs(true);
        int logouts = 0;
        QObject context;
        // The comparison adds 1 for a status of 0 and nothing otherwise, so logins are not
        // counted.
        EventBusUtil::listen<LoginEvent>(&context, [&logouts](const LoginEvent &e) { logouts += e.loginStatus == 0; });
        SettingPageState state;
        QSignalSpy closed(&state, &SettingPageState::closeRequested);
        state.tapLogout(this);
        QVERIFY(state.busy());
        state.tapLogout(this); // while busy: nothing
        QTRY_VERIFY(!state.busy());
        TestSupport::spin();
        QCOMPARE(m_server->requestsTo(UserLoginApi::kLogoutPath).size(), 1);
        QCOMPARE(closed.size(), accepted ? 1 : 0);
        QCOMPARE(logouts, accepted ? 1 : 0);
        // The refused row must still have its token: the session is cleared once the server
        // agrees, not at the tap.
        QCOMPARE(UserModel::get().isTokenEmpty(), accepted);
        if (!accepted) {
            QCOMPARE(m_toasts, QStringList { QStringLiteral("退出失败，稍后再试") });
            state.tapLogout(this);
            // A second request proves that the failure released the page.
            QTRY_COMPARE(m_server->requestsTo(UserLoginApi::kLogoutPath).size(), 2);
        }
    }

    void unregister_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("done");
        QTest::newRow("accepted") << QByteArray(R"({"status":200,"data":null})") << 200 << "注销成功" << true;
        // An empty message gives the fixed text, as does a transport failure; words from the
        // server are shown as they are.
        QTest::newRow("refused, empty message")
            << QByteArray(R"({"status":500,"message":""})") << 200 << "注销失败，请重试" << false;
        QTest::newRow("refused with words") << QByteArray(R"({"status":500,"message":"账号存在未处理的申请"})") << 200
                                            << "账号存在未处理的申请" << false;
        QTest::newRow("transport failure") << QByteArray("down") << 503 << "注销失败，请重试" << false;
    }
    // A confirmation while the request runs sends nothing more; success clears the session with one
    // logout event and asks for the me tab once; every failure hides the indicator and keeps the user.
    void unregister()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, httpStatus);
        QFETCH(QString, toast);
        QFETCH(bool, done);
        startServer();
        FakeBackend::Reply answer = FakeBackend::Reply::json(reply, httpStatus);
        // The answer is held back 150 ms so that the second confirmation falls while the first
        // request is still open.
        answer.delayMs = 150;
        m_server->route(QStringLiteral("POST"), QString::fromLatin1(UserLoginApi::kDeRegisterPath), answer);
        loginAs(true);
        int logouts = 0;
        QObject context;
        EventBusUtil::listen<LoginEvent>(&context, [&logouts](const LoginEvent &e) { logouts += e.loginStatus == 0; });
        UnregisterPageState state;
        QSignalSpy unregistered(&state, &UnregisterPageState::unregistered);
        QSignalSpy busy(&state, &UnregisterPageState::busyChanged);
        state.confirmTapped(this);
        QVERIFY(state.busy());
        state.confirmTapped(this);
        QTRY_VERIFY(!state.busy());
        // Time for a late event or a second request to show up before the counts are read.
        TestSupport::spin(100);
        // One change to busy and one back; the second confirmation causes no further signal.
        QCOMPARE(busy.size(), 2);
        QCOMPARE(m_server->requestsTo(UserLoginApi::kDeRegisterPath).size(), 1);
        QVERIFY(m_server->requestsTo(UserLoginApi::kDeRegisterPath).first().sigValid);
        QCOMPARE(m_server->requestsTo(UserLoginApi::kDeRegisterPath).first().body, QByteArray("{}"));
        QCOMPARE(m_toasts.last(), toast);
        QCOMPARE(unregistered.size(), done ? 1 : 0);
        QCOMPARE(logouts, done ? 1 : 0);
        QCOMPARE(UserModel::get().isTokenEmpty(), done);
        // Both confirmations report the button; nothing else is reported.
        QCOMPARE(m_clicks.size(), 2);
        // The click is reported even while a request runs, so two confirmations give two clicks
        // for one request. Content 2 marks the confirmation, 1 the cancel button.
        for (const Click &click : m_clicks) {
            QCOMPARE(click.click, TrackClick::popupButtonLogoutAccount);
            QCOMPARE(click.args.content, std::optional<QString>(QStringLiteral("2")));
        }
    }

    void unregisterCancel()
    {
        startServer();
        loginAs(true);
        UnregisterPageState state;
        // Cancelling is reported and nothing else: no request is sent and the user stays logged
        // in.
        state.cancelTapped();
        TestSupport::spin();
        QCOMPARE(m_clicks.size(), 1);
        QCOMPARE(m_clicks.first().click, TrackClick::popupButtonLogoutAccount);
        QCOMPARE(m_clicks.first().args.page, std::optional<TrackPage>(TrackPage::confirmLogoutAccount));
        QCOMPARE(m_clicks.first().args.content, std::optional<QString>(QStringLiteral("1")));
        QVERIFY(m_server->requestsTo(UserLoginApi::kDeRegisterPath).isEmpty());
        QVERIFY(UserModel::get().isTokenNotEmpty());
    }
};

QTEST_MAIN(TestMeLogic)
#include "tst_me_logic.moc"
