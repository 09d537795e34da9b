// The topic page's two feed lists (an interest topic's feed, an event topic's timeline) over live
// records, against the loopback back end: a row opened and changed in the detail page redraws
// without a reset, pages insert rows, the models pass the item-model checks, and an id above 2^53
// keeps every digit from the row to the detail request.
#include "common/event_bus/collection_event.h"
#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "common/network_state/network_utils.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "fake_backend.h"
#include "feature/comment/comment_hooks.h"
#include "feature/comment/comment_widget_state.h"
#include "feature/detail/detail_content_state.h"
#include "feature/detail/feed_detail_page_state.h"
#include "feature/subject/event/subject_detail_event_list_vm.h"
#include "feature/subject/subject_detail_list_vm.h"
#include "feature/subject/subject_detail_page_state.h"
#include "feature/subject/subject_feed_rows.h"
#include "nav_fixture.h"
#include "opened_detail.h"
#include "subject_tests.h"
#include "test_support.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {
// kMerge answers only the first load of a timeline. The first page of a topic feed, and the
// further pages and refreshes of both lists, come from kFeeds.
const QString kFeeds = QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list");
const QString kMerge = QStringLiteral("/tarvo/aggr/incidentTopic/v1/detail");
const QString kFeedDetail = QStringLiteral("/tarvo/aggr/feed/v1/detail");
constexpr qint64 kBigId = 9007199254740993; // 2^53 + 1: a JavaScript number makes it ...992

// The counts are starting points for the tests: 1 like, 3 favourites and 5 reads become 2, 4 and 6
// after one action each. arg() replaces both places of %1 with the id, so the title carries it as
// well, and writes the number in full decimal digits.
QByteArray item(qint64 id, qint64 topicId)
{
    return QStringLiteral(
        R"({"id":%1,"title":"第%1条","zols":1,"collectedNum":3,"isCollected":false,)"
        R"("readCount":5,"read_count":5,"render_styles":[4],"topic":{"id":%2,"is_subscribed":false}})")
        .arg(id)
        .arg(topicId)
        .toUtf8();
}

// The ids are listed in the order the rows should have, and an empty list gives an empty data
// array. The cursor is what the next page request has to send back.
QByteArray pageJson(QList<qint64> ids, qint64 topicId, bool hasMore, const char *cursor)
{
    QByteArray items;
    for (qint64 id : ids) {
        // The comma depends on whether anything was added before this item, so the first one gets
        // none.
        items += (items.isEmpty() ? "" : ",") + item(id, topicId);
    }
    return QByteArray("{\"data\":[") + items + "],\"cursor\":\"" + cursor
        + "\",\"hasMore\":" + (hasMore ? "true" : "false") + "}";
}

// The row's item as the list hands it to its cell.
FeedBeanData shownAt(QAbstractItemModel &model, int row)
{
    // Finds the role by its name, as a QML delegate does, and returns a copy of the item. The copy
    // does not follow later changes, so the tests call this again after each one.
    const QHash<int, QByteArray> roles = model.roleNames();
    return model.data(model.index(row, 0), roles.key("feed")).value<FeedBeanData>();
}
} // namespace

