/*
 * Tests the shell's navigation at three levels: the route table as data, the navigator observer
 * fed with hand-made routes, and a navigator driving a real StackView in a window. What the shell
 * reports lands in the shared recorder `rec`, as an ordered log plus lists of page views and
 * clicks, and most checks compare that log with the exact sequence expected. Platform, login
 * state, shell hooks, main tab and detail stack are process-wide, so they are reset before a test
 * runs and a test sets what it needs before it acts. Tests on a stack push, let the fixture
 * settle, clear the recorder, act, settle again and then compare. QtTest finds the private slots
 * by name and pairs a slot with its `_data` table.
 */
#include "common/config/test_build_switch.h"
#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "common/platform/host_platform.h"
#include "common/widgets/half_screen/half_screen.h"
#include "common/widgets/navigation/feed_detail_route_stack.h"
#include "feature/comment/comment_input_page.h"
#include "feature/comment/comment_list_page.h"
#include "model/topic_manager/topic_manager_bean.h"
#include "nav_fixture.h"
#include "shell/main_tab/qz_main_tab_page_state.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/qz_navigator_observer.h"
#include "shell/router/qz_router.h"
#include "shell/router/report_event.h"
#include "shell/router/route_arguments.h"
#include "shell/router/route_table.h"
#include "shell/router/router_functions.h"
#include "shell/shell_hooks.h"
#include "test_support.h"

#include <QQmlComponent>
#include <QScopeGuard>
#include <QtTest>
#include <memory>

// QtTest keeps column values through the meta-type system, so an optional page has to be a known
// type before a table can hold it. An empty optional then stands for "no page view expected" in
// the tables below.
Q_DECLARE_METATYPE(std::optional<TrackPage>)

namespace {

// A record with an id, as the featured-collection page's argument carries one.
struct IdRecord {
    // The struct sits in this file's unnamed namespace, so the observer cannot name its type. What
    // makes `id` reachable from a QVariant is the gadget's property, read by name.
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
public:
    qint64 id = 0;
    bool operator==(const IdRecord &) const = default;
};

// Drags the top page of the stack sideways across most of the window, as a user's back swipe.
void swipeBack(QQuickWindow *window)
{
    // Half the height keeps the drag purely horizontal and away from the window's top and bottom
    // edges.
    const int y = window->height() / 2;
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(40, y));
    // Sixteen moves of 20 px, 16 ms apart, take the pointer from 40 to 360, a drag of 320 px. The
    // steps matter: a press and a release alone would give a gesture handler no movement to follow
    // and no speed to judge.
    for (int x = 60; x <= 360; x += 20) {
        QTest::mouseMove(window, QPoint(x, y), 16);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(360, y), 16);
}

// Makes the smallest feed the routes need. The two optionals keep "absent" apart from "present but
// empty": `std::nullopt` leaves the address unset while `QString()` sets an empty one, and without
// a kind the feed has no topic at all instead of a topic with a default kind.
FeedBeanData feedWith(qint64 id, std::optional<QString> url, std::optional<qint64> topicKind)
{
    FeedBeanData feed;
    feed.id = id;
    feed.url = url;
    if (topicKind) {
        // The topic's id is fixed at 9 and differs from the feed ids used by the callers, so a
        // report that mixed the two up would fail the comparison.
        FeedBeanDataTopic topic;
        topic.id = 9;
        topic.kind = *topicKind;
        feed.topic = topic;
    }
    return feed;
}

// Builds a topic page's argument in which only kind, click tracking and source page vary. Topic id
// 5, "r1" and "c1" are fixed so that the click test can look for them in the report.
SubjectPageArgument topicArgument(qint64 kind, bool trackClick, std::optional<TrackPage> page)
{
    SubjectPageArgument argument;
    argument.topic.id = 5;
    argument.topic.kind = kind;
    argument.trackClick = trackClick;
    argument.page = page;
    argument.referId = QStringLiteral("r1");
    argument.columnId = QStringLiteral("c1");
    return argument;
}

// How a sheet of the named-sheet table is shown and closed.
enum class SheetKind { View, List, CommentList, CommentInput };

} // namespace

// Placed after the unnamed namespace closes because the macro specialises a Qt template and must
// be used at global scope. It lets the sheet kind be a column of the named-sheet table.
Q_DECLARE_METATYPE(SheetKind)

class TestNavigator : public QObject
{
    Q_OBJECT
    NavRecorder rec;

private Q_SLOTS:
    // QtTest calls this before each test function and again before each data row, so a row starts
    // from the same global state whatever the row before it did, even if that one stopped halfway
    // on a failed check.
    void init()
    {
        HostPlatform::resetForTest();
        FeedDetailRouteStack::resetForTest();
        // Hooks set by a test capture its local variables by reference. Dropping them here keeps a
        // later test from calling into variables that have gone out of scope.
        ShellHooks::reset();
        // Tests that need a main tab keep its state on their own stack, so no pointer to it may
        // outlive them. Without a main tab a return to "/" reports no page view, which several
        // expected logs below rely on.
        TrackManager::getInstance().mainTabState = nullptr;
        // The recorder belongs to the test object, which lives through the whole run, so its
        // entries would otherwise add up from row to row.
        rec.clear();
    }

