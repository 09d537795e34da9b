// The main tab page's state, its tab bar state and the root object's lifecycle reactions,
// driven without the tab pages.
#include "common/base/tab_page.h"
#include "common/event_bus/event_bus_util.h"
#include "common/message/message_count_event.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/track/track_manager.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/focus_detector/app_lifecycle.h"
#include "shell/events/app_lifecycle_state_event.h"
#include "shell/link/link_events.h"
#include "shell/main_tab/qz_bottom_bar_state.h"
#include "shell/main_tab/qz_main_tab_page_state.h"
#include "shell/my_app_state.h"

#include "shell/router/report_event.h"
#include "shell/shell_hooks.h"
#include "state_tests.h"
#include "test_support.h"
#include <QQuickWindow>

#include <QSignalSpy>
#include <QtTest>

// A tab page's state as the main tab page sees it: the interfaces the real states implement.
class FakeTabState : public QObject, public TabReselectTarget, public TabBarHost
{
    Q_OBJECT
    Q_INTERFACES(TabReselectTarget TabBarHost)
public:
    // All fakes and the hooks of installRecorder() write to one list, so the order between page
    // calls and analytics can be compared. The pointer has to be set before any call, as the
    // methods use it unchecked.
    QStringList *log = nullptr;
    QString name;
    // The page that the fake reports as currently shown. The taps test changes it to prove that
    // the main tab page asks the discover state instead of assuming a fixed page.
    int trackPage = int(TrackPage::discovery);
    void clickCurrentTab() override { *log << name + QStringLiteral(".clickCurrentTab"); }
    void switchTabBar(int type) override { *log << name + QStringLiteral(".switchTabBar %1").arg(type); }
    int currentTrackPage() const override { return trackPage; }
};

namespace {
// Used by the recording hook and by the expected lists alike, so both sides always spell a page
// view the same way.
QString pageText(TrackPage p)
{
    return QStringLiteral("page %1").arg(int(p));
}
const QString kClickMe = QStringLiteral("click me");
} // namespace

// Tests compare the lines in log, which the hooks and the fakes append to as things happen. The
// list is emptied before every data row.
class TestMainTab : public QObject
{
    Q_OBJECT

    QStringList log;

    // Clears all hooks first, which also drops an unreadCount left by an earlier test, and then
    // lets each hook append one line to log.
    void installRecorder()
    {
        ShellHooks::reset();
        ShellHooks::trackPage = [this](TrackPage p, TrackManager::PageArgs) { log << pageText(p); };
        ShellHooks::trackClick = [this](TrackClick c, TrackManager::ClickArgs) {
            // A click on the me tab gets its own readable text, as the expected lists name it;
            // other clicks show their number.
            log << (c == TrackClick::me ? kClickMe : QStringLiteral("click %1").arg(int(c)));
        };
        ShellHooks::trackLaunch = [this](TrackLaunch l) { log << QStringLiteral("launch %1").arg(int(l)); };
        ShellHooks::trackAppQuit = [this] { log << QStringLiteral("appQuit"); };
        ShellHooks::refreshReadNum = [this] { log << QStringLiteral("refreshReadNum"); };
        ShellHooks::stopInlineVideo = [this] { log << QStringLiteral("stopPlay"); };
        ShellHooks::reportRecommendTopics = [this] { log << QStringLiteral("reportRecommendTopics"); };
    }

    // Keeps only the analytics and refresh lines (tap side effects are checked separately).
    QStringList reported() const
    {
        QStringList out;
        for (const QString &line : log) {
            if (line != QLatin1String("refreshReadNum") && line != QLatin1String("stopPlay")) {
                out << line;
            }
        }
        return out;
    }

    // Replaces the user model with one on an empty in-memory store, so logged out is simply the
    // fresh state and nothing carries over from the test before.
    void login(bool loggedIn)
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        if (loggedIn) {
            UserModel::get().saveUserData(UserBeanData::of(7, QStringLiteral("tok")));
        }
    }