// Each data row gets its own server and page. A test sets the routes, opens a page with
// openPage(), waits for the rows, and then acts through Page or through the detail page from
// openTapped(), checking what the list model reports to a view.
class TestSubjectLiveRows : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_server;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    // Passed as the context to the page state and the lists; it lives as long as the test object
    // and so outlasts every page.
    QObject m_context;

    // The topic page of topic `topicId` with its list, as the page starts them.
    struct Page {
        // Declared first and so destroyed last: the list below is given a raw pointer to it and
        // must go before it.
        std::unique_ptr<SubjectDetailPageState> state = std::make_unique<SubjectDetailPageState>();
        // Exactly one of the two lists is set, by openPage(). The accessors below test this one
        // and otherwise use the timeline without a check, so a Page with neither must not be used.
        std::unique_ptr<SubjectDetailListVM> interest;
        std::unique_ptr<SubjectDetailEventListVM> timeline;

        // The feed rows alone, numbered from 0; listRows() is the model the view sees, with the
        // leading rows in front.
        SubjectFeedListModel *rows() const { return interest ? interest->rows() : timeline->rows(); }
        SubjectListRows *listRows() const { return interest ? interest->listRows() : timeline->listRows(); }
        // The number of rows before the first feed: 1 for a topic feed, 2 for a timeline. Feed row
        // 1 is therefore view row 2 in the one and 3 in the other.
        int leading() const { return interest ? 1 : 2; }
        void tap(int row) { interest ? interest->tapFeed(row) : timeline->tapFeed(row); }
        void loadMore() { interest ? interest->startLoadMore() : timeline->startLoadMore(); }
        void refresh() { interest ? interest->startRefresh() : timeline->startRefresh(); }
    };

    // The kind in the answer has to match the one openPage() gives the brief topic: 1 for an
    // event, 0 for an interest topic.
    void routeTopic(qint64 topicId, bool event)
    {
        m_server->route("GET", QStringLiteral("/tarvo/api/v1/topics/%1/").arg(topicId),
            FakeBackend::Reply::envelope(QStringLiteral(R"({"id":%1,"title":"话题","kind":%2,"status":0,)"
                                                        R"("is_subscribed":false,"subscribeCount":10})")
                                             .arg(topicId)
                                             .arg(event ? 1 : 0)
                                             .toUtf8()));
    }

    // Gives both lists the same feed page, but a timeline finds it under feedList in a merged
    // answer. The comment list beside it is empty and has its own cursor, m1, so a request that
    // took the wrong cursor would show up in pagingUnderModelTester().
    void routeFirstPage(bool event, const QByteArray &first)
    {
        if (event) {
            m_server->route("GET", kMerge,
                FakeBackend::Reply::envelope("{\"feedList\":" + first
                    + ",\"topicCommentList\":{\"cursor\":\"m1\",\"hasMore\":false,\"commentList\":[]}}"));
        } else {
            m_server->route("GET", kFeeds, FakeBackend::Reply::envelope(first));
        }
    }

    // The routes must be set before this is called, because starting the page sends requests. The
    // rows are not there yet when it returns; callers wait for the row count first.
    std::unique_ptr<Page> openPage(qint64 topicId, bool event)
    {
        auto page = std::make_unique<Page>();
        TopicBeanData brief(topicId, QStringLiteral("话题"), QStringLiteral("简介"));
        brief.kind = event ? 1 : 0;
        page->state->setTopic(brief);
        if (event) {
            page->timeline = std::make_unique<SubjectDetailEventListVM>();
            page->timeline->setPageState(page->state.get());
            page->timeline->setContext(&m_context);
        } else {
            page->interest = std::make_unique<SubjectDetailListVM>();
            page->interest->setPageState(page->state.get());
            page->interest->setContext(&m_context);
        }
        // Started last, when the topic is set and the list is already attached to the state, so
        // the list misses nothing that the start brings about.
        page->state->start(&m_context);
        return page;
    }

    // What the router does with a tapped row: the detail page holds what the list handed over.
    using Detail = TestSupport::OpenedDetail;
    // The signal has to come during tap() itself: the spy is read on the next line and is gone at
    // the end of the block. If nothing was emitted, first() would be called on an empty list, so
    // the row must exist. The two branches differ only in the class that declares the signal.
    std::unique_ptr<Detail> openTapped(Page &page, int row)
    {
        QVariant handed;
        if (page.interest) {
            QSignalSpy opened(page.interest.get(), &SubjectDetailListVM::openFeedRequested);
            page.tap(row);
            handed = opened.first().first();
        } else {
            QSignalSpy opened(page.timeline.get(), &SubjectDetailEventListVM::openFeedRequested);
            page.tap(row);
            handed = opened.first().first();
        }
        return std::make_unique<Detail>(handed, QStringLiteral("r-subject"));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    // Runs before each data row. The new server starts with no routes and no recorded requests, so
    // the request counts in a test cover that row alone.
    void init()
    {
        loginForTest(true);
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        QZToastUtils::resetForTest();
        QZToastUtils::setClockForTest([] { return qint64(0); }, [](int, std::function<void()>) {});
        m_server = std::make_unique<FakeBackend>();
        QVERIFY(m_server->start());
        m_server->setUnsignedPathPrefixes({ QStringLiteral("/tarvo-pingback/") });
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        m_server->route("POST", QStringLiteral("/tarvo/api/v1/feed/view/"), FakeBackend::Reply::envelope("null"));
        // Favouriting succeeds here without a request to the server, so the favourite rows test
        // only how the change reaches the list. cleanup() puts the hook back.
        CommentHooks::addCollection = [](qint64) -> QCoro::Task<bool> { co_return true; };
    }

    // The hosts are released before the server they point to, and the hooks and the login are put
    // back so that later test classes do not inherit them.
    void cleanup()
    {
        CommentHooks::reset();
        m_hosts.reset();
        m_server.reset();
        loginForTest(false);
    }

    // Opened from either list and changed in the detail page: the row shows the change at once,
    // through dataChanged for that row only; nothing resets the list.
    void detailChangesShowOnTheRow_data()
    {
        QTest::addColumn<bool>("event");
        QTest::addColumn<QString>("change");
        // Two lists times three changes make six rows, each named after its list and its change.
        for (const bool event : { false, true }) {
            const char *list = event ? "timeline" : "topic feed";
            for (const char *change : { "read", "like", "favourite" }) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(list), QLatin1String(change))))
                    << event << QString::fromLatin1(change);
            }
        }
    }
    void detailChangesShowOnTheRow()
    {
        QFETCH(bool, event);
        QFETCH(QString, change);
        const qint64 topicId = event ? 77 : 42;
        routeTopic(topicId, event);
        routeFirstPage(event, pageJson({ 501, 502, 503 }, topicId, false, "c1"));
        // The detail answer still says 5 reads and no like or favourite, as the list did. That is
        // what makes the later check useful, that the answer does not undo the read from the tap.
        m_server->route("GET", kFeedDetail, FakeBackend::Reply::envelope(item(502, topicId)));
        auto page = openPage(topicId, event);
        QTRY_COMPARE(page->rows()->count(), 3);
        QAbstractItemModelTester tester(page->listRows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy redrawn(page->listRows(), &QAbstractItemModel::dataChanged);
        QSignalSpy resets(page->listRows(), &QAbstractItemModel::modelReset);
        // The middle one of the three items, 502. It has neighbours on both sides, so a change
        // reported for the wrong row would be seen.
        const int row = 1;
        const int viewRow = page->leading() + row;

        auto detail = openTapped(*page, row);
        // Compares the objects, not their values: the detail page and the row share one live
        // record. That is why a change made in the detail page shows in the list with nothing
        // copied back.
        QCOMPARE(detail->page.liveFeed(), page->rows()->at<LiveFeed>(row).data());
        QVERIFY(shownAt(*page->listRows(), viewRow).isLocalReadValue());
        // 5 + 1 = 6, before the detail answer has arrived.
        QCOMPARE(*shownAt(*page->listRows(), viewRow).readCount(), 6); // the tap counts the read
        QTRY_VERIFY(detail->content.detailApplied());
        QVERIFY(shownAt(*page->listRows(), viewRow).isLocalReadValue()); // the answer keeps the read
        // Drops the signals of the tap and of the detail answer, so that the checks below see only
        // those of the like or the favourite.
        redrawn.clear();
        if (change == QLatin1String("like")) {
            detail->bar.zolAdd();
            QCOMPARE(shownAt(*page->listRows(), viewRow).zolsValue(), 2);
        } else if (change == QLatin1String("favourite")) {
            detail->bar.collect(nullptr);
            QTRY_VERIFY(shownAt(*page->listRows(), viewRow).isCollectedValue());
            // Gives a late second update the chance to arrive before the count is read: 3 + 1 = 4,
            // where a favourite counted twice would be 5.
            TestSupport::spin(20);
            QCOMPARE(*shownAt(*page->listRows(), viewRow).collectedNum(), 4);
        }
        // In the read case nothing more happens after the spy was cleared, so an empty list of
        // signals is fine there.
        if (change != QLatin1String("read")) {
            QVERIFY(!redrawn.isEmpty());
        }
        // The first argument of dataChanged is the top left index; its row must be the view row,
        // with the leading rows counted in.
        for (const QList<QVariant> &signal : redrawn) {
            QCOMPARE(signal.at(0).value<QModelIndex>().row(), viewRow);
        }
        QCOMPARE(resets.count(), 0);
        // The other rows keep their own state; the list shows the topic page's time rule.
        QVERIFY(!shownAt(*page->listRows(), viewRow + 1).isLocalReadValue());
        // The page is set on the copy given to the cell, not on the shared record, which keeps
        // defaultPage. Set on the record, it would carry the topic page's rule into the detail
        // page as well.
        QCOMPARE(shownAt(*page->listRows(), viewRow).currentPage, CurrentPage::topicDetailPage);
        QCOMPARE(detail->page.liveFeed()->feed().currentPage, CurrentPage::defaultPage);
    }

    // Load, load more, a change of one record, a refresh: each reaches the view as itself, and
    // both models (the rows and the rows under the header) pass the item-model checks throughout.
    void pagingUnderModelTester_data()
    {
        QTest::addColumn<bool>("event");
        QTest::newRow("topic feed") << false;
        QTest::newRow("timeline") << true;
    }
    void pagingUnderModelTester()
    {
        QFETCH(bool, event);
        const qint64 topicId = event ? 77 : 42;
        routeTopic(topicId, event);
        routeFirstPage(event, pageJson({ 1, 2, 3 }, topicId, true, "c1"));
        auto page = openPage(topicId, event);
        // Both testers are attached before the event loop has delivered the first answer, so the
        // first load is checked too.
        QAbstractItemModelTester rowsTester(page->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester viewTester(page->listRows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE(page->rows()->count(), 3);
        // Replaced only once the first page is in. A topic feed loads that page from this same
        // path, so an earlier change would answer it with items 4 and 5.
        m_server->route("GET", kFeeds, FakeBackend::Reply::envelope(pageJson({ 4, 5 }, topicId, false, "c2")));
        QCOMPARE(page->listRows()->rowCount(), page->leading() + 3);
        QCOMPARE(page->listRows()->data(page->listRows()->index(0, 0), SubjectListRows::KindRole).toInt(),
            int(SubjectListRows::Header));
        // RowRole counts from the first feed, not from the top of the view, so it is 0 at view row
        // 1 or 2, depending on the list.
        QCOMPARE(
            page->listRows()->data(page->listRows()->index(page->leading(), 0), SubjectListRows::RowRole).toInt(), 0);

        // Created after the first load, so the two spies count only what happens from here on.
        QSignalSpy inserted(page->listRows(), &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(page->listRows(), &QAbstractItemModel::modelReset);
        page->loadMore();
        QTRY_COMPARE(page->rows()->count(), 5);
        QCOMPARE(resets.count(), 0);
        // Two new items must come as a single insertion after the three old ones: view rows 4 to 5
        // for a topic feed and 5 to 6 for a timeline.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), page->leading() + 3);
        QCOMPARE(inserted.first().at(2).toInt(), page->leading() + 4);
        QVERIFY(m_server->requestsTo(kFeeds).last().query.contains(
            qMakePair(QStringLiteral("cursor"), QStringLiteral("c1"))));

        QSignalSpy redrawn(page->listRows(), &QAbstractItemModel::dataChanged);
        // Item 4 is the first of the second page, feed row 3. The change goes to the live record
        // by id, without the list being told, and must come out as one redraw of that row.
        LiveRecords::get().applyCollection(4, true);
        QCOMPARE(redrawn.count(), 1);
        QCOMPARE(redrawn.first().at(0).value<QModelIndex>().row(), page->leading() + 3);
        QVERIFY(shownAt(*page->listRows(), page->leading() + 3).isCollectedValue());

        // Only a refresh starts the rows over.
        m_server->route("GET", kFeeds, FakeBackend::Reply::envelope(pageJson({ 9, 4 }, topicId, false, "c3")));
        page->refresh();
        QTRY_COMPARE(page->rows()->count(), 2);
        // The spy has been running since before the second page, so this one reset is the refresh
        // and neither the insertion nor the change of a record caused another.
        QCOMPARE(resets.count(), 1);
        // Listed again, an item is its one live record, with the answer's values.
        QCOMPARE(page->rows()->at<LiveFeed>(1)->id(), 4);
        QCOMPARE(page->rows()->at<LiveFeed>(0)->idText(), QStringLiteral("9"));
    }

    // An item whose id needs all 64 bits: listed, tapped and opened, its id reaches the route
    // argument and the detail request with every digit.
    void idAbove2Pow53_data()
    {
        QTest::addColumn<bool>("event");
        QTest::newRow("topic feed") << false;
        QTest::newRow("timeline") << true;
    }
    void idAbove2Pow53()
    {
        QFETCH(bool, event);
        const qint64 topicId = event ? 77 : 42;
        routeTopic(topicId, event);
        routeFirstPage(event, pageJson({ kBigId }, topicId, false, "c1"));
        m_server->route("GET", kFeedDetail, FakeBackend::Reply::envelope(item(kBigId, topicId)));
        auto page = openPage(topicId, event);
        QTRY_COMPARE(page->rows()->count(), 1);
        const QHash<int, QByteArray> roles = page->listRows()->roleNames();
        const QModelIndex at = page->listRows()->index(page->leading(), 0);
        // The roles give the id as text. As a number in QML it would be a double, which cannot
        // hold 2^53 + 1 and rounds it to 9007199254740992.
        QCOMPARE(page->listRows()->data(at, roles.key("feedId")).toString(), QStringLiteral("9007199254740993"));
        QCOMPARE(page->listRows()->data(at, roles.key("recordId")).toString(), QStringLiteral("9007199254740993"));

        auto detail = openTapped(*page, 0);
        QCOMPARE(detail->page.liveFeed()->idText(), QStringLiteral("9007199254740993"));
        QTRY_VERIFY(detail->content.detailApplied());
        const QList<FakeBackend::Received> asked = m_server->requestsTo(kFeedDetail);
        QCOMPARE(asked.size(), 1);
        bool found = false;
        for (const auto &[key, value] : asked.first().query) {
            // Looks for the leading digits that the exact id and the rounded one, ending in 992,
            // have in common. A rounded id is then found and fails the comparison with its value
            // shown, instead of passing as a parameter that is not there.
            if (value.contains(QStringLiteral("90071992547409"))) {
                QCOMPARE(value, QStringLiteral("9007199254740993"));
                found = true;
            }
        }
        QVERIFY2(found, "the detail request names the item");
        // The comment bar gets its id by a further step after the detail page, so it is checked
        // separately.
        QCOMPARE(detail->bar.feedIdText(), QStringLiteral("9007199254740993"));
    }
};

// Like the class it creates, the object has no parent, so whoever calls this has to delete it.
QObject *makeSubjectLiveRowsTest()
{
    return new TestSubjectLiveRows;
}

#include "tst_subject_live_rows.moc"
