// The me tab and its pages as a user reaches them: the real QZMePage in the navigator's window,
// the real route table, the sample back end's fixtures. Screenshots land in
// <build>/tests/feature/me/me-shots/.
#include "common/event_bus/event_bus_util.h"
#include "common/message/message_manager.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/theme/app_screen_media.h"
#include "common/theme/system_color_scheme.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "fake_backend.h"
#include "feature/login/user_login_api.h"
#include "feature/login/verify_page_state.h"
#include "feature/me/feedback_state.h"
#include "feature/me/me_hooks.h"
#include "feature/me/qz_me_page_state.h"
#include "login_routes.h"
#include "nav_fixture.h"
#include "scene_harness.h"
#include "scene_items.h"
#include "shell/link/link_events.h"
#include "shell/router/qz_navigator.h"
#include "shell/service_wiring.h"
#include "source_folder.h"
#include "test_support.h"
#include "toast_log.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

// Drives a whole client window against an in-process fake server and checks what a user would see,
// by finding scene items by objectName or text, clicking them and waiting for the scene to change.
// Each test function, and each data row of one, gets a new server, host override and window from
// init() and loses them in cleanup(), so tests share only process-wide state such as the theme,
// the stored preferences and the login, which init() puts back to light and logged out. A test
// usually goes through tapRow() or tap(), waits on topName() or find(), and may save a picture
// with grab().
class TestMeScreens : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Built from the running server's base URL, so it is created after start() and released before
    // the server is deleted.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    std::unique_ptr<SceneHarness> m_nav;
    // A QPointer because the scene harness owns the window; it turns null once the page is
    // destroyed.
    QPointer<QQuickItem> m_mePage;
    TestSupport::ToastLog m_toastLog;
    // A reference to the log's own list, so clearing it in init() empties the log itself.
    QStringList &m_toasts = m_toastLog.texts;

    static QString outDir() { return TestSupport::shotDir(QStringLiteral("me-shots")); }

    // Dialogues and sheets are searched for from here, which covers the whole window; searching
    // from top() would cover one page alone.
    QQuickItem *root() const { return m_nav->window()->contentItem(); }

    // Names may repeat, as with the push setting rows, so every match is returned. isVisible()
    // also takes hidden ancestors into account, so an item inside a hidden page is left out.
    static QList<QQuickItem *> findAll(QQuickItem *root, const QString &name)
    {
        QList<QQuickItem *> out;
        for (QQuickItem *item : TestSupport::sceneItems(root)) {
            if (item->objectName() == name && item->isVisible()) {
                out << item;
            }
        }
        return out;
    }
    // Gives the first visible match, or null when there is none. The tests rely on the null to
    // wait for something to appear or to vanish.
    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        const QList<QQuickItem *> all = findAll(root, name);
        return all.isEmpty() ? nullptr : all.first();
    }
    // The text must match in full: with "99+" on the badge, a search for "99" finds nothing.
    static QQuickItem *findText(QQuickItem *root, const QString &text)
    {
        for (QQuickItem *item : TestSupport::sceneItems(root)) {
            if (item->isVisible() && item->inherits("QQuickText") && item->property("text").toString() == text) {
                return item;
            }
        }
        return nullptr;
    }
    static bool imagesSettled(QQuickItem *root)
    {
        for (QQuickItem *item : TestSupport::sceneItems(root)) {
            // Status 2 is Loading in Qt Quick's image enum. Null, Ready and Error all count as
            // settled, so a failed image doesn't hold a screenshot back until the timeout.
            if (item->inherits("QQuickImageBase") && item->property("status").toInt() == 2) {
                return false;
            }
        }
        return true;
    }

    // Sends a real mouse click at the item's centre, so whatever lies on top there receives it.
    // Callers pass find() results straight in; a missing item arrives as null and fails here
    // before it is dereferenced.
    void tap(QQuickItem *item)
    {
        QVERIFY(item);
        const QPointF local(item->width() / 2, item->height() / 2);
        // The position is worked out at the moment of the click, so an item that is still moving
        // can be missed. Tests that tap inside the theme sheet wait first for this reason.
        QTest::mouseClick(m_nav->window(), Qt::LeftButton, {}, item->mapToScene(local).toPoint());
    }

    void grab(const QString &name)
    {
        // Waits up to 10 seconds for images anywhere in the window, then 150 ms more so that the
        // last loaded ones get painted before the window is read back.
        QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(root()), 10000);
        QTest::qWait(150);
        const QImage image = m_nav->window()->grabWindow();
        QVERIFY(image.save(outDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // Null when the navigator has no top route. Call it afresh after each push or pop, because the
    // result belongs to the route on top at that moment.
    QQuickItem *top() const
    {
        const auto route = m_nav->navigator()->topRoute();
        return route ? m_nav->navigator()->pageOf(route->name) : nullptr;
    }
    QString topName() const
    {
        const auto route = m_nav->navigator()->topRoute();
        return route ? route->name : QString();
    }

    // Taps a row of the me page or the settings page and waits for the route it pushes.
    void tapRow(QQuickItem *page, const QString &key)
    {
        // The key is the part after the prefix: "setting" looks for meItem_setting. Callers check
        // the outcome themselves, since a gated row opens the login sheet and leaves the route
        // alone.
        QQuickItem *row = find(page, QStringLiteral("meItem_") + key);
        QVERIFY2(row, qPrintable(key));
        tap(row);
    }

    void back()
    {
        m_nav->navigator()->pop();
        // Settling here lets the caller search top() at once and find the uncovered page.
        m_nav->settle();
    }

    // Logs in without the login pages. The profile is saved before the event is fired, so a
    // listener that reads the user model on LoginEvent finds the nickname and uid already there.
    void loginWithProfile()
    {
        loginForTest(true);
        UserInfo info;
        info.uid = 10086;
        info.nickname = QStringLiteral("小鱼读者");
        info.avatar = m_server->baseUrl() + QStringLiteral("/static/avatar/reader.png");
        UserModel::get().saveUserInfo(info);
        EventBusUtil::fire(LoginEvent { 1 });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // init() removes stored keys before every test, so the store has to be ready by now.
        QVERIFY(TestSupport::awaitVoid(SpUtils::init()));
        // What start-up does: the login sheet answers Navigation's asks.
        ServiceWiring::installLoginSheet();
    }

    void init()
    {
        SpUtils::remove(QString::fromLatin1(AppScreenMedia::kThemeColorFollowSystemKey));
        SpUtils::remove(QString::fromLatin1(AppScreenMedia::kThemeColorCustomDarkKey));
        // Pins the system scheme to light, whatever the machine running the test uses;
        // themeSheetRecolours() depends on this when it switches to following the system.
        SystemColorScheme::instance().setForTest(false);
        AppScreenMedia::setTheme(Brightness::light);
        m_toasts.clear();
        loginForTest(false);
        // Empty trackers take the place of the real ones, so taps and page views report nothing.
        MeHooks::trackClick = [](TrackClick, TrackManager::ClickArgs) {};
        MeHooks::trackPage = [](TrackPage, TrackManager::PageArgs) {};
        m_server = new FakeBackend;
        // Routes and fixtures are in place before the server starts, and the hosts point at it
        // before the window is built, so the first request a page makes already finds its answer.
        installLoginRoutes(*m_server);
        m_server->serveFixtures(SourceFolder::sampleFixtures());
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        // The me tab of the client's window, chosen on its side bar.
        m_nav = std::make_unique<SceneHarness>(QSize(500, 800));
        m_mePage = m_nav->showTab(3);
        QVERIFY(m_mePage);
        // A page can exist before it is laid out. Without a height and the theme button, the first
        // tap would have no sound position to aim at.
        QTRY_VERIFY(m_mePage->height() > 0 && find(m_mePage, QStringLiteral("meThemeButton")));
        QTest::qWait(50);
    }

    void cleanup()
    {
        // The reverse of init(): the window goes first, while the hosts and the server its pages
        // talk to still exist, then the host override, then the server.
        m_nav.reset();
        m_hosts.reset();
        delete m_server;
        MeHooks::reset();
        SystemColorScheme::instance().resetForTest();
        AppScreenMedia::setTheme(Brightness::light);
        SpUtils::remove(QString::fromLatin1(AppScreenMedia::kThemeColorFollowSystemKey));
        SpUtils::remove(QString::fromLatin1(AppScreenMedia::kThemeColorCustomDarkKey));
    }

    // Runs screenshots() twice; the row's value picks both the theme and the suffix of each
    // picture's name.
    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Logged out, logged in with a badge, then every page reached from the rows.
    void screenshots()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        QVERIFY(findText(m_mePage, QStringLiteral("立即登录")));
        grab(QStringLiteral("me-loggedout-") + theme);

        loginWithProfile();
        QTRY_VERIFY(findText(m_mePage, QStringLiteral("小鱼读者")));
        // Sets the page's property directly to get past the cap: 120 is over 99, so the badge must
        // read "99+" at a width of 24.
        m_mePage->setProperty("unreadCount", 120);
        QQuickItem *badge = find(m_mePage, QStringLiteral("meItemBadge"));
        QVERIFY(badge);
        QCOMPARE(badge->width(), 24.0);
        QVERIFY(findText(badge, QStringLiteral("99+")));
        grab(QStringLiteral("me-loggedin-") + theme);

        tapRow(m_mePage, QStringLiteral("setting"));
        QTRY_COMPARE(topName(), QStringLiteral("settingPage"));
        m_nav->settle();
        grab(QStringLiteral("settings-") + theme);

        tapRow(top(), QStringLiteral("push"));
        QTRY_COMPARE(topName(), QStringLiteral("pushSettingPage"));
        m_nav->settle();
        // The rows come from the pushSettings answer, so they can arrive after the page has
        // settled.
        QTRY_COMPARE(findAll(top(), QStringLiteral("pushSettingRow")).size(), 4);
        grab(QStringLiteral("push-settings-") + theme);
        back();

        tapRow(top(), QStringLiteral("version"));
        QTRY_COMPARE(topName(), QStringLiteral("aboutPage"));
        m_nav->settle();
        // The uid that loginWithProfile() saved.
        QVERIFY(findText(top(), QStringLiteral("ID：10086")));
        grab(QStringLiteral("about-") + theme);
        back();

        tapRow(top(), QStringLiteral("unregister"));
        QTRY_COMPARE(topName(), QStringLiteral("unregisterPage"));
        m_nav->settle();
        grab(QStringLiteral("unregister-") + theme);
        back();
        // The first pop leaves the cancellation page, this one the settings page, so the next tap
        // lands on the me page.
        back();

        tapRow(m_mePage, QStringLiteral("feedback"));
        QTRY_COMPARE(topName(), QStringLiteral("feedBackPage"));
        m_nav->settle();
        grab(QStringLiteral("feedback-") + theme);
        tap(find(top(), QStringLiteral("feedbackMakeFriends")));
        QTRY_VERIFY(find(root(), QStringLiteral("feedbackWeibo")));
        grab(QStringLiteral("feedback-dialog-") + theme);
        {
            // The close icon stands out over the QR code under the veil: its cross is white on a
            // dark disc of its own, whatever lies under it.
            QQuickItem *close = find(root(), QStringLiteral("normalDialogueClose"));
            QVERIFY(close);
            const QImage shot = m_nav->window()->grabWindow();
            // The icon is measured on a grid of 40 units. At a width of 60 a unit is 1.5, so the
            // point (20, 8) is read at (30, 12) from the icon's corner.
            const qreal unit = close->width() / 40;
            auto grey = [&](qreal x, qreal y) {
                return qGray(shot.pixel(close->mapToScene(QPointF(x * unit, y * unit)).toPoint()));
            };
            // The centre, where the arms of the cross meet, must be nearly white.
            QVERIFY2(grey(20, 20) > 200, qPrintable(QString::number(grey(20, 20))));
            // Four points 12 units above, left, right and below the centre. They lie between the
            // diagonal arms, so they show the disc and must be dark.
            for (const QPointF &inside : { QPointF(20, 8), QPointF(8, 20), QPointF(32, 20), QPointF(20, 32) }) {
                QVERIFY2(grey(inside.x(), inside.y()) < 90,
                    qPrintable(
                        QStringLiteral("%1,%2: %3").arg(inside.x()).arg(inside.y()).arg(grey(inside.x(), inside.y()))));
            }
        }
        tap(find(root(), QStringLiteral("normalDialogueClose")));
        QTRY_VERIFY(!find(root(), QStringLiteral("feedbackWeibo")));
        back();

        tap(find(m_mePage, QStringLiteral("meThemeButton")));
        QTRY_VERIFY(find(root(), QStringLiteral("themeModeDialog")));
        QTest::qWait(300);
        grab(QStringLiteral("theme-dialog-") + theme);
    }

    // The push settings show their loading indicator from the request's start until its answer,
    // then the rows.
    void pushSettingsShowTheirLoading()
    {
        loginWithProfile();
        QFile fixture(SourceFolder::sampleFixtures() + QStringLiteral("/GET/tarvo/aggr/user/v1/pushSettings.json"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        bool release = false;
        FakeBackend::Reply held = FakeBackend::Reply::json(fixture.readAll());
        // The reply waits until this returns true. It captures the local flag by reference, so
        // setting release further down lets the answer go.
        held.heldUntil = [&release] { return release; };
        // Replaces the fixture's immediate answer and must come before the push, because the page
        // asks for its settings when it opens.
        m_server->route("GET", QStringLiteral("/tarvo/aggr/user/v1/pushSettings"), held);
        QVERIFY(m_nav->navigator()->pushNamed(QStringLiteral("pushSettingPage")));
        m_nav->settle();
        QTRY_VERIFY(find(top(), QStringLiteral("pushSettingLoading")));
        // With the answer still held, rows at this point could not have come from the server.
        QVERIFY(findAll(top(), QStringLiteral("pushSettingRow")).isEmpty());
        release = true;
        QTRY_COMPARE(findAll(top(), QStringLiteral("pushSettingRow")).size(), 4);
        QVERIFY(!find(top(), QStringLiteral("pushSettingLoading")));
    }

    // The night row of the sheet turns the whole client dark at once: the me page's background
    // and the moon button follow; the day row brings the light theme back.
    void themeSheetRecolours()
    {
        // Kept to prove both directions: the colour must differ after the night row and be exactly
        // this one again after the switch.
        const QColor lightBackground = m_mePage->property("color").value<QColor>();
        tap(find(m_mePage, QStringLiteral("meThemeButton")));
        QTRY_VERIFY(find(root(), QStringLiteral("themeNightRow")));
        QTest::qWait(300);
        tap(find(root(), QStringLiteral("themeNightRow")));
        QTRY_VERIFY(AppScreenMedia::instance()->isDark());
        QTRY_VERIFY(m_mePage->property("color").value<QColor>() != lightBackground);
        // The choice must also be stored, not just applied to the running client.
        QCOMPARE(SpUtils::getBool(QString::fromLatin1(AppScreenMedia::kThemeColorCustomDarkKey)), std::optional(true));
        // Searched inside the night row, so a check mark on the day row would not pass.
        QQuickItem *check = find(find(root(), QStringLiteral("themeNightRow")), QStringLiteral("themeRowCheck"));
        QVERIFY(check);
        grab(QStringLiteral("theme-dialog-after-night"));
        // Following the system (light here) fades the rows and turns the client light again.
        tap(find(root(), QStringLiteral("themeFollowSwitch")));
        QTRY_VERIFY(!AppScreenMedia::instance()->isDark());
        QTRY_COMPARE(m_mePage->property("color").value<QColor>(), lightBackground);
        tap(find(root(), QStringLiteral("themeDayRow")));
        // A row tapped while following the system must do nothing. There is no change to wait for,
        // so the test lets 400 ms pass and then checks that the stored dark choice is still true.
        TestSupport::spin(400);
        QCOMPARE(SpUtils::getBool(QString::fromLatin1(AppScreenMedia::kThemeColorCustomDarkKey)), std::optional(true));
        // The close icon closes the sheet the view was handed.
        tap(find(root(), QStringLiteral("themeDialogClose")));
        QTRY_VERIFY(!find(root(), QStringLiteral("themeModeDialog")));
    }

    // Logged out, a gated row opens the real login sheet and pushes nothing; an open row pushes.
    void gatedRowOpensLoginSheet()
    {
        // Drops both of init()'s stubs; only the click tracker is stubbed again.
        MeHooks::reset();
        MeHooks::trackClick = [](TrackClick, TrackManager::ClickArgs) {};
        tapRow(m_mePage, QStringLiteral("collection"));
        QTRY_VERIFY(find(root(), QStringLiteral("loginView")));
        // Depth 1 is the main tab page alone, so the sheet came up without a route being pushed.
        QCOMPARE(m_nav->navigator()->depth(), 1);
    }

    // The "消息" badge is the logged-in user's: a count stored by an earlier session never shows
    // logged out, a login fetches the user's own (the sample back end's 2), a logout clears it.
    void unreadBadgeFollowsTheLogin()
    {
        const QString key = QString::fromLatin1(MessageManager::kUnreadCountKey);
        SpUtils::setInt(key, 3);
        // Makes the manager read the stored 3 again, as if an earlier session had left it.
        MessageManager::reloadForTest();
        QVERIFY(find(m_mePage, QStringLiteral("meItem_message")));
        QVERIFY(!find(m_mePage, QStringLiteral("meItemBadge")));
        QCOMPARE(m_mePage->property("unreadCount").toInt(), 0);
        // Logged out, the count must not even be asked for.
        QCOMPARE(m_server->requestsTo(QStringLiteral("/msg-notification/v1/msg/count")).size(), 0);

        // Logs in through the real verification state instead of loginForTest(), so the whole
        // chain from code to badge runs. The expected name ends in 5678, the last four digits of
        // this number.
        VerifyPageState verify;
        verify.setMobile(QStringLiteral("13812345678"));
        verify.checkCode(QString::fromLatin1(kSampleLoginCode));
        QTRY_VERIFY(findText(m_mePage, QStringLiteral("读者5678")));
        // The badge can be missing while this is retried; the first half guards the second from
        // searching under null.
        QTRY_VERIFY(find(m_mePage, QStringLiteral("meItemBadge"))
            && findText(find(m_mePage, QStringLiteral("meItemBadge")), QStringLiteral("2")));
        // Exactly one request: a login that fetched the count twice would fail here.
        QCOMPARE(m_server->requestsTo(QStringLiteral("/msg-notification/v1/msg/count")).size(), 1);
        grab(QStringLiteral("me-badge-loggedin"));

        QVERIFY(TestSupport::awaitVoid(UserModel::get().clearUserData()));
        QTRY_VERIFY(findText(m_mePage, QStringLiteral("立即登录")));
        QTRY_VERIFY(!find(m_mePage, QStringLiteral("meItemBadge")));
        // Compared with an optional holding 0, so an empty result would not pass: the count must
        // be stored as zero.
        QTRY_COMPARE(SpUtils::getInt(key), std::optional<qint64>(0));
        grab(QStringLiteral("me-badge-loggedout"));
    }

    // The cancellation from its page: the confirmation dialogue, then the me tab is asked for once
    // and the logout is announced once.
    void unregisterFromPage()
    {
        loginWithProfile();
        int toMe = 0;
        int logouts = 0;
        // Declared after the counters, so it is destroyed before the variables its listeners write
        // to.
        QObject context;
        EventBusUtil::listen<ToMeEvent>(&context, [&toMe](const ToMeEvent &) { ++toMe; });
        // Adds 1 for a status of 0 and nothing for a login, which carries 1.
        EventBusUtil::listen<LoginEvent>(&context, [&logouts](const LoginEvent &e) { logouts += e.loginStatus == 0; });
        QVERIFY(m_nav->navigator()->pushNamed(QStringLiteral("unregisterPage")));
        m_nav->settle();
        tap(find(top(), QStringLiteral("unregisterButton")));
        QTRY_VERIFY(find(root(), QStringLiteral("dialogueMainButton")));
        QVERIFY(find(root(), QStringLiteral("dialogueContentText"))
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("1. 点击\"确认注销\"")));
        tap(find(root(), QStringLiteral("dialogueMainButton")));
        QTRY_COMPARE(toMe, 1);
        // Gives a second logout event time to arrive; without the pause a duplicate could slip in
        // after the count was checked.
        TestSupport::spin(100);
        QCOMPARE(logouts, 1);
        QVERIFY(UserModel::get().isTokenEmpty());
        QVERIFY(m_toasts.contains(QStringLiteral("注销成功")));
        // The main tab page answers the ToMeEvent by popping to it; the page already shows the
        // logged-out header.
        m_nav->navigator()->popToRoot();
        m_nav->settle();
        QTRY_VERIFY(findText(m_mePage, QStringLiteral("立即登录")));
    }

    // Escape closes the cancellation's confirmation as it closes every dialogue, and sends nothing:
    // the page stays, the user stays logged in, and the confirmation opens again.
    void unregisterConfirmationClosesOnEscape()
    {
        loginWithProfile();
        QVERIFY(m_nav->navigator()->pushNamed(QStringLiteral("unregisterPage")));
        m_nav->settle();
        // The second round proves that closing with Escape leaves the button able to open the
        // confirmation again.
        for (int round = 0; round < 2; ++round) {
            tap(find(top(), QStringLiteral("unregisterButton")));
            QTRY_VERIFY(find(root(), QStringLiteral("dialogueMainButton")));
            QTest::keyClick(m_nav->window(), Qt::Key_Escape);
            QTRY_VERIFY(!find(root(), QStringLiteral("dialogueMainButton")));
            QCOMPARE(topName(), QStringLiteral("unregisterPage"));
        }
        // Leaves time for a stray request to reach the server before the test claims that none was
        // sent.
        TestSupport::spin(100);
        QVERIFY(m_server->requestsTo(QString::fromLatin1(UserLoginApi::kDeRegisterPath)).isEmpty());
        QVERIFY(!UserModel::get().isTokenEmpty());
    }

    // Copying the microblog id puts exactly it on the clipboard, toasts and closes the dialogue.
    void feedbackCopiesId()
    {
        QVERIFY(m_nav->navigator()->pushNamed(QStringLiteral("feedBackPage")));
        m_nav->settle();
        tap(find(top(), QStringLiteral("feedbackMakeFriends")));
        QTRY_VERIFY(find(root(), QStringLiteral("feedbackWeibo")));
        const QString weibo = FeedbackState::weiboId();
        // With an empty id the clipboard comparison below would prove nothing.
        QVERIFY(!weibo.isEmpty());
        QQuickItem *button = find(root(), QStringLiteral("feedbackWeibo"));
        QVERIFY(findText(button, weibo));
        // A known other value, so an id left over from an earlier copy can't make the check pass.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        tap(button);
        QTRY_VERIFY(!find(root(), QStringLiteral("feedbackWeibo")));
        QCOMPARE(QGuiApplication::clipboard()->text(), weibo);
        QCOMPARE(m_toasts.last(), QStringLiteral("复制成功"));
    }
};

// Supplies main() and runs the private slots as tests. As the Q_OBJECT class is declared in a
// .cpp, its moc output has to be included after it.
QTEST_MAIN(TestMeScreens)
#include "tst_me_screens.moc"