    // A shipped build's table has no developer route; a test build adds the five after the rest.
    void routeTable_data()
    {
        QTest::addColumn<bool>("testBuild");
        QTest::newRow("shipped") << false;
        QTest::newRow("test build") << true;
    }
    void routeTable()
    {
        QFETCH(bool, testBuild);
        // The switch has to be set before the table is built, since its value decides which routes
        // go in.
        TestBuildSwitch::setForTest(testBuild);
        const QList<RouteEntry> routes = qzConfigureRoutes();
        // Put back before the first check: a failing QCOMPARE returns from the function at once
        // and would leave the forced value in place for the tests that follow.
        TestBuildSwitch::resetForTest();
        static const QStringList developer { QStringLiteral("testPage"), QStringLiteral("testLogPage"),
            QStringLiteral("testWebJsPage"), QStringLiteral("testListPage"), QStringLiteral("newDiscoverTest") };
        QStringList names;
        for (const RouteEntry &entry : routes) {
            names << entry.name;
        }
        // 25 routes are shared by both builds and the five developer routes make 30. Adding a
        // route to the table means changing this count and the index 25 below.
        QCOMPARE(names.size(), testBuild ? 30 : 25);
        QCOMPARE(names.first(), QStringLiteral("/"));
        // `mid(25)` is empty for a table of exactly 25, and otherwise gives the tail, so this line
        // fixes both the place of the developer routes after the others and their order among
        // themselves.
        QCOMPARE(names.mid(25), testBuild ? developer : QStringList());
        // Every route a feature can name is one of the table's.
        const QMetaEnum named = QMetaEnum::fromType<Navigation::Route>();
        // Walks the enum through its meta-object, so a value added to it is checked here without a
        // change to the test.
        for (int i = 0; i < named.keyCount(); ++i) {
            const QString name = Navigation::routeName(Navigation::Route(named.value(i)));
            const bool developerRoute = developer.contains(name);
            // Compares two truth values, so the name must be present when expected and absent when
            // not. In a shipped build "testPage" gives false == (false || false) and passes, while
            // "settingPage" must give true == (false || true).
            QVERIFY2(names.contains(name) == (testBuild || !developerRoute), qPrintable(name));
        }
        // The share-picture page is one of the application's own routes in either build.
        QVERIFY(names.contains(QStringLiteral("sharePicPage")));
        if (!testBuild) {
            NavFixture fx(false);
            // `ignoreMessage` works as a check too: QtTest fails the test if the announced message
            // never comes. It has to be registered before the call that logs it.
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("no route named"));
            QVERIFY(!fx.navigator()->pushNamed(QStringLiteral("testPage")));
            QCOMPARE(fx.navigator()->depth(), 1);
        }
        for (const RouteEntry &entry : routes) {
            // These routes go without the back swipe. The substring test covers both
            // "WebViewPageRouter" and "WindowsWebViewPageRouter".
            const bool noSwipe = entry.name == QLatin1String("searchPage")
                || entry.name == QLatin1String("detailPageRouter") || entry.name == QLatin1String("/")
                || entry.name == QLatin1String("PhotoViewGalleryScreenFadeRoute")
                || entry.name.contains(QLatin1String("WebViewPage"));
            // Inequality of two flags means exactly one is set, so the check also fails for a
            // route that has lost its back swipe, not just for one that gained it.
            QVERIFY2(entry.backSwipe != noSwipe, qPrintable(entry.name));
        }
    }

    // Pairs a route name with the page view its push must report, or with none. Sheet names are
    // listed along with page names because the observer gets both through the same call.
    void pageViewPerRoute_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<std::optional<TrackPage>>("page");
        const std::optional<TrackPage> none;
        // A value streamed into a row must have exactly the column's type, hence the
        // `std::optional(...)` around the page. The string literals are accepted for a QString
        // column because QtTest has an overload for them.
        QTest::newRow("mySubscribeListPage") << "mySubscribeListPage" << std::optional(TrackPage::mySubscribed);
        QTest::newRow("myCollectionPage") << "myCollectionPage" << std::optional(TrackPage::favorites);
        QTest::newRow("settingPage") << "settingPage" << std::optional(TrackPage::setPage);
        QTest::newRow("aboutPage") << "aboutPage" << std::optional(TrackPage::version);
        QTest::newRow("unregisterPage") << "unregisterPage" << std::optional(TrackPage::logoutAccount);
        QTest::newRow("MyRecentReadListPage") << "MyRecentReadListPage" << std::optional(TrackPage::footPrint);
        QTest::newRow("createTopicHomePage") << "createTopicHomePage" << std::optional(TrackPage::creTopicTable);
        QTest::newRow("MessageListPage") << "MessageListPage" << std::optional(TrackPage::message);
        QTest::newRow("sheet halfScreenCommentListPage")
            << "halfScreenCommentListPage" << std::optional(TrackPage::hlfDialogAllComment);
        QTest::newRow("sheet hlfDialogSelectPlatform")
            << "hlfDialogSelectPlatform" << std::optional(TrackPage::hlfDialogCreTopicPlatform);
        QTest::newRow("sourceManagerPageRouter")
            << "sourceManagerPageRouter" << std::optional(TrackPage::creTopicSourceTable);
        QTest::newRow("pushSettingPage: none") << "pushSettingPage" << none;
        QTest::newRow("previewImgPage: none") << "previewImgPage" << none;
        QTest::newRow("WebViewPageRouter: none") << "WebViewPageRouter" << none;
        QTest::newRow("discoverBreakingNewsPageRouter: none") << "discoverBreakingNewsPageRouter" << none;
        QTest::newRow("sharePicPage: none") << "sharePicPage" << none;
        QTest::newRow("root without a main tab: none") << "/" << none;
    }
    void pageViewPerRoute()
    {
        QFETCH(QString, route);
        QFETCH(std::optional<TrackPage>, page);
        // Hands the observer a push directly, with no window or stack involved, so a failure here
        // points to the mapping from route name to page and not to the navigator.
        QZNavigatorObserver::getInstance().didPush(RouteInfo { route, {} }, RouteInfo { QStringLiteral("/"), {} });
        if (page) {
            // The size is checked first because `first()` on an empty list is not allowed, and it
            // also catches a page view reported twice.
            QCOMPARE(rec.pages.size(), 1);
            QCOMPARE(rec.pages.first().page, *page);
        } else {
            QVERIFY(rec.pages.isEmpty());
        }
        // Every named push but "/" stops the playing video.
        QCOMPARE(rec.videoStops, route == QLatin1String("/") ? 0 : 1);
    }

    // Covers the routes whose page view takes its details from the route's argument. The recorder
    // is not cleared between pushes, so the checks read the last entry.
    void pageViewsWithArguments()
    {
        auto &observer = QZNavigatorObserver::getInstance();
        FeedDetailArguments detail;
        detail.feed = feedWith(12, QString(), 1);
        detail.routeId = QStringLiteral("a");
        observer.didPush(RouteInfo { QStringLiteral("detailPageRouter"), QVariant::fromValue(detail) }, std::nullopt);
        QCOMPARE(rec.pages.last().page, TrackPage::contentDetail);
        // Numeric ids are reported as text: feed 12 becomes "12" and its topic 9 becomes "9". The
        // content depends on the topic's kind, here 1.
        QCOMPARE(rec.pages.last().args.feedId, QStringLiteral("12"));
        QCOMPARE(rec.pages.last().args.topicId, QStringLiteral("9"));
        QCOMPARE(rec.pages.last().args.content, QStringLiteral("TOPIC_DETAIL_EVENT"));
        // The same argument with a feed that has no topic: the content must now be empty and the
        // topic id unset, so nothing may be carried over from the push before.
        detail.feed = feedWith(13, QString(), std::nullopt);
        observer.didPush(RouteInfo { QStringLiteral("detailPageRouter"), QVariant::fromValue(detail) }, std::nullopt);
        QCOMPARE(rec.pages.last().args.content, QString());
        QVERIFY(!rec.pages.last().args.topicId);

        observer.didPush(
            RouteInfo { QStringLiteral("specialDetailPage"), QVariant::fromValue(IdRecord { 31 }) }, std::nullopt);
        QCOMPARE(rec.pages.last().page, TrackPage::specialSubject);
        QCOMPARE(rec.pages.last().args.content, QStringLiteral("31"));
        // With no argument at all the page view is still reported, and its content falls back to
        // "0".
        observer.didPush(RouteInfo { QStringLiteral("specialDetailPage"), {} }, std::nullopt);
        QCOMPARE(rec.pages.last().args.content, QStringLiteral("0"));
    }

    // Follows one topic page through its three cases: a tracked push with a source page reports a
    // click and then the page view, a push lacking either of the two reports neither, and
    // uncovering the page later reports its view in any case.
    void topicPageClickThenPageView()
    {
        auto &observer = QZNavigatorObserver::getInstance();
        observer.didPush(RouteInfo { QStringLiteral("SubjectDetailPageRouter"),
                             QVariant::fromValue(topicArgument(1, true, TrackPage::discovery)) },
            std::nullopt);
        // The whole log is compared, so the order counts as well: the video stops first, the click
        // comes next and the page view last.
        QCOMPARE(rec.log, QStringList({ "video:stop", "click:TrackClick.topic", "page:TrackPage.topicDetailEvent" }));
        const auto &click = rec.clicks.first().args;
        QCOMPARE(click.topicId, QStringLiteral("5"));
        QCOMPARE(click.page, TrackPage::discovery);
        QCOMPARE(click.content, QStringLiteral("TOPIC_DETAIL_EVENT"));
        QCOMPARE(click.referId, QStringLiteral("r1"));
        QCOMPARE(click.columnId, QStringLiteral("c1"));

        rec.clear();
        // Kept in a variable because the pop further down needs the same route as the one it
        // uncovers.
        const RouteInfo untracked { QStringLiteral("SubjectDetailPageRouter"),
            QVariant::fromValue(topicArgument(0, false, TrackPage::discovery)) };
        observer.didPush(untracked, std::nullopt);
        // Here tracking is asked for but there is no page the click could have come from, and that
        // too suppresses both reports.
        observer.didPush(RouteInfo { QStringLiteral("SubjectDetailPageRouter"),
                             QVariant::fromValue(topicArgument(0, true, std::nullopt)) },
            std::nullopt);
        // One video stop for each of the two pushes shows that the pushes did reach the observer
        // and that only the reporting was skipped.
        QCOMPARE(rec.log, QStringList({ "video:stop", "video:stop" }));
        // Popping a page above it reports its page view then.
        observer.didPop(RouteInfo { QStringLiteral("settingPage"), {} }, untracked);
        QCOMPARE(rec.log.last(), QStringLiteral("page:TrackPage.topicDetailInterest"));
        QCOMPARE(rec.pages.last().args.topicId, QStringLiteral("5"));
    }

    // The expected log holds only what the way back reports. On the subscription tab a recommend
    // report comes before the page view and one event goes out on the bus; on today's tab there is
    // just the page view.
    void returningToRoot_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("reportEvents");
        QTest::newRow("subscription tab")
            << int(TrackPage::subscribe) << QStringList({ "recommend:report", "page:TrackPage.subscribe" }) << 1;
        QTest::newRow("today tab") << int(TrackPage::recommend) << QStringList({ "page:TrackPage.recommend" }) << 0;
    }
    // Opens a page over "/" and closes it again, with a live main tab state deciding which page
    // the return reports.
    void returningToRoot()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, expected);
        QFETCH(int, reportEvents);
        // The real main tab state: logged in it shows the subscriptions, logged out today's cards.
        loginForTest(tab == int(TrackPage::subscribe));
        QZMainTabPageState mainTab;
        mainTab.initState();
        QCOMPARE(int(mainTab.currentTrackPage()), tab);
        QObject context;
        int fired = 0;
        // QCOMPARE leaves the enclosing function with a bare return, so the listener must return
        // void, and a mismatch ends the listener, not the test. The counter then stays behind and
        // the check on it fails as well.
        EventBusUtil::listen<ReportEvent>(&context, [&](const ReportEvent &e) {
            QCOMPARE(e.trackType, TrackType::subscribe);
            ++fired;
        });
        NavFixture fx;
        rec.clear();
        QVERIFY(fx.navigator()->pushNamed(QStringLiteral("settingPage")));
        fx.settle();
        // Drops what the push itself logged, so that the comparison sees nothing but the pop.
        rec.log.clear();
        fx.navigator()->pop();
        fx.settle();
        QCOMPARE(rec.log, expected);
        // Waits for the count because an event on the bus may be delivered after the pop has
        // settled.
        QTRY_COMPARE(fired, reportEvents);
        // The state object is about to go out of scope and is taken down first, in step with
        // `initState()` above. Logging out keeps the subscription row's login from reaching the
        // next test.
        mainTab.disposeState();
        loginForTest(false);
    }

    // Three pages deep, a back swipe pops one page; swiping back to "/" reports the main tab's page.
    void backSwipeInTheRealStack()
    {
        // Logged out, the main tab shows today's cards, which is why the last swipe is expected to
        // report `TrackPage.recommend`.
        loginForTest(false);
        QZMainTabPageState mainTab;
        mainTab.initState();
        NavFixture fx;
        QVERIFY(fx.navigator()->pushNamed(QStringLiteral("settingPage")));
        fx.settle();
        QVERIFY(fx.navigator()->pushNamed(QStringLiteral("aboutPage")));
        fx.settle();
        QCOMPARE(fx.navigator()->depth(), 3);
        // Simulated mouse events need a window that is really shown, so the swipes wait for it.
        QVERIFY(QTest::qWaitForWindowExposed(fx.window()));
        rec.clear();

        swipeBack(fx.window());
        // The pop follows the release only once the gesture has finished, so the view's own depth
        // is awaited first. The navigator's depth is compared separately to show that both agree.
        QTRY_COMPARE(fx.stackView()->property("depth").toInt(), 2);
        fx.settle();
        QCOMPARE(fx.navigator()->depth(), 2);
        QCOMPARE(fx.navigator()->topRoute()->name, QStringLiteral("settingPage"));
        QCOMPARE(rec.log, QStringList({ "page:TrackPage.setPage" }));
        // A gesture flag left set after the page has gone would make the navigator look busy for
        // good.
        QVERIFY(!fx.navigator()->userGestureInProgress());

        swipeBack(fx.window());
        QTRY_COMPARE(fx.stackView()->property("depth").toInt(), 1);
        fx.settle();
        // The recorder was not cleared between the two swipes, so this list shows one page view
        // for each, in order.
        QCOMPARE(rec.log, QStringList({ "page:TrackPage.setPage", "page:TrackPage.recommend" }));

        // The first page never moves.
        swipeBack(fx.window());
        // No change is expected, so there is no condition to wait for: the stack gets its time to
        // settle and the depth must still be 1.
        fx.settle();
        QCOMPARE(fx.navigator()->depth(), 1);
        mainTab.disposeState();
    }

    // While the top page is dragged aside the page below is drawn in the space it leaves, not the
    // window's background, and no other page is shown; released, the top page pops or comes back
    // and the page below is where the stack keeps it.
    void backSwipeShowsThePageBelow_data()
    {
        // Both rows drag the page equally far at first. The sign of the last three moves is all
        // that differs, so the rows separate the direction at release from the distance covered.
        QTest::addColumn<int>("flick"); // the last moves before the release, in pixels each
        QTest::addColumn<bool>("pops");
        QTest::newRow("flicked on: pops") << 20 << true;
        QTest::newRow("flicked back: stays") << -20 << false;
    }
    void backSwipeShowsThePageBelow()
    {
        QFETCH(int, flick);
        QFETCH(bool, pops);
        NavFixture fx;
        QVERIFY(QTest::qWaitForWindowExposed(fx.window()));
        // Two clearly different colours let a single pixel tell which page was drawn there.
        const QColor hidden(0xC0, 0x20, 0x20), below(0x20, 0x40, 0xC0);
        QQuickItem *pages[3] = {};
        const QStringList names { QStringLiteral("settingPage"), QStringLiteral("aboutPage"),
            QStringLiteral("feedBackPage") };
        for (int i = 0; i < 3; ++i) {
            QVERIFY(fx.navigator()->pushNamed(names[i]));
            fx.settle();
            // The page sits in an item that slides, and that item sits in the wrapper which the
            // stack places and hides. The wrapper is what the visibility and position checks below
            // need.
            pages[i] = fx.navigator()->pageOf(names[i])->parentItem()->parentItem(); // the swipe's wrapper
        }
        // Coloured after all three pushes, so "/" is followed by the page that must stay hidden,
        // then the one that must show through, then the top page, which keeps its own colour.
        fx.navigator()->pageOf(names[0])->setProperty("color", hidden);
        fx.navigator()->pageOf(names[1])->setProperty("color", below);
        const QColor top = fx.navigator()->pageOf(names[2])->property("color").value<QColor>();
        QQuickWindow *window = fx.window();
        const int y = window->height() / 2;

        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(40, y));
        int x = 40;
        // Ten moves take the pointer from 40 to 240. The button stays down, so the screen can be
        // captured in the middle of the drag.
        while (x < 240) {
            x += 20;
            QTest::mouseMove(window, QPoint(x, y), 16);
        }
        QVERIFY(fx.navigator()->userGestureInProgress());
        QImage midDrag = window->grabWindow();
        // The sliding item's offset is the width of the strip laid bare on the left, and the
        // sample points are computed from it instead of from the pointer.
        const int dragged = int(fx.navigator()->pageOf(names[2])->parentItem()->x());
        // The pointer travelled 200 px. The page may trail it by what the gesture uses up before
        // it starts, so the check asks for more than 150 and not for 200.
        QVERIFY2(dragged > 150, qPrintable(QString::number(dragged)));
        // Samples near the left edge, in the middle and just short of the dragged page's edge, so
        // a gap anywhere along the strip would show the wrong colour.
        for (int px : { 4, dragged / 2, dragged - 4 }) {
            QCOMPARE(midDrag.pixelColor(px, y), below);
        }
        // Four pixels beyond the edge the top page begins, which proves that the strip ends where
        // the offset says.
        QCOMPARE(midDrag.pixelColor(dragged + 4, y), top);
        QVERIFY(pages[1]->isVisible());
        QVERIFY(!pages[0]->isVisible());

        // Three moves of 20 px end at 300 in the popping row and at 180 in the staying row. In the
        // latter the pointer is still 140 px right of where it was pressed, yet the page must come
        // back because it was last moving left.
        for (int i = 0; i < 3; ++i) {
            x += flick;
            QTest::mouseMove(window, QPoint(x, y), 16);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(x, y), 16);
        QTRY_VERIFY(!fx.navigator()->userGestureInProgress());
        fx.settle();
        // With "/" below the three pages the stack was 4 deep, so a pop leaves 3 and makes the
        // second page the top one.
        QCOMPARE(fx.navigator()->depth(), pops ? 3 : 4);
        QCOMPARE(fx.navigator()->topRoute()->name, names[pops ? 1 : 2]);
        QCOMPARE(pages[1]->isVisible(), pops);
        // A covered page rests one window width to the left and an uncovered one at 0. A wrapper
        // left at some position from the drag would show up here.
        QCOMPARE(pages[1]->x(), pops ? 0.0 : -window->width());
        QVERIFY(!pages[0]->isVisible());
        const QImage after = window->grabWindow();
        // Sampled across the full width: whichever page ended on top must cover the window without
        // a strip of the other.
        for (int px : { 4, window->width() / 2, window->width() - 4 }) {
            QCOMPARE(after.pixelColor(px, y), pops ? below : top);
        }
    }

    // The search field's "取消" closes its route with the result true; a plain pop has none.
    void searchCancelClosesWithTrue()
    {
        NavFixture fx;
        QList<QPair<QString, QVariant>> results;
        // Collects route name and result for each closed route, so the plain pop and the cancelled
        // search can be compared in one list.
        QObject::connect(
            fx.navigator(), &QZNavigator::routeResult, [&results](const RouteInfo &route, const QVariant &result) {
                results.append({ route.name, result });
            });
        QVERIFY(fx.navigator()->pushNamed(QStringLiteral("aboutPage")));
        fx.settle();
        fx.navigator()->pop();
        fx.settle();
        QCOMPARE(results.size(), 1);
        // An invalid QVariant is how "no result" arrives, which keeps it apart from a result of
        // false.
        QVERIFY(!results.first().second.isValid());

        QVERIFY(fx.navigator()->pushNamed(QStringLiteral("searchPage"), QVariant::fromValue(TrackPage::discovery)));
        fx.settle();
        QQuickItem *page = fx.navigator()->pageOf(QStringLiteral("searchPage"));
        QVERIFY(page);
        // The search field is built in the page's own engine and context and then parented to the
        // page, so it stands in the search route as a field in that page would.
        QQmlComponent component(qmlEngine(page));
        component.setData("import QtQuick\nimport App.common.widgets\nQZSearch { width: 360 }",
            QUrl(QStringLiteral("qrc:/test/Search.qml")));
        // `setParentItem` sets the visual parent only, so the object still belongs to this
        // pointer.
        std::unique_ptr<QQuickItem> search(qobject_cast<QQuickItem *>(component.create(qmlContext(page))));
        QVERIFY2(search, qPrintable(component.errorString()));
        search->setParentItem(page);
        auto *cancel = search->findChild<QQuickItem *>(QStringLiteral("searchCancel"));
        QVERIFY(cancel);
        QVERIFY(QTest::qWaitForWindowExposed(fx.window()));
        // The click needs window coordinates, so the centre of the cancel item is mapped from its
        // own coordinates to the scene.
        QTest::mouseClick(fx.window(), Qt::LeftButton, {},
            cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2)).toPoint());
        QTRY_COMPARE(results.size(), 2);
        QCOMPARE(results.last().first, QStringLiteral("searchPage"));
        QCOMPARE(results.last().second, QVariant(true));
        fx.settle();
        QCOMPARE(fx.navigator()->depth(), 1);
        search.reset();
    }

    // Follows the global stack of detail page ids while pages come and go. It must grow with a
    // detail push, ignore other routes, and shrink with a detail pop.
    void detailStackAcrossPushesAndPops()
    {
        NavFixture fx;
        FeedDetailRouteStack &stack = GlobalDetailRoute::feedDetailStack();
        // The feeds here have an address, and on macOS such a feed would open in a web window
        // instead of pushing the detail route. Android keeps it in the stack.
        HostPlatform::setCurrentForTest(HostPlatform::Android);
        goDetail(feedWith(1, QStringLiteral("https://m.lumozol.example/a"), std::nullopt));
        fx.settle();
        const QString lower = stack.top();
        goDetail(feedWith(1, QStringLiteral("https://m.lumozol.example/a"), std::nullopt));
        fx.settle();
        const QString upper = stack.top();
        QCOMPARE(lower.size(), 36);
        // The same feed is opened twice and yields two ids, so an entry identifies the pushed page
        // and not the feed it shows.
        QVERIFY(upper != lower);
        QCOMPARE(stack.size(), 2);
        // A page of another route above and popped leaves the stack alone.
        QVERIFY(fx.navigator()->pushNamed(QStringLiteral("aboutPage")));
        fx.settle();
        fx.navigator()->pop();
        fx.settle();
        QCOMPARE(stack.top(), upper);
        fx.navigator()->pop();
        fx.settle();
        QCOMPARE(stack.top(), lower);
        fx.navigator()->pop();
        fx.settle();
        QCOMPARE(stack.top(), QString());
        // One pop more than there were pushes: on an empty stack it must do nothing, and the size
        // must not go below 0.
        stack.pop();
        QCOMPARE(stack.size(), 0);
        QCOMPARE(fx.navigator()->depth(), 1);
    }

    // Checks the hand-over from push to page: the created page holds its route name and its
    // argument, with or without a swipe wrapper around it.
    void pagesReceiveTheirArguments()
    {
        NavFixture fx;
        WebViewArguments web { QStringLiteral("https://a.example/"), QStringLiteral("t") };
        QVERIFY(fx.navigator()->pushNamed(QStringLiteral("WebViewPageRouter"), QVariant::fromValue(web)));
        // Asked for straight after the push, without settling: the page exists as soon as
        // `pushNamed` has returned.
        QQuickItem *page = fx.navigator()->pageOf(QStringLiteral("WebViewPageRouter"));
        QVERIFY(page);
        QCOMPARE(page->property("routeName").toString(), QStringLiteral("WebViewPageRouter"));
        QCOMPARE(page->property("routeArguments").value<WebViewArguments>().url, web.url);
        // A back-swipe route is wrapped; the wrapper holds the page.
        QVERIFY(fx.navigator()->pushNamed(QStringLiteral("createTopicHomePage")));
        QQuickItem *wrapped = fx.navigator()->pageOf(QStringLiteral("createTopicHomePage"));
        // Page, sliding item and wrapper form a chain of parents, and both links are checked
        // before the second one is followed. The `controller` property is what marks the outermost
        // item as the wrapper.
        QVERIFY(wrapped->parentItem() && wrapped->parentItem()->parentItem());
        QVERIFY(wrapped->parentItem()->parentItem()->property("controller").isValid());
    }

    void pagesAreMadeInTheWindow_data()
    {
        // One route with the back swipe and one without, because the two are built with different
        // parents.
        QTest::addColumn<QString>("route");
        QTest::newRow("wrapped for the back swipe") << QStringLiteral("createTopicHomePage");
        QTest::newRow("plain") << QStringLiteral("searchPage");
    }

    // A page is made inside the window: what looks for its window once, when made (a file dialog), finds it.
    void pagesAreMadeInTheWindow()
    {
        QFETCH(QString, route);
        NavFixture fx;
        QList<RouteEntry> routes = qzConfigureRoutes();
        // Needs LUMO_TEST_DATA to name the test data folder. The path is turned into a file URL
        // because the page is loaded from disk.
        const QString probe
            = QUrl::fromLocalFile(qEnvironmentVariable("LUMO_TEST_DATA") + QStringLiteral("/qml/WindowProbePage.qml"))
                  .toString();
        for (RouteEntry &entry : routes) {
            // Replaces the page in every entry and leaves the rest alone, so the routes keep their
            // names, argument rules and swipe setting while showing the probe.
            entry.page = probe;
        }
        fx.navigator()->setRoutes(routes);
        // The search route is given its source page as argument, and the other route is pushed
        // without one.
        QVERIFY(route == QLatin1String("searchPage")
                ? fx.navigator()->pushNamed(route, QVariant::fromValue(TrackPage::search))
                : fx.navigator()->pushNamed(route));
        QQuickItem *page = fx.navigator()->pageOf(route);
        QVERIFY(page);
        // The probe notes its window at the moment it is made, so this fails if the page is
        // created first and put into the window afterwards, even though `window()` would be right
        // by then.
        QCOMPARE(page->property("windowWhenMade").value<QObject *>(), fx.window());
        auto *dialog = page->property("dialog").value<QObject *>();
        QCOMPARE(dialog->property("parentWindow").value<QWindow *>(), fx.window());
        fx.settle();
        QCOMPARE(page->window(), fx.window());
        QVERIFY(page->isVisible());
        // Popped, it leaves the window and goes.
        QPointer<QQuickItem> gone(page);
        fx.navigator()->pop();
        fx.settle();
        QTRY_VERIFY(!gone);
    }

    // Goes through the reasons for refusing a push: an unknown name, an argument where none is
    // taken, a missing argument, and a page that cannot be made. In all four cases `pushNamed`
    // returns false and logs why.
    void refusedPushes()
    {
        NavFixture real(false);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("no route named"));
        QVERIFY(!real.navigator()->pushNamed(QStringLiteral("noSuchPage")));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("route settingPage takes no argument"));
        QVERIFY(!real.navigator()->pushNamed(QStringLiteral("settingPage"), QStringLiteral("x")));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("needs a FeedDetailArguments"));
        QVERIFY(!real.navigator()->pushNamed(QStringLiteral("detailPageRouter")));
        // A route named in the table whose page is not built.
        QList<RouteEntry> routes = qzConfigureRoutes();
        // Added to a copy of the real table, so the name is found and the refusal has to come from
        // making the page. That case logs two messages, one about the page and one about the
        // route.
        routes.append({ QStringLiteral("unbuiltPage"), QStringLiteral("NoSuchBuiltPage"), {}, false, true });
        real.navigator()->setRoutes(routes);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("page NoSuchBuiltPage is not available"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("route unbuiltPage not pushed"));
        QVERIFY(!real.navigator()->pushNamed(QStringLiteral("unbuiltPage")));
        QCOMPARE(real.navigator()->depth(), 1);
        // An empty log shows that a refused push is dropped before anything is reported: not even
        // the video stop happens.
        QVERIFY(rec.log.isEmpty());
    }

    // A page without a route name must count towards the depth but stay out of the reports, both
    // when it appears and when it goes.
    void unnamedRoutesReportNothing()
    {
        NavFixture fx;
        QVERIFY(fx.navigator()->pushNamed(QStringLiteral("settingPage")));
        fx.settle();
        rec.clear();
        // A page pushed straight onto the StackView (no route name).
        QQmlComponent component(qmlEngine(fx.stackView()));
        component.setData("import QtQuick\nItem {}", QUrl());
        // The view destroys only the pages it made itself: this one is the test's.
        std::unique_ptr<QObject> item(component.create());
        // The StackView's push and pop are called as script methods, with the view passed as
        // `this`, so the page goes in without the navigator being asked.
        QJSValue view = qmlEngine(fx.stackView())->newQObject(fx.stackView());
        view.property("push").callWithInstance(view, { qmlEngine(fx.stackView())->newQObject(item.get()) });
        fx.settle();
        // "/", the settings page and the unnamed one make 3.
        QCOMPARE(fx.navigator()->depth(), 3);
        view.property("pop").callWithInstance(view);
        fx.settle();
        // Also covers the way back: uncovering the settings page, which does have a page view,
        // reports nothing when the page above it had no name.
        QVERIFY(rec.log.isEmpty());
        QCOMPARE(fx.navigator()->depth(), 2);
    }

    // Switches the platform while running to show where a feed or a web address opens. macOS uses
    // a separate window, Windows a route, and a feed with an empty address takes the detail route
    // even on macOS.
    void goDetailDesktopAndPhone()
    {
        NavFixture fx;
        QStringList opened;
        QList<qint64> read;
        int recorded = 0;
        // Each hook writes to a local variable, so the test sees the calls without opening a
        // window or touching stored history.
        ShellHooks::openWebWindow = [&](QString title, QString url) { opened << title + "|" + url; };
        ShellHooks::insertReadHistory = [&](FeedBeanData) { ++recorded; };
        ShellHooks::markRead = [&](qint64 id) { read << id; };

        HostPlatform::setCurrentForTest(HostPlatform::MacOS);
        goDetail(feedWith(4, QStringLiteral("https://m.lumozol.example/f/4"), std::nullopt),
            GoDetailOptions { QStringLiteral("2"), TrackPage::recommend, {}, QStringLiteral("ref") });
        // The part before the bar is the title, which is empty for a feed. Opening the window must
        // still record the feed in the history and mark it read, although no page is pushed and
        // the depth stays 1.
        QCOMPARE(opened, QStringList({ "|https://m.lumozol.example/f/4" }));
        QCOMPARE(recorded, 1);
        QCOMPARE(read, QList<qint64>({ 4 }));
        QCOMPARE(fx.navigator()->depth(), 1);
        QCOMPARE(rec.clicks.size(), 1);
        QCOMPARE(rec.clicks.first().click, TrackClick::feed);
        QCOMPARE(rec.clicks.first().args.topicId, QString());
        QCOMPARE(rec.clicks.first().args.feedId, QStringLiteral("4"));
        QCOMPARE(rec.clicks.first().args.clickPlace, QStringLiteral("2"));

        // An empty address opens the detail route; without eventPage nothing is reported.
        rec.clear();
        // Still on macOS: the empty address alone sends the feed to the detail route.
        goDetail(feedWith(5, QString(), std::nullopt));
        fx.settle();
        QCOMPARE(fx.navigator()->topRoute()->name, QStringLiteral("detailPageRouter"));
        QVERIFY(rec.clicks.isEmpty());

        // Web pages: a window on the desktop, the web route elsewhere.
        goToWebView(WebViewArguments { QStringLiteral("https://x.example/p"), QStringLiteral("标题") });
        QCOMPARE(opened.last(), QStringLiteral("标题|https://x.example/p"));
        HostPlatform::setCurrentForTest(HostPlatform::Windows);
        goToWebView(WebViewArguments { QStringLiteral("https://x.example/p"), QStringLiteral("标题") });
        fx.settle();
        QCOMPARE(fx.navigator()->topRoute()->name, QStringLiteral("WebViewPageRouter"));
        // This feed has an address, yet on Windows it goes to the detail page. The count of 2 at
        // the end confirms that neither call made on Windows opened a window.
        goDetail(feedWith(6, QStringLiteral("https://m.lumozol.example/f/6"), std::nullopt));
        fx.settle();
        QCOMPARE(fx.navigator()->topRoute()->name, QStringLiteral("detailPageRouter"));
        QCOMPARE(opened.size(), 2);
    }

    // What a feature's QML asks of Navigation reaches the shell's navigator and shows the page, with
    // the argument the shell builds for the route.
    void featureRequestsShowPages_data()
    {
        QTest::addColumn<QString>("request"); // a QML expression, as a feature's page writes it
        QTest::addColumn<QString>("route");
        QTest::newRow("named route") << "Navigation.push(Navigation.SettingPage)"
                                     << "settingPage";
        QTest::newRow("route by name") << "Navigation.pushNamed('aboutPage')"
                                       << "aboutPage";
        QTest::newRow("search") << "Navigation.openSearch(4)"
                                << "searchPage";
        QTest::newRow("gallery") << "Navigation.openGallery([{url: 'https://a/1.png'}], 0)"
                                 << "PhotoViewGalleryScreenFadeRoute";
        QTest::newRow("breaking news") << "Navigation.push(Navigation.DiscoverBreakingNewsPage)"
                                       << "discoverBreakingNewsPageRouter";
        QTest::newRow("web route") << "Navigation.openWindowsWebView('https://a/', 'A')"
                                   << "WindowsWebViewPageRouter";
    }
    void featureRequestsShowPages()
    {
        QFETCH(QString, request);
        QFETCH(QString, route);
        NavFixture fx;
        QQmlComponent component(qmlEngine(fx.stackView()));
        // The request is spliced into `Component.onCompleted`, so it runs while the object is
        // being created. With "aboutPage" the source reads `Item { Component.onCompleted:
        // Navigation.pushNamed('aboutPage') }`.
        component.setData(
            ("import QtQuick\nimport App.common.widgets\nItem { Component.onCompleted: " + request + " }").toUtf8(),
            QUrl(QStringLiteral("qrc:/test/Asking.qml")));
        std::unique_ptr<QObject> asking(component.create());
        QVERIFY2(asking, qPrintable(component.errorString()));
        fx.settle();
        // Exactly one page above "/": a request that was handled twice would give 3.
        QCOMPARE(fx.navigator()->depth(), 2);
        QCOMPARE(fx.navigator()->topRoute()->name, route);
        if (route == QLatin1String("searchPage")) {
            // QML passes the source page as a plain number, and the route's argument must hold the
            // enum value with that number.
            QCOMPARE(fx.navigator()->topRoute()->arguments.value<TrackPage>(), TrackPage(4));
        }
    }

    // A sheet shown under a route name (as a view, as a list, or one of the comment sheets) reports
    // its page view as a page does; closing it reports the page it uncovers, the sheet under it
    // when there is one. A sheet without a name reports nothing either way.
    void namedSheetsReportPageViews_data()
    {
        // The second column decides how the sheet is opened and closed, since the kinds share no
        // common interface for it.
        QTest::addColumn<QString>("name");
        QTest::addColumn<SheetKind>("kind");
        QTest::addColumn<std::optional<TrackPage>>("page");
        const std::optional<TrackPage> none;
        QTest::newRow("platforms") << "hlfDialogSelectPlatform" << SheetKind::View
                                   << std::optional(TrackPage::hlfDialogCreTopicPlatform);
        QTest::newRow("link") << "hlfDialogCreTopicUrl" << SheetKind::View
                              << std::optional(TrackPage::hlfDialogCreTopicUrl);
        QTest::newRow("created") << "_createTopicDonePage" << SheetKind::View
                                 << std::optional(TrackPage::createTopicDone);
        QTest::newRow("add link") << "hlfDialogAddLink" << SheetKind::View << std::optional(TrackPage::addLink);
        QTest::newRow("delete") << "hlfDialogDeleteComment" << SheetKind::List
                                << std::optional(TrackPage::hlfDialogDeleteComment);
        QTest::newRow("media view") << "hlfDialogMediaView" << SheetKind::View << std::optional(TrackPage::mediaView);
        QTest::newRow("category") << "hlfDialogCreTopicClassification" << SheetKind::View
                                  << std::optional(TrackPage::hlfDialogCreTopicClassification);
        // Both comment sheets go by the list sheet's name.
        QTest::newRow("comment list") << "halfScreenCommentListPage" << SheetKind::CommentList
                                      << std::optional(TrackPage::hlfDialogAllComment);
        QTest::newRow("comment input") << "halfScreenCommentListPage" << SheetKind::CommentInput
                                       << std::optional(TrackPage::hlfDialogAllComment);
        QTest::newRow("named, no page of its own") << "bottomThemeModeDialog" << SheetKind::View << none;
        QTest::newRow("unnamed list") << "" << SheetKind::List << none;
    }
    void namedSheetsReportPageViews()
    {
        QFETCH(QString, name);
        QFETCH(SheetKind, kind);
        QFETCH(std::optional<TrackPage>, page);
        NavFixture fx;
        QVERIFY(fx.navigator()->pushNamed(QStringLiteral("settingPage")));
        fx.settle();
        QQmlComponent view(qmlEngine(fx.stackView()));
        view.setData("import QtQuick\nItem { width: 300; height: 200 }", QUrl());
        // A shown sheet is held by what closes it: the route of a half-screen sheet, the comment
        // list's view, the input sheet's state.
        const auto show = [&](const QString &routeName, SheetKind as) -> QPointer<QObject> {
            switch (as) {
            case SheetKind::List: {
                HalfScreenListOptions options;
                options.routeSettings = routeName;
                return HalfScreen::showHalfScreenList(fx.window(), {}, nullptr, options);
            }
            case SheetKind::View: {
                HalfScreenViewOptions options;
                options.routeSettings = routeName;
                return HalfScreen::showHalfScreenView(&view, fx.window(), options);
            }
            case SheetKind::CommentList:
                return showCommentListPage(fx.window(), 7);
            case SheetKind::CommentInput:
                return showCommentInputPage(CommentType::feed, fx.window(), std::nullopt, { .feedId = 7 });
            }
            return nullptr;
        };
        // Closes a sheet the way its kind is closed in use: a list is cancelled, a view is closed
        // with an empty result, and the two comment sheets are asked through their
        // `closeRequested` signal. The comment list's signal is invoked by name, as the sheet is
        // held here as a plain QObject.
        const auto close = [](QObject *sheet, SheetKind as) {
            switch (as) {
            case SheetKind::List:
                HalfScreen::instance()->cancel(qobject_cast<QZRouteResult *>(sheet));
                break;
            case SheetKind::View:
                HalfScreen::instance()->closeView(qobject_cast<QZRouteResult *>(sheet), QVariant());
                break;
            case SheetKind::CommentList:
                QVERIFY(QMetaObject::invokeMethod(sheet, "closeRequested"));
                break;
            case SheetKind::CommentInput:
                Q_EMIT qobject_cast<CommentHalfScreenBottomState *>(sheet)->closeRequested();
                break;
            }
        };
        // Gives the pages reported from a given position on. The checks take the position just
        // before closing, which leaves the earlier reports in place.
        const auto pagesSince = [this](qsizetype from) {
            QList<TrackPage> out;
            for (qsizetype i = from; i < rec.pages.size(); ++i) {
                out << rec.pages.at(i).page;
            }
            return out;
        };
        rec.clear();
        QPointer<QObject> sheet = show(name, kind);
        QVERIFY(sheet);
        // Compared without waiting: the page view must be there once the call that shows the sheet
        // has returned.
        QCOMPARE(pagesSince(0), page ? QList<TrackPage> { *page } : QList<TrackPage> {});
        const qsizetype shown = rec.pages.size();
        close(sheet, kind);
        // Silence cannot be waited for as a condition, so the unnamed sheet gets 100 ms to report
        // something before the list is checked.
        if (name.isEmpty()) {
            QTest::qWait(100);
            QVERIFY(rec.pages.isEmpty());
            return;
        }
        // Holds for the sheet that has a name but no page of its own as well: showing it reports
        // nothing, while closing it reports the settings page underneath.
        QTRY_COMPARE(pagesSince(shown), QList<TrackPage> { TrackPage::setPage });

        // Over another named sheet: closing the upper one reports the lower one, then the page.
        QPointer<QObject> lower = show(QStringLiteral("hlfDialogSelectPlatform"), SheetKind::View);
        sheet = show(name, kind);
        // Taken after both sheets are up, so the closing reports are counted from here whether or
        // not the upper sheet had a page view.
        const qsizetype both = rec.pages.size();
        close(sheet, kind);
        QTRY_COMPARE(pagesSince(both), QList<TrackPage> { TrackPage::hlfDialogCreTopicPlatform });
        close(lower, SheetKind::View);
        // Same starting position as the check before, so the list has grown by one: the lower
        // sheet's page first, then the settings page.
        QTRY_COMPARE(pagesSince(both), QList<TrackPage>({ TrackPage::hlfDialogCreTopicPlatform, TrackPage::setPage }));
    }

    // A topic just created replaces its form with its manager page: only the manager's page view
    // is reported, not one of the page under the form, which never shows on the way.
    void createdTopicReportsOnlyItsManager()
    {
        NavFixture fx;
        QVERIFY(fx.navigator()->pushNamed(QStringLiteral("CreateSubjectListPage")));
        QVERIFY(fx.navigator()->pushNamed(QStringLiteral("createTopicHomePage")));
        fx.settle();
        rec.clear();
        TopicManagerBean created;
        created.id = 41;
        // The `true` asks for the form to be replaced. The depth therefore stays at 3, made up of
        // "/", the list page and the manager.
        QVERIFY(Navigation::instance().openTopicManager(QVariant::fromValue(created), true));
        fx.settle();
        QCOMPARE(fx.navigator()->topRoute()->name, QStringLiteral("SubjectManagerPage"));
        QCOMPARE(fx.navigator()->depth(), 3);
        QCOMPARE(rec.log, QStringList({ "video:stop", "page:TrackPage.topicManagement" }));

        // Several pages popped at once report only the one that shows.
        rec.clear();
        fx.navigator()->popToRoot();
        fx.settle();
        // "/" has no page view here because no main tab is set, so the empty log shows that the
        // list page passed on the way down was not reported.
        QCOMPARE(rec.log, QStringList());
    }

    // A topic page asked for with a record goes up with the shell's own argument; the page's back
    // arrow (Navigation.back from the page) closes it, and back on the first page closes nothing.
    void topicPageAndBack()
    {
        NavFixture fx;
        TopicBeanData topic(5, QStringLiteral("t"));
        // The values are picked to be recognised in the argument: the first `true` must come out
        // as `autoShowComments` and "r9" as the refer id.
        Navigation::instance().openSubject(QVariant::fromValue(topic), true, false, -1, {}, QStringLiteral("r9"));
        fx.settle();
        QCOMPARE(fx.navigator()->topRoute()->name, QStringLiteral("SubjectDetailPageRouter"));
        const auto argument = fx.navigator()->topRoute()->arguments.value<SubjectPageArgument>();
        QCOMPARE(argument.topic.idValue(), qint64(5));
        QVERIFY(argument.autoShowComments);
        QCOMPARE(argument.referId, std::optional<QString>(QStringLiteral("r9")));
        QQuickItem *page = fx.navigator()->pageOf(QStringLiteral("SubjectDetailPageRouter"));
        QVERIFY(page);
        Navigation::instance().back(page);
        fx.settle();
        QCOMPARE(fx.navigator()->depth(), 1);
        // The same call from the first page must leave the stack as it is, so there is always a
        // page to show.
        Navigation::instance().back(fx.navigator()->pageOf(QStringLiteral("/")));
        fx.settle();
        QCOMPARE(fx.navigator()->depth(), 1);
    }

    // Without the shell connected a request opens nothing, breaks nothing and is logged; the login
    // sheet asked for then gives no sheet and a login awaited gives false.
    void withoutTheShellNothingOpens()
    {
        NavFixture fx;
        QZRouter::disconnectNavigationForTest();
        // The connection is shared by the whole process. The guard restores it even when a check
        // fails and returns early, since the tests after this one need it.
        auto reconnect = qScopeGuard([] { QZRouter::connectNavigation(); });
        const QRegularExpression logged(QStringLiteral("navigation: nothing opens .* \\(no navigator connected\\)"));
        // One registration swallows one message, so the five requests below need five. A request
        // that logged nothing would leave one over and fail the test.
        for (int i = 0; i < 5; ++i) {
            QTest::ignoreMessage(QtInfoMsg, logged);
        }
        Navigation::instance().push(Navigation::SettingPage);
        Navigation::instance().openSubject(QVariant::fromValue(TopicBeanData(5, QString())), false, true, 2);
        Navigation::instance().openFeed(QVariant::fromValue(feedWith(7, std::nullopt, std::nullopt)), 2);
        Navigation::instance().back(fx.navigator()->pageOf(QStringLiteral("/")));
        QVERIFY(!Navigation::instance().openTopicManager(QVariant::fromValue(TopicManagerBean()), false));
        fx.settle();
        QCOMPARE(fx.navigator()->depth(), 1);

        // No one to show the login sheet (this process never wired it).
        QTest::ignoreMessage(QtInfoMsg, logged);
        QVERIFY(!Navigation::instance().showLoginSheet(fx.window()));
        QTest::ignoreMessage(QtInfoMsg, logged);
        // Compared with an optional that holds false, so an empty optional, meaning no answer,
        // would not pass.
        QCOMPARE(TestSupport::awaitFor(Navigation::instance().login(fx.window())), std::optional<bool>(false));
    }

    // On the desktop an item with an address opens in the web window only and one without opens
    // the detail page, whichever list hands it over and whether a user is logged in or not: a
    // list's row (the live item), a copy of it, or a stored read-history row whose live item a list
    // made without the address (the recent reads, logged in, while the home feed holds the item).
    // The list's item decides: a stored row that knows an address (kept by an earlier version from
    // the detail answer) neither opens the window nor teaches the list's row.
    void itemOpensTheSameWayFromEveryList_data()
    {
        QTest::addColumn<QString>("handed");
        QTest::addColumn<bool>("address");
        QTest::addColumn<bool>("loggedIn");
        // Three ways of handing over, with and without address, logged in and out: 12 rows, named
        // for instance "copy, no address, logged in".
        for (const char *handed : { "row", "copy", "stored row" }) {
            for (const bool address : { true, false }) {
                for (const bool loggedIn : { false, true }) {
                    QTest::addRow(
                        "%s, %s, %s", handed, address ? "address" : "no address", loggedIn ? "logged in" : "logged out")
                        << QString::fromLatin1(handed) << address << loggedIn;
                }
            }
        }
    }
    void itemOpensTheSameWayFromEveryList()
    {
        QFETCH(QString, handed);
        QFETCH(bool, address);
        QFETCH(bool, loggedIn);
        NavFixture fx;
        loginForTest(loggedIn);
        // Logs out on every way out of the function, including a failed check, so the login does
        // not spill over into the next row.
        auto logOut = qScopeGuard([] { loginForTest(false); });
        QStringList opened;
        ShellHooks::openWebWindow = [&](QString, QString url) { opened << url; };
        ShellHooks::insertReadHistory = [](FeedBeanData) {};
        ShellHooks::markRead = [](qint64) {};
        HostPlatform::setCurrentForTest(HostPlatform::MacOS);
        // The live records are reached through a global accessor and may remember an item beyond
        // one row. A fresh id per row keeps an address learned in one row from deciding the next.
        static qint64 nextId = 8800;
        const qint64 id = ++nextId;
        const QString url = address ? QStringLiteral("https://m.lumozol.example/p/%1").arg(id) : QString();
        const bool stored = handed == QLatin1String("stored row");
        // Plays the list that holds the item. For a stored row the list does not know the address,
        // even in the rows where the stored copy does. The shared pointer keeps the live item
        // alive until the final checks.
        const QSharedPointer<LiveFeed> listed
            = LiveRecords::get().updateFeed(feedWith(id, stored ? QString() : url, 1));
        QVariant argument;
        if (handed == QLatin1String("row")) {
            // Passed as a plain QObject pointer, as a row is handed over from QML. The other two
            // forms pass the feed by value.
            argument = QVariant::fromValue<QObject *>(listed.data());
        } else if (handed == QLatin1String("copy")) {
            argument = QVariant::fromValue(listed->feed());
        } else {
            argument = QVariant::fromValue(feedWith(id, url, 1));
        }
        Navigation::instance().openFeed(argument, int(TrackPage::footPrint));
        fx.settle();
        // The window is expected only if the list's own item has the address. A stored row with an
        // address falls into the other branch, together with the items that have none.
        if (address && !stored) {
            QCOMPARE(opened.size(), 1);
            // Only the beginning is compared, which leaves room for anything appended to the
            // address when it is opened.
            QVERIFY2(opened[0].startsWith(url), qPrintable(opened[0]));
            QCOMPARE(fx.navigator()->depth(), 1);
            QCOMPARE(listed->feed().urlText(), url);
        } else {
            QCOMPARE(listed->feed().urlText(), QString()); // the list's row opens as before
            QVERIFY(opened.isEmpty());
            QCOMPARE(fx.navigator()->depth(), 2);
            QCOMPARE(fx.navigator()->topRoute()->name, QStringLiteral("detailPageRouter"));
        }
    }

    // Covers pages whose address comes from a hook. Until the hook is set, the call logs a
    // critical message and opens nothing; afterwards the id, if given, is appended to the address
    // as a last path part, so 42 gives ".../complaint/42".
    void fixedWebPages()
    {
        QStringList opened;
        ShellHooks::openWebWindow = [&](QString title, QString url) { opened << title + "|" + url; };
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("has no address source yet"));
        goComplaintPage(42);
        QVERIFY(opened.isEmpty());
        ShellHooks::complaintUrl = [] { return QStringLiteral("https://m.lumozol.example/complaint"); };
        ShellHooks::experienceUrl = [] { return QStringLiteral("https://m.lumozol.example/exp"); };
        goComplaintPage();
        goComplaintPage(42);
        goUserExperiencePage();
        QCOMPARE(opened,
            QStringList({ "投诉|https://m.lumozol.example/complaint", "投诉|https://m.lumozol.example/complaint/42",
                "优质主题征集计划|https://m.lumozol.example/exp" }));
        // Of the four calls made here just one click is reported, and there are no page views, as
        // these pages open in a window and not as routes.
        QCOMPARE(rec.log, QStringList({ "click:TrackClick.joinGroup" }));
    }
};

// Called from `main`, which adds up the results. `qExec` returns the number of failed tests, so 0
// means that this class passed.
int runNavigatorTests(int argc, char **argv)
{
    TestNavigator test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_navigator.moc"
