/*
 * Drives the search page end to end with mouse, wheel and key events, then checks the result
 * through visible items, view model state and the requests the fake server recorded. Before a test
 * or data row, init builds the server, points the hosts at its base URL and creates the window;
 * cleanup tears them down in the reverse order. A test may replace routes after init, then calls
 * openSearch, typeAndSubmit and, where needed, selectTab, in that order. Helpers look items up by
 * object name at the moment of use, because the page creates and hides them as it changes state.
 */
#include "common/event_bus/event_bus_util.h"
#include "common/theme/app_screen_media.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/exposure/exposure_view_sink.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/navigation/route_names.h"
#include "fake_backend.h"
#include "feature/discover/discover_track.h"
#include "feature/search/search_net_api.h"
#include "feature/search/search_page_state.h"
#include "nav_fixture.h"
#include "sample_backend.h"
#include "scene_harness.h"
#include "scene_items.h"
#include "shell/router/qz_navigator.h"
#include "source_folder.h"
#include "test_support.h"

#include <QDir>
#include <QQuickItem>
#include <QtTest>

// The search page as a user reaches it: pushed by the router on the real route table, typed into
// and submitted, against the sample back end (its routes, paging and fixtures). Screenshots land in
// <build>/tests/feature/search/search-shots/.
class TestSearchScreens : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Built from m_server's base URL and released before the server is deleted, so the redirected
    // hosts do not outlive what they point to.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    std::unique_ptr<SceneHarness> m_nav;
    QList<QPair<TrackView, QString>> m_views;
    QList<TrackManager::ViewArgs> m_viewArgs;

    static QString outDir() { return TestSupport::shotDir(QStringLiteral("search-shots")); }

    static QList<QQuickItem *> sceneItems(QQuickItem *root) { return TestSupport::sceneItems(root); }

    // isVisible() is the effective visibility: an item under a hidden parent is left out, but one
    // that is merely scrolled or paged out of the window still counts. Searches for names that
    // occur on several tabs should therefore start from the tab's own item.
    static QList<QQuickItem *> findAll(QQuickItem *root, const QString &name)
    {
        QList<QQuickItem *> out;
        for (QQuickItem *item : sceneItems(root)) {
            if (item->objectName() == name && item->isVisible()) {
                out << item;
            }
        }
        return out;
    }

    // Gives the first match in scene order, or null when nothing visible has the name. The
    // negative checks in the tests rely on that null.
    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        const QList<QQuickItem *> all = findAll(root, name);
        return all.isEmpty() ? nullptr : all.first();
    }

    // Status 2 is Loading in Qt Quick's image status enum (Null 0, Ready 1, Loading 2, Error 3).
    // An image that failed to load therefore counts as settled and does not hold up a screenshot.
    static bool imagesSettled(QQuickItem *root)
    {
        for (QQuickItem *item : sceneItems(root)) {
            // Network images stay hidden until they are ready, so hidden ones count too.
            if (item->inherits("QQuickImageBase") && item->property("status").toInt() == 2) {
                return false;
            }
        }
        return true;
    }

    // A negative x in `at` means the centre of the item; only x is examined. An item of 40 by 20
    // is clicked at (20, 10) by default. The click goes to the window at that scene point, so
    // whatever lies on top there receives it, as with a real mouse.
    void tap(QQuickItem *item, QPointF at = QPointF(-1, -1))
    {
        const QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
        QTest::mouseClick(m_nav->window(), Qt::LeftButton, {}, item->mapToScene(local).toPoint());
    }

    // The QTest macros return from this helper alone when they fail. The test is marked as failed,
    // but its caller carries on with the next statement; the same goes for the other helpers that
    // verify.
    void grab(const QString &name)
    {
        QQuickItem *page = searchPage();
        QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(page), 10000);
        // Loaded images may still need a frame to reach the screen, so the window gets a short
        // time to paint before it is grabbed.
        QTest::qWait(80);
        const QImage image = m_nav->window()->grabWindow();
        QVERIFY(image.save(outDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    QQuickItem *searchPage() const { return m_nav->navigator()->pageOf(QStringLiteral("searchPage")); }
    // Looked up afresh on each call, and null while the navigator has no search page. Callers that
    // keep a view model pointer from it depend on the page staying open.
    SearchPageState *pageState() const
    {
        return searchPage() ? qvariant_cast<SearchPageState *>(searchPage()->property("pageState")) : nullptr;
    }

    // Opens the page the way the discover tab does and waits for it to settle.
    void openSearch()
    {
        // The argument is the page the search was opened from, passed as a plain int.
        Navigation::instance().openSearch(int(TrackPage::discovery));
        m_nav->settle();
        QVERIFY(searchPage());
        QVERIFY(pageState());
    }

    void typeAndSubmit(const QString &text)
    {
        QQuickItem *field = find(searchPage(), QStringLiteral("searchField"));
        QVERIFY(field);
        // A tap on the result took the focus away; the user taps the field again.
        if (pageState()->viewModel()->showsResult() && !field->hasActiveFocus()) {
            tap(field);
        }
        // The Return key below goes to the window and reaches whichever item has the focus, so the
        // field must hold it first. On a freshly opened page no tap is made, and this waits for
        // the page to focus the field by itself.
        QTRY_VERIFY(field->hasActiveFocus());
        // Replaces the whole text, so a second search does not append to the first. It also gets
        // Chinese text in without an input method, which single key clicks could not do.
        field->setProperty("text", text);
        QTest::keyClick(m_nav->window(), Qt::Key_Return);
    }

    void selectTab(int index)
    {
        QQuickItem *result = find(searchPage(), QStringLiteral("searchResult"));
        QVERIFY(result);
        QQuickItem *bar = find(result, QStringLiteral("searchResultTabBar"));
        QVERIFY(bar);
        // The labels sit in one row; tap the wanted one by its position.
        QQuickItem *row = bar->childItems().first()->childItems().first();
        QQuickItem *label = nullptr;
        for (QQuickItem *child : row->childItems()) {
            // The isValid() test matters for tab 0: a child without an index property would
            // convert to 0 and pass for the first label.
            if (child->property("index").isValid() && child->property("index").toInt() == index) {
                label = child;
            }
        }
        QVERIFY(label);
        tap(label);
        QTRY_COMPARE(result->property("currentIndex").toInt(), index);
        QQuickItem *pager = find(result, QStringLiteral("searchResultPager"));
        // currentIndex can change before the slide is over, so this also waits for the page to
        // stand exactly in place: with a pager 500 wide, tab 2 rests at contentX 1000.
        QTRY_COMPARE(pager->property("contentItem").value<QQuickItem *>()->property("contentX").toReal(),
            index * pager->width());
    }

    // The index must be 0, 1 or 2, as the array is read unchecked. The result is null while that
    // tab's page is not built or not visible.
    QQuickItem *tabPage(int index) const
    {
        static const char *const names[] = { "resultCompositeWidget", "resultTopicWidget", "resultContentWidget" };
        return find(searchPage(), QString::fromLatin1(names[index]));
    }

    // The list of a tab page (its QZRefresh) and whether its footer says there is no more.
    static QQuickItem *listOf(QQuickItem *tab) { return tab->property("list").value<QQuickItem *>(); }
    static bool footerSaysNoMore(QQuickItem *tab)
    {
        QQuickItem *footer = listOf(tab)->property("footer").value<QQuickItem *>();
        return footer->property("linkNotifier").value<QObject *>()->property("noMore").toBool();
    }
    // The scroll offset of the list in pixels, read from its engine; 0 is the top.
    static double scrolled(QQuickItem *tab)
    {
        return listOf(tab)->property("engine").value<QObject *>()->property("pixels").toDouble();
    }

    // Wheel notches over the tab's list (as a mouse wheel: 120 a notch) until `done` holds.
    bool wheelUntil(QQuickItem *tab, const std::function<bool()> &done)
    {
        QQuickItem *list = listOf(tab);
        const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        // The condition is tested before a notch is sent, so nothing scrolls if it already holds.
        // The limit of 200 notches, at least 3.2 seconds of waiting, turns a condition that never
        // comes true into a false result instead of an endless loop.
        for (int notch = 0; notch < 200 && !done(); ++notch) {
            m_nav->wheel(at, QPoint(0, -120));
            QTest::qWait(16);
        }
        return done();
    }

    // Filtering by query keeps the requests of earlier searches in the same test out of the count.
    // With "拿铁" searched first, the list for "咖啡" still starts at that query's first page.
    QList<FakeBackend::Received> feedRequests(const QString &query) const
    {
        QList<FakeBackend::Received> out;
        for (const FakeBackend::Received &r : m_server->requestsTo(QString::fromLatin1(SearchNetApi::kFeedPath))) {
            if (r.queryValue(QStringLiteral("q")) == query) {
                out << r;
            }
        }
        return out;
    }

private Q_SLOTS:
    // Runs once before all tests, since init already removes a stored key through SpUtils.
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    // Runs before each test function and again for each data row, so no row sees the history,
    // routes or recorded requests of the one before.
    void init()
    {
        SpUtils::remove(QString::fromLatin1(SearchViewModel::kSearchHistoryKey));
        loginForTest(false);
        m_server = new FakeBackend;
        // The sample routes go in first, so a test that needs other answers can route the same
        // path again before it searches.
        installSampleBackend(*m_server, SourceFolder::sampleFixtures());
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        // The client's window at its smallest.
        m_nav = std::make_unique<SceneHarness>(QSize(500, 700));
        m_views.clear();
        m_viewArgs.clear();
        // The callback captures this test object and appends to its lists, which is why cleanup
        // replaces it before the scene is taken down.
        ExposureViewSink::setForTest([this](TrackView view, QString content, TrackManager::ViewArgs args) {
            m_views.append({ view, content });
            m_viewArgs.append(args);
        });
        DiscoverTrack::setForTest({ [](TrackPage) {}, [](TrackClick, TrackManager::ClickArgs) {} });
    }

    void cleanup()
    {
        DiscoverTrack::setForTest({});
        ExposureViewSink::setForTest({});
        // The scene goes first, while the hosts and the server its pages talk to still exist; then
        // the hosts, then the server.
        m_nav.reset();
        m_hosts.reset();
        delete m_server;
        // The theme is global state, so a dark row would otherwise carry over into the next test.
        AppScreenMedia::setTheme(Brightness::light);
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Route → typed query → the three tabs from the fixtures, and the history afterwards.
    void screenshots()
    {
        QFETCH(bool, dark);
        // Set before the page is opened, so that it is built in the theme under test.
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        openSearch();
        QVERIFY(!find(searchPage(), QStringLiteral("searchHistoryTitle")));
        typeAndSubmit(QStringLiteral("咖啡"));
        QTRY_COMPARE(pageState()->viewModel()->pageStyle(), SearchPageStyle::result);
        const auto topicRequests = m_server->requestsTo(QString::fromLatin1(SearchNetApi::kTopicPath));
        // One submit must cause exactly one topic request, even though both the composite and the
        // topic tab show topics.
        QCOMPARE(topicRequests.size(), 1);
        QCOMPARE(topicRequests[0].queryValue("q"), QStringLiteral("咖啡"));

        // The composite: three of the six topics, "查看更多", then the contents.
        QTRY_VERIFY(find(searchPage(), QStringLiteral("resultCompositeWidget")));
        QQuickItem *composite = find(searchPage(), QStringLiteral("resultCompositeWidget"));
        QTRY_COMPARE(findAll(composite, QStringLiteral("searchTopicCell")).size(), 3);
        QVERIFY(find(composite, QStringLiteral("searchMoreTopics")));
        QTRY_VERIFY(!findAll(composite, QStringLiteral("searchFeedCell")).isEmpty());
        QList<QQuickItem *> events = findAll(composite, QStringLiteral("searchTopicEventTag"));
        QCOMPARE(events.size(), 1);
        grab(QStringLiteral("search-composite-") + theme);

        selectTab(1);
        grab(QStringLiteral("search-topics-") + theme);
        selectTab(2);
        grab(QStringLiteral("search-contents-") + theme);

        // Emptying the field returns to the history, which now holds the query.
        QQuickItem *clear = find(searchPage(), QStringLiteral("searchClear"));
        QVERIFY(clear);
        tap(clear);
        QTRY_COMPARE(pageState()->viewModel()->pageStyle(), SearchPageStyle::history);
        QTRY_VERIFY(find(searchPage(), QStringLiteral("searchHistoryTitle")));
        // A single chip also shows that switching tabs did not record the query again.
        QCOMPARE(findAll(searchPage(), QStringLiteral("searchHistoryChip")).size(), 1);
        grab(QStringLiteral("search-history-") + theme);
    }

    // "查看更多" switches to the topic tab, which lists every topic.
    void moreTopicsOpensTheTopicTab()
    {
        openSearch();
        typeAndSubmit(QStringLiteral("咖啡"));
        QTRY_VERIFY(find(searchPage(), QStringLiteral("searchMoreTopics")));
        tap(find(searchPage(), QStringLiteral("searchMoreTopics")));
        QQuickItem *result = find(searchPage(), QStringLiteral("searchResult"));
        QTRY_COMPARE(result->property("currentIndex").toInt(), 1);
        QQuickItem *topicTab = find(result, QStringLiteral("resultTopicWidget"));
        QVERIFY(topicTab);
        // The composite showed three of these six cells. Searching inside topicTab keeps the
        // composite's cells out of the count.
        QTRY_COMPARE(findAll(topicTab, QStringLiteral("searchTopicCell")).size(), 6);
    }

    // A sideways wheel over the results turns their pages and leaves them standing on one: a notch
    // a page, and a trackpad's third of a page back.
    void sidewaysWheelTurnsTheResultPages()
    {
        openSearch();
        typeAndSubmit(QStringLiteral("咖啡"));
        QTRY_VERIFY(find(searchPage(), QStringLiteral("resultCompositeWidget")));
        QQuickItem *result = find(searchPage(), QStringLiteral("searchResult"));
        QQuickItem *pager = find(result, QStringLiteral("searchResultPager"));
        QVERIFY(pager);
        auto *list = pager->property("contentItem").value<QQuickItem *>();
        // The results laid out and the first refresh over.
        QTRY_VERIFY(
            !findAll(find(searchPage(), QStringLiteral("resultCompositeWidget")), QStringLiteral("searchFeedCell"))
                 .isEmpty());
        QTest::qWait(500);
        const QPointF at = pager->mapToScene(QPointF(pager->width() / 2, pager->height() / 2));
        // Angles are in the wheel's usual unit, 120 a notch. A non-zero pixel delta makes the
        // event look like a trackpad's, with a ScrollUpdate phase; zero makes it a plain mouse
        // wheel, which has no phase.
        const auto sideways = [&](int angle, int pixels) {
            m_nav->wheel(at, QPoint(angle, 0), QPoint(pixels, 0), pixels ? Qt::ScrollUpdate : Qt::NoScrollPhase);
        };
        sideways(-120, 0);
        // The second notch follows after 60 ms without waiting for the first page to come to rest,
        // and both must still count: the index goes from 0 to 2.
        QTest::qWait(60);
        sideways(-120, 0);
        QTRY_COMPARE(result->property("currentIndex").toInt(), 2);
        QTRY_COMPARE(list->property("contentX").toReal(), 2 * pager->width());
        QTest::qWait(400);
        // Rounding down and adding one makes five steps come to just over a third of the width. At
        // 500 wide a step is 33 + 1 = 34, and five give 170 against 166.7. No end phase is sent,
        // so the pager has to settle on page 1 without one.
        const int step = int(pager->width() / 15) + 1;
        for (int i = 0; i < 5; ++i) {
            sideways(step, step);
            QTest::qWait(16);
        }
        QTRY_COMPARE(result->property("currentIndex").toInt(), 1);
        QTRY_COMPARE(list->property("contentX").toReal(), pager->width());
        QTest::qWait(400);
        // Checked once more after a pause and without retrying, so a page that arrives and then
        // drifts off again fails.
        QCOMPARE(list->property("contentX").toReal(), pager->width());
    }

    // A chip fills the field and searches; a tap on the title row clears the history.
    void historyChipsAndClearing()
    {
        // Stored before the page opens, so that both chips are there from the start. The last chip
        // is "咖啡", the older entry.
        SpUtils::setStringList(QString::fromLatin1(SearchViewModel::kSearchHistoryKey), { "拿铁", "咖啡" });
        openSearch();
        QTRY_COMPARE(findAll(searchPage(), QStringLiteral("searchHistoryChip")).size(), 2);
        QQuickItem *chip = findAll(searchPage(), QStringLiteral("searchHistoryChip")).last();
        tap(chip);
        QTRY_COMPARE(pageState()->viewModel()->pageStyle(), SearchPageStyle::result);
        QCOMPARE(
            find(searchPage(), QStringLiteral("searchField"))->property("text").toString(), QStringLiteral("咖啡"));
        // Searching from a chip moves its query to the front and adds no duplicate: 拿铁, 咖啡 becomes
        // 咖啡, 拿铁.
        QCOMPARE(SpUtils::getStringList(QString::fromLatin1(SearchViewModel::kSearchHistoryKey)),
            std::optional<QStringList>(QStringList { "咖啡", "拿铁" }));
        tap(find(searchPage(), QStringLiteral("searchClear")));
        QTRY_VERIFY(find(searchPage(), QStringLiteral("searchHistoryTitle")));
        // Tapped near the top left corner instead of the centre, to show that the row itself takes
        // the tap.
        tap(find(searchPage(), QStringLiteral("searchHistoryTitle")), QPointF(10, 10));
        QTRY_VERIFY(!find(searchPage(), QStringLiteral("searchHistoryTitle")));
        QVERIFY(findAll(searchPage(), QStringLiteral("searchHistoryChip")).isEmpty());
    }

    // Back from a result's page, ⊗ empties the field and gives it the focus: what is typed next
    // goes into it.
    void clearFocusesTheFieldAfterAnotherPage()
    {
        openSearch();
        typeAndSubmit(QStringLiteral("咖啡"));
        QQuickItem *composite = nullptr;
        QTRY_VERIFY((composite = find(searchPage(), QStringLiteral("resultCompositeWidget"))) != nullptr);
        QTRY_VERIFY(!findAll(composite, QStringLiteral("searchTopicCell")).isEmpty());
        tap(findAll(composite, QStringLiteral("searchTopicCell")).first());
        QTRY_VERIFY(m_nav->navigator()->pageOf(QString::fromLatin1(RouteNames::subjectDetailPage)));
        m_nav->settle();
        m_nav->navigator()->pop();
        m_nav->settle();
        QTRY_VERIFY(!m_nav->navigator()->pageOf(QString::fromLatin1(RouteNames::subjectDetailPage)));
        QQuickItem *field = find(searchPage(), QStringLiteral("searchField"));
        QVERIFY(field);
        // Without the focus being absent here, finding it after the tap on the clear button would
        // prove nothing.
        QVERIFY(!field->hasActiveFocus());

        tap(find(searchPage(), QStringLiteral("searchClear")));
        QTRY_COMPARE(pageState()->viewModel()->pageStyle(), SearchPageStyle::history);
        QTRY_VERIFY(field->hasActiveFocus());
        // Iterating a QByteArray visits the five letters; a plain string literal would add its
        // terminating zero. The keys go to the window, so the exact match below needs both the
        // focus and an emptied field.
        for (const char key : QByteArrayLiteral("latte")) {
            QTest::keyClick(m_nav->window(), key);
        }
        QCOMPARE(field->property("text").toString(), QStringLiteral("latte"));
    }

    void emptyAndFailedResults_data()
    {
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("dark");
        QTest::newRow("nothing found light") << false << false;
        QTest::newRow("nothing found dark") << false << true;
        QTest::newRow("no network light") << true << false;
    }
    // Nothing found: the cut query and the create-topic button; a failure: the retry blank.
    void emptyAndFailedResults()
    {
        QFETCH(bool, failed);
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        const QByteArray empty = R"({"data":[],"has_more":false})";
        // Replaces the sample answers for both paths before the page is opened, so the first
        // search already meets an empty list or a 502.
        m_server->route("GET", QString::fromLatin1(SearchNetApi::kTopicPath),
            failed ? FakeBackend::Reply::json("{}", 502) : FakeBackend::Reply::envelope(empty));
        m_server->route("GET", QString::fromLatin1(SearchNetApi::kFeedPath),
            failed ? FakeBackend::Reply::json("{}", 502) : FakeBackend::Reply::envelope(empty));
        openSearch();
        typeAndSubmit(QStringLiteral("手冲咖啡器具"));
        QTRY_COMPARE(pageState()->viewModel()->pageStyle(), SearchPageStyle::result);
        if (failed) {
            QTRY_VERIFY(find(searchPage(), QStringLiteral("searchNoNetwork")));
            // The name is fixed because the data has a failing row in the light theme only.
            grab(QStringLiteral("search-failed-light"));
            return;
        }
        QTRY_VERIFY(find(searchPage(), QStringLiteral("searchBlank")));
        // The query has six characters; the first five are kept and three dots follow.
        QCOMPARE(find(searchPage(), QStringLiteral("searchBlankQuery"))->property("text").toString(),
            QStringLiteral("手冲咖啡器..."));
        QCOMPARE(find(searchPage(), QStringLiteral("searchBlankKind"))->property("text").toString(),
            QStringLiteral("\"相关主题"));
        grab(QStringLiteral("search-empty-") + (dark ? "dark" : "light"));
        selectTab(2);
        QQuickItem *content = find(searchPage(), QStringLiteral("resultContentWidget"));
        QTRY_COMPARE(find(content, QStringLiteral("searchBlankKind"))->property("text").toString(),
            QStringLiteral("\"相关内容"));
    }

    // Tabs 0 and 2 both list the contents held by the content view model, so the same counts apply
    // to either row.
    void secondSearchPagesAgain_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("综合") << 0;
        QTest::newRow("内容") << 2;
    }
    // A tab whose first result ended with no more pages does not keep that state for the next
    // search typed over it: the new result's second page loads at its end, and a later search
    // starts the tab over at its top.
    void secondSearchPagesAgain()
    {
        QFETCH(int, tab);
        openSearch();
        ResultContentViewModel *contents = pageState()->contentViewModel();
        typeAndSubmit(QStringLiteral("拿铁"));
        QTRY_COMPARE(pageState()->viewModel()->pageStyle(), SearchPageStyle::result);
        if (tab != 0) {
            selectTab(tab);
        }
        QQuickItem *page = tabPage(tab);
        QVERIFY(page);
        QCOMPARE(contents->feedCount(), 8);
        QVERIFY(!contents->hasMore());
        QTRY_VERIFY(footerSaysNoMore(page));

        typeAndSubmit(QStringLiteral("咖啡"));
        // The page style is already "result" from the first search and cannot tell that the second
        // has begun. Waiting for the new query first keeps the old eight rows from being taken for
        // the answer.
        QTRY_COMPARE(contents->query(), QStringLiteral("咖啡"));
        QTRY_VERIFY(!pageState()->viewModel()->isLoading());
        QCOMPARE(contents->feedCount(), 20);
        QVERIFY(contents->hasMore());
        QTRY_VERIFY(!footerSaysNoMore(page));

        // The first request came with the submit, so a second one for this query means that
        // reaching the end loaded the next page. Its offset of 20 is the number of rows already
        // held, and 19 more make 39.
        QVERIFY(wheelUntil(page, [&] { return feedRequests(QStringLiteral("咖啡")).size() == 2; }));
        QCOMPARE(feedRequests(QStringLiteral("咖啡")).last().queryValue("offset"), QStringLiteral("20"));
        QTRY_COMPARE(contents->feedCount(), 39);
        QVERIFY(!contents->hasMore());
        // The rows of the second page are there to scroll to, down to the no-more line.
        const auto lastRowShown = [&] {
            const QList<QQuickItem *> cells = findAll(page, QStringLiteral("searchFeedCell"));
            return std::any_of(
                cells.begin(), cells.end(), [](QQuickItem *cell) { return cell->property("isLast").toBool(); });
        };
        QVERIFY(wheelUntil(page, [&] { return lastRowShown() && find(page, QStringLiteral("noMoreLine")); }));
        QVERIFY(footerSaysNoMore(page));
        // Makes sure the list really is away from the top, so that the offset of 0 after the next
        // search shows a reset.
        QVERIFY(scrolled(page) > 0);

        typeAndSubmit(QStringLiteral("拿铁"));
        QTRY_COMPARE(contents->query(), QStringLiteral("拿铁"));
        QTRY_COMPARE(contents->feedCount(), 8);
        QTRY_COMPARE(scrolled(page), 0.0);
        QTRY_VERIFY(footerSaysNoMore(page));
    }

    void compositeRetryEndsWithTheButton_data()
    {
        QTest::addColumn<bool>("topicLast");
        QTest::newRow("topic answer last") << true;
        QTest::newRow("content answer last") << false;
    }
    // The "综合" tab's retry over two failing loads ends with the no-network view and its button,
    // whichever answer comes last.
    void compositeRetryEndsWithTheButton()
    {
        QFETCH(bool, topicLast);
        const QString topicPath = QString::fromLatin1(SearchNetApi::kTopicPath);
        const QString feedPath = QString::fromLatin1(SearchNetApi::kFeedPath);
        m_server->route("GET", topicPath, FakeBackend::Reply::json("{}", 502));
        m_server->route("GET", feedPath, FakeBackend::Reply::json("{}", 502));
        openSearch();
        typeAndSubmit(QStringLiteral("咖啡"));
        QTRY_COMPARE(pageState()->viewModel()->pageStyle(), SearchPageStyle::result);
        QQuickItem *composite = tabPage(0);
        QTRY_VERIFY(find(composite, QStringLiteral("searchNoNetwork")));
        QTRY_VERIFY(find(composite, QStringLiteral("blankButton")));

        // The second failure waits until the first has been handled by the client.
        SearchResultViewModelBase *first = topicLast
            ? static_cast<SearchResultViewModelBase *>(pageState()->contentViewModel())
            : pageState()->topicViewModel();
        // The server keeps the condition below and may evaluate it after the page is gone. The
        // QPointer then reads as null and the reply is let go instead of being held for good.
        QPointer<SearchResultViewModelBase> firstVm(first);
        FakeBackend::Reply late = FakeBackend::Reply::json("{}", 502);
        late.heldUntil = [firstVm] { return !firstVm || !firstVm->isLoading(); };
        // Only the answer meant to come last is replaced; the other path keeps its immediate 502.
        // With topicLast set, the topic answer waits until the content view model has stopped
        // loading.
        m_server->route("GET", topicLast ? topicPath : feedPath, late);
        // Counted before the tap, as the first search has already asked both paths. The retry must
        // then add exactly one request to each.
        const qsizetype topicsAsked = m_server->requestsTo(topicPath).size();
        const qsizetype feedsAsked = m_server->requestsTo(feedPath).size();

        tap(find(composite, QStringLiteral("blankButton")));
        QTRY_VERIFY(find(composite, QStringLiteral("blankLoading")));
        QTRY_COMPARE(m_server->requestsTo(topicPath).size(), topicsAsked + 1);
        QTRY_COMPARE(m_server->requestsTo(feedPath).size(), feedsAsked + 1);
        // Both loads must be over before the final state is judged, since the view could still
        // change when the second failure arrives.
        QTRY_VERIFY(!pageState()->topicViewModel()->isLoading() && !pageState()->contentViewModel()->isLoading());
        QTRY_VERIFY(find(composite, QStringLiteral("blankButton")));
        QVERIFY(!find(composite, QStringLiteral("blankLoading")));
    }

    // Subscribing while logged out asks for the login sheet and shows no spinner.
    void subscribeLoggedOut()
    {
        // Created before the tap so that it is there to record the login request the tap causes.
        LoginAsks asked;
        openSearch();
        typeAndSubmit(QStringLiteral("咖啡"));
        // The composite tab's button: the topic tab's list beside it (off screen) has the same
        // buttons and may be built first.
        const auto compositeButton = [this]() -> QQuickItem * {
            QQuickItem *composite = find(searchPage(), QStringLiteral("resultCompositeWidget"));
            return composite ? find(composite, QStringLiteral("searchTopicSubscribe")) : nullptr;
        };
        QTRY_VERIFY(compositeButton());
        tap(compositeButton());
        QTRY_COMPARE(asked.size(), 1);
        QVERIFY(asked[0].options.isFromSubscribeBtn);
        QCOMPARE(asked[0].options.eventPage, TrackPage::searchResult);
        // No spinner took a button's place.
        QCOMPARE(
            findAll(find(searchPage(), QStringLiteral("resultCompositeWidget")), QStringLiteral("searchTopicSubscribe"))
                .size(),
            3);
    }
};

// Provides main() with the application object and runs the private slots as tests. The moc output
// is included after it because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_MAIN(TestSearchScreens)
#include "tst_search_screens.moc"