private Q_SLOTS:
    void init()
    {
        log.clear();
        installRecorder();
        login(false);
    }
    // The hooks capture this, so they must be gone before the test object is destroyed.
    void cleanupTestCase() { ShellHooks::reset(); }

    void startTabByLoginState_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("page");
        QTest::newRow("logged in: subscriptions") << true << 0 << pageText(TrackPage::subscribe);
        QTest::newRow("logged out: today") << false << 2 << pageText(TrackPage::recommend);
    }
    void startTabByLoginState()
    {
        QFETCH(bool, loggedIn);
        QFETCH(int, tab);
        QFETCH(QString, page);
        // The login state has to be settled before initState(), which picks the start tab from it:
        // 0 with a user, 2 without.
        login(loggedIn);
        QZBottomBarState bar;
        QZMainTabPageState state;
        // The bar is attached before initState() so that it takes over the start tab; the two
        // indexes are compared below.
        state.setBottomBar(&bar);
        state.initState();
        QCOMPARE(state.currentIndex(), tab);
        QCOMPARE(bar.selectedIndex(), tab);
        QCOMPARE(reported(), QStringList { page });
        // The track manager knows the main tab state only between initState() and disposeState().
        // The check after disposal makes sure that no pointer to a finished state stays behind.
        QCOMPARE(TrackManager::getInstance().mainTabState.data(), &state);
        state.disposeState();
        QVERIFY(!TrackManager::getInstance().mainTabState);
    }

    // Taps through the bar: each line is (index tapped, lines reported, tab-page calls).
    void taps_data()
    {
        // The tests run logged out, so each starts on tab 2 and every expected list opens with the
        // page view of that tab.
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<QStringList>("expected");
        // Tab 2 is already selected at the start, so even the first of these taps is a re-tap.
        // Both are forwarded to the page, and no second page view appears.
        QTest::newRow("re-tap today reloads, no page view")
            << QList<int> { 2, 2 }
            << QStringList { pageText(TrackPage::recommend), QStringLiteral("today.clickCurrentTab"),
                   QStringLiteral("today.clickCurrentTab") };
        // The me tab has no page state to forward to. The first tap reports a click and then the
        // page, the second only the click.
        QTest::newRow("today to me: click then page; re-tap me: click only") << QList<int> { 3,
            3 } << QStringList { pageText(TrackPage::recommend), kClickMe, pageText(TrackPage::me), kClickMe };
        QTest::newRow("to subscriptions: exposure report before the page view")
            << QList<int> { 0, 0 }
            << QStringList { pageText(TrackPage::recommend), QStringLiteral("reportRecommendTopics"),
                   pageText(TrackPage::subscribe), QStringLiteral("subscribe.clickCurrentTab") };
        // The page reported is allTopics, taken from the fake's current page, and not the
        // discovery value that the fake has by default.
        QTest::newRow("discover: its own page, re-tap forwarded")
            << QList<int> { 1, 1 }
            << QStringList { pageText(TrackPage::recommend), pageText(TrackPage::allTopics),
                   QStringLiteral("discover.clickCurrentTab") };
    }
    void taps()
    {
        QFETCH(QList<int>, taps);
        QFETCH(QStringList, expected);
        QZBottomBarState bar;
        QZMainTabPageState state;
        FakeTabState today, subscribe, discover;
        today.log = subscribe.log = discover.log = &log;
        today.name = QStringLiteral("today");
        subscribe.name = QStringLiteral("subscribe");
        discover.name = QStringLiteral("discover");
        discover.trackPage = int(TrackPage::allTopics);
        // The states are set by property name as QObject pointers. QObject::setProperty does not
        // stop on a misspelt name but creates a dynamic property, and the taps would then find no
        // page.
        state.setProperty("todayState", QVariant::fromValue<QObject *>(&today));
        state.setProperty("subscribeState", QVariant::fromValue<QObject *>(&subscribe));
        state.setProperty("discoverState", QVariant::fromValue<QObject *>(&discover));
        state.setBottomBar(&bar);
        state.initState();
        int reportEvents = 0;
        EventBusUtil::listen<ReportEvent>(&state, [&](const ReportEvent &e) {
            // A failing QCOMPARE returns from this lambda only, not from the test. It still marks
            // the test as failed, and the event is not counted.
            QCOMPARE(e.trackType, TrackType::subscribe);
            ++reportEvents;
        });
        for (int index : taps) {
            bar.clickItem(index);
            QCOMPARE(bar.selectedIndex(), index);
            QCOMPARE(state.currentIndex(), index);
        }
        QCOMPARE(reported(), expected);
        // Every tap stops the inline video and refreshes the unread count.
        QCOMPARE(log.count(QStringLiteral("stopPlay")), taps.size());
        QCOMPARE(log.count(QStringLiteral("refreshReadNum")), taps.size());
        // Events are delivered after the call that fired them, so the queue is emptied before they
        // are counted.
        drain();
        // The event belongs to the switch to subscriptions, not to the tap: the row with the taps
        // 0, 0 expects one event, because the second is a re-tap.
        QCOMPARE(reportEvents, taps.first() == 0 ? 1 : 0);
    }

    // A built page hands over its `state`; the me page's is not kept.
    void pageBuiltKeepsItsState()
    {
        QZMainTabPageState state;
        QSignalSpy changed(&state, &QZMainTabPageState::pageStatesChanged);
        // Property names by tab index. The me tab, index 3, has no entry, so the loop must not
        // read the array for it.
        const char *names[] = { "subscribeState", "discoverState", "todayState" };
        for (int index = 0; index < 4; ++index) {
            FakeTabState pageState;
            QObject page;
            // A plain QObject has no such property, so this creates a dynamic one, which
            // pageBuilt() can read by name like that of a real page.
            page.setProperty("state", QVariant::fromValue<QObject *>(&pageState));
            state.pageBuilt(index, &page);
            // Compared inside the loop because the fake state and its page are destroyed at the
            // end of each pass.
            if (index < 3) {
                QCOMPARE(qvariant_cast<QObject *>(state.property(names[index])), &pageState);
            }
        }
        // One signal for each state that was kept. A fourth would mean that the me page's state
        // was stored or announced.
        QCOMPARE(changed.size(), 3);
    }

    // A tab page that was never built is skipped on a re-tap.
    void retapWithoutPageStateDoesNothing()
    {
        QZBottomBarState bar;
        QZMainTabPageState state;
        state.setBottomBar(&bar);
        state.initState();
        // Logged out, tab 2 is the start tab, so this single tap is already a re-tap, here with no
        // page state set.
        bar.clickItem(2);
        QCOMPARE(reported(), QStringList { pageText(TrackPage::recommend) });
    }

    // A state handed over without the interface is a wiring fault: logged, and the tap still works.
    void stateWithoutInterfaceIsLogged()
    {
        QZBottomBarState bar;
        QZMainTabPageState state;
        QObject plain;
        state.setProperty("todayState", QVariant::fromValue<QObject *>(&plain));
        state.setBottomBar(&bar);
        state.initState();
        // The complaint belongs to the tap, not to handing the state over, so the expectation is
        // set just before it. If the message never comes, the test fails.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("main tab: state QObject offers no tab re-tap"));
        bar.clickItem(2);
        QCOMPARE(reported(), QStringList { pageText(TrackPage::recommend) });
    }

    void toDiscoverEvent_data()
    {
        QTest::addColumn<bool>("discoverBuilt");
        QTest::addColumn<QStringList>("expected");
        // With no page to ask, the page view comes from the tab type remembered from the event, so
        // the events page is reported directly.
        QTest::newRow("discover never built: remembered events tab reported")
            << false << QStringList { pageText(TrackPage::recommend), pageText(TrackPage::event) };
        // The page view is reported before the switch, so it shows what the discover page had open
        // until then, the fake's default page. Only afterwards is the page told to go to tab 1.
        QTest::newRow("discover built: switched to its events tab")
            << true
            << QStringList { pageText(TrackPage::recommend), pageText(TrackPage::discovery),
                   QStringLiteral("discover.switchTabBar 1") };
    }
    void toDiscoverEvent()
    {
        QFETCH(bool, discoverBuilt);
        QFETCH(QStringList, expected);
        QZBottomBarState bar;
        QZMainTabPageState state;
        FakeTabState discover;
        discover.log = &log;
        discover.name = QStringLiteral("discover");
        if (discoverBuilt) {
            state.setProperty("discoverState", QVariant::fromValue<QObject *>(&discover));
        }
        state.setBottomBar(&bar);
        state.initState();
        // Both spies are created after initState(), so signals from the start-up do not count.
        QSignalSpy pops(&state, &QZMainTabPageState::popToRootRequested);
        QSignalSpy redraws(&bar, &QZBottomBarState::redraw);
        EventBusUtil::fire(ToDiscoverEvent { DiscoverTabBarType::event });
        // The pop request also marks the moment at which the event has arrived; until then the
        // checks below would see the old tab.
        QTRY_COMPARE(pops.size(), 1);
        QCOMPARE(state.currentIndex(), 1);
        QCOMPARE(bar.selectedIndex(), 1);
        // The tab was selected by an event and not by a tap, yet its icon must be due to animate,
        // and the bar must be told to redraw.
        QVERIFY(bar.itemAnimate(1));
        QVERIFY(redraws.size() >= 1);
        QCOMPARE(state.discoverTabBarType(), 1);
        QCOMPARE(reported(), expected);
    }

    void toMeEvent_data()
    {
        QTest::addColumn<bool>("alreadyOnMe");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("from today") << false
                                    << QStringList { pageText(TrackPage::recommend), kClickMe,
                                           pageText(TrackPage::me) };
        // The first click and page view come from the tap that leads to the me tab. The event
        // itself then adds just one more click, like a second tap would.
        QTest::newRow("already on me: a re-tap")
            << true << QStringList { pageText(TrackPage::recommend), kClickMe, pageText(TrackPage::me), kClickMe };
    }
    void toMeEvent()
    {
        QFETCH(bool, alreadyOnMe);
        QFETCH(QStringList, expected);
        QZBottomBarState bar;
        QZMainTabPageState state;
        state.setBottomBar(&bar);
        state.initState();
        if (alreadyOnMe) {
            bar.clickItem(3);
        }
        // Created after the optional tap, so that only the pop request caused by the event is
        // counted.
        QSignalSpy pops(&state, &QZMainTabPageState::popToRootRequested);
        EventBusUtil::fire(ToMeEvent {});
        QTRY_COMPARE(pops.size(), 1);
        QCOMPARE(state.currentIndex(), 3);
        QCOMPARE(reported(), expected);
    }

    // The unread dot is on the last item only, and follows the count at the next event.
    void unreadDotFollowsMessageCount()
    {
        QZBottomBarState bar;
        QZMainTabPageState state;
        state.setBottomBar(&bar);
        state.initState();
        int unread = 0;
        // The hook reads the local variable by reference, so changing it below changes the count
        // without any notice to the bar. The event is what makes the bar draw again.
        ShellHooks::unreadCount = [&unread] { return unread; };
        QVERIFY(!bar.itemUnread(3));
        unread = 2;
        QSignalSpy redraws(&bar, &QZBottomBarState::redraw);
        // Tells the bar that the selected item's animation has begun. Without this call item 2
        // would still be due to animate, and the last check would get PlayFromStart instead of
        // KeepFrame.
        bar.animationStarted();
        EventBusUtil::fire(MessageCountEvent {});
        QTRY_COMPARE(redraws.size(), 1);
        QVERIFY(bar.itemUnread(3));
        QVERIFY(!bar.itemUnread(2));
        // The redraw does not replay the selected item's animation.
        QCOMPARE(QZBottomBarState::itemAction(bar.itemSelected(2), bar.itemAnimate(2)), QZBottomBarState::KeepFrame);
    }

    // The two flags of an item choose one of three actions. A selected item plays its animation
    // once and then holds its frame, while an unselected one goes back to its first frame.
    void itemActions_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("animate");
        QTest::addColumn<int>("action");
        QTest::newRow("not selected") << false << false << int(QZBottomBarState::ResetToFirstFrame);
        QTest::newRow("newly selected") << true << true << int(QZBottomBarState::PlayFromStart);
        QTest::newRow("selected, already played") << true << false << int(QZBottomBarState::KeepFrame);
    }
    void itemActions()
    {
        QFETCH(bool, selected);
        QFETCH(bool, animate);
        QFETCH(int, action);
        QCOMPARE(int(QZBottomBarState::itemAction(selected, animate)), action);
    }

    // Each lifecycle change fires one event before its analytics; the same state twice is one change.
    void lifecycle()
    {
        MyAppState app;
        app.initState();
        // The start-up's own events are let through before the listener below exists, and its log
        // line is checked and removed, so only the changes made by the loop are recorded.
        drain();
        QCOMPARE(log, QStringList { QStringLiteral("launch 1") });
        log.clear();
        QList<AppLifecycleState> events;
        EventBusUtil::listen<AppLifecycleStateEvent>(&app, [&](const AppLifecycleStateEvent &e) {
            events << e.state;
            log << QStringLiteral("event");
        });
        // Five calls but four changes: the repeated paused must leave neither an event nor a line
        // in the log.
        for (auto s : { AppLifecycleState::inactive, AppLifecycleState::paused, AppLifecycleState::paused,
                 AppLifecycleState::resumed, AppLifecycleState::detached }) {
            app.didChangeAppLifecycleState(s);
            // Emptying the queue after each call ties every event to its own change. Otherwise the
            // events could pile up behind the analytics of later changes.
            drain();
        }
        QCOMPARE(events,
            (QList<AppLifecycleState> { AppLifecycleState::inactive, AppLifecycleState::paused,
                AppLifecycleState::resumed, AppLifecycleState::detached }));
        // The bus delivers after the call that fired, so each event lands after that change's analytics.
        QCOMPARE(log,
            (QStringList { QStringLiteral("event"), QStringLiteral("appQuit"), QStringLiteral("event"),
                QStringLiteral("launch 2"), QStringLiteral("refreshReadNum"), QStringLiteral("event"),
                QStringLiteral("event") }));
    }

    // The views' lifecycle (what FocusDetector follows) is the root object's: a minimised or hidden
    // window pauses it, as the application going to the background does.
    void windowPausesTheViews_data()
    {
        // Selects the cause of the pause: 0 and 1 act on the window, 2 reports a change of the
        // application's state directly.
        QTest::addColumn<int>("how");
        QTest::newRow("minimised") << 0;
        QTest::newRow("hidden") << 1;
        QTest::newRow("application hidden") << 2;
    }
    void windowPausesTheViews()
    {
        QFETCH(int, how);
        MyAppState app;
        app.initState();
        QQuickWindow window;
        window.resize(200, 200);
        app.setWindow(&window);
        window.show();
        // The window has to be on screen first, so that minimising or hiding it is a real change.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Both the root object and the views' lifecycle are brought to resumed, so that the pause
        // that follows is a change for each of them.
        app.didChangeAppLifecycleState(AppLifecycleState::resumed);
        AppLifecycle::notify(AppLifecycleState::resumed);
        QList<AppLifecycleState> seen;
        QObject context;
        // Connected only now, so the resumed state set above is not in the list. The context is
        // declared after the list and therefore destroyed before it, which ends the connection
        // while the list still exists.
        connect(AppLifecycle::instance(), &AppLifecycle::stateChanged, &context,
            [&seen](AppLifecycleState s) { seen << s; });
        if (how == 0) {
            window.showMinimized();
        } else if (how == 1) {
            window.hide();
        } else {
            app.onApplicationStateChanged(Qt::ApplicationHidden);
        }
        // Window changes arrive through the event loop, so the pause may take a moment. No resumed
        // may turn up on the way, as that would wake the views of a window nobody sees.
        QTRY_VERIFY(seen.contains(AppLifecycleState::paused));
        QVERIFY(!seen.contains(AppLifecycleState::resumed));
        // The way back: when the root object resumes, the views' lifecycle must follow within the
        // same call, since the next line does not wait.
        app.didChangeAppLifecycleState(AppLifecycleState::resumed);
        QCOMPARE(AppLifecycle::instance()->state(), AppLifecycleState::resumed);
        // The window is declared after the app state and so is destroyed first. Disposing here
        // ends the app state's work while the window still exists.
        app.dispose();
    }
};

QTEST_MAIN(TestMainTab)
#include "tst_main_tab.moc"
