// The interest topic's feed list and the topic page's state against the loopback back end: the
// first page without order or cursor, paging, the empty types and what the header shows for them,
// the subscribed flags a tap hands on, subscription events and the manage button.
#include "common/event_bus/event_bus_util.h"
#include "common/network_state/network_utils.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "common/widgets/subscribe/subject_operator_event.h"
#include "fake_backend.h"
#include "feature/subject/subject_detail_list_vm.h"
#include "feature/subject/subject_detail_page_state.h"
#include "feature/subject/subject_detail_view_model.h"
#include "feature/subject/subject_header_vm.h"
#include "model/live/live_feed.h"
#include "subject_tests.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QtTest>

using TestSupport::awaitVoid;

namespace {
// Runs the topic page's state, its view model and its feed list against a loopback server, then
// checks both the state they reach and the requests the server recorded. The init step resets
// session, connectivity and toasts and installs default replies, so a test swaps a route only
// before the request it should affect. Tests that open a page get it back while its load is still
// pending and must spin the event loop before reading results. The layout and empty-view tests use
// a bare page state without starting it.
const QString kDetail = QStringLiteral("/tarvo/api/v1/topics/42/");
// First page and load-more share this path, so a test picks the next page's reply by replacing the
// route between calls.
const QString kFeeds = QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list");

// Rows get consecutive ids: from 4 with count 2 gives ids 4 and 5. A null cursor or an empty
// hasMore leaves the key out entirely, so a missing key can be tested apart from a false one. Each
// row's topic says is_subscribed false, which the tap test relies on.
QByteArray feedsJson(int from, int count, std::optional<bool> hasMore, const char *cursor = "c1")
{
    QByteArray items;
    for (int i = 0; i < count; ++i) {
        if (i) {
            items += ',';
        }
        // arg replaces both occurrences of %1, so id and title carry the same number; the title is
        // not ASCII, hence the UTF-8 conversion.
        items += QStringLiteral(R"({"id":%1,"title":"第%1条","topic":{"id":42,"is_subscribed":false}})")
                     .arg(from + i)
                     .toUtf8();
    }
    QByteArray json = "{\"data\":[" + items + "]";
    if (cursor) {
        json += QByteArray(",\"cursor\":\"") + cursor + "\"";
    }
    if (hasMore) {
        // The outer test asks whether a value was given, the dereference which one it is; nullopt
        // must not turn into false here.
        json += *hasMore ? ",\"hasMore\":true" : ",\"hasMore\":false";
    }
    return json + "}";
}

// Returns the parameter names alone, so a test can assert that a parameter was not sent at all
// rather than sent empty.
QStringList keysOf(const FakeBackend::Received &r)
{
    QStringList keys;
    for (const auto &[k, v] : r.query) {
        keys << k;
    }
    return keys;
}
} // namespace

// Qt Test calls initTestCase and cleanupTestCase once, and init and cleanup around each test
// function and each data row. The server lives across all of them, so anything it records must be
// cleared per test.
class TestSubjectDetailList : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    // Text of each toast seen showing since init, in order; tests use its size to prove that a
    // failure was announced once.
    QStringList m_toasts;
    // Context object handed to the list and the state; as a member it outlives each Page a test
    // opens.
    QObject m_page;

    // Replaces the detail reply for topic 42. The description differs from the one in the brief
    // record openPage passes, so a test can tell which of the two is in use.
    void routeDetail(int status = 0, bool subscribed = false)
    {
        m_server->route("GET", kDetail,
            FakeBackend::Reply::envelope(
                QStringLiteral(R"({"id":42,"title":"咖啡与城市生活","kind":0,"status":%1,"is_subscribed":%2,)"
                               R"("subscribeCount":10,"description":"一行介绍"})")
                    .arg(status)
                    .arg(subscribed ? "true" : "false")
                    .toUtf8()));
    }

    // A page state started as the topic page starts it, with its list attached: the list is made
    // with the page's body, before the page hands the state its topic.
    struct Page {
        // The list holds a raw pointer to the state. Members are destroyed in reverse order, so
        // declaring the state first keeps it alive until the list is gone.
        std::unique_ptr<SubjectDetailPageState> state = std::make_unique<SubjectDetailPageState>();
        std::unique_ptr<SubjectDetailListVM> list = std::make_unique<SubjectDetailListVM>();
    };
    // Returns as soon as the load is started, without waiting for a reply; routes must be in place
    // before the call and results awaited after it.
    std::unique_ptr<Page> openPage(QObject *context)
    {
        auto page = std::make_unique<Page>();
        page->list->setPageState(page->state.get());
        page->list->setContext(context);
        page->state->setTopic(TopicBeanData(42, QStringLiteral("简介标题"), QStringLiteral("简介")));
        page->state->start(context);
        return page;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_server->setUnsignedPathPrefixes({ QStringLiteral("/tarvo-pingback/") });
        // Needs the server already started, since it is built from the server's base URL.
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        QVERIFY(awaitVoid(SpUtils::init()));
    }
    void cleanupTestCase()
    {
        // Undone in reverse order of setup: the object built on the server's URL goes before the
        // server.
        m_hosts.reset();
        delete m_server;
    }
    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        // A fixed reading keeps the tests independent of the network of the machine they run on.
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        // Several tests compare exact request counts, which leftovers from an earlier test would
        // spoil.
        m_server->clearRequests();
        routeDetail();
        m_server->route("GET", kFeeds, FakeBackend::Reply::envelope(feedsJson(1, 3, true)));
        m_toasts.clear();
        QZToastUtils::resetForTest();
        // The clock stands at 0 and the scheduler drops its callback, so no timed toast step runs
        // in the middle of a test.
        QZToastUtils::setClockForTest([] { return qint64(0); }, [](int, std::function<void()>) {});
        connect(QZToastUtils::instance(), &QZToastUtils::toastChanged, this, [this] {
            // The signal is recorded only while a toast is showing, so a change to the hidden
            // state adds no entry.
            if (QZToastUtils::instance()->showing()) {
                m_toasts.append(QZToastUtils::instance()->msg());
            }
        });
    }
    // Without this, a connection surviving into the next init would append one toast twice and
    // break the size checks.
    void cleanup() { disconnect(QZToastUtils::instance(), nullptr, this, nullptr); }

    // The page loads the topic, then the list its first page: a plain request without order or
    // cursor; the loading indicator ends after the list.
    void firstPageAfterDetail()
    {
        auto page = openPage(&m_page);
        SubjectDetailViewModel *vm = page->state->vm();
        // Holds without waiting because the event loop has not run since openPage, so no reply can
        // have been handled.
        QVERIFY(vm->isLoading());
        QTRY_COMPARE(page->list->count(), 3);
        QTRY_VERIFY(!vm->isLoading());
        QCOMPARE(m_server->requestsTo(kDetail).size(), 1);
        const auto sent = m_server->requestsTo(kFeeds);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().queryValue("limit"), QStringLiteral("20"));
        QCOMPARE(sent.first().queryValue("topicId"), QStringLiteral("42"));
        QVERIFY(!keysOf(sent.first()).contains("sort"));
        QVERIFY(!keysOf(sent.first()).contains("cursor"));
        QVERIFY(sent.first().sigValid);
        QCOMPARE(page->list->emptyType(), SubjectDetailEmptyType::HasContent);
        // The reply carries no such field; the list stamps the page on its rows.
        QCOMPARE(page->list->feeds().front().currentPage, CurrentPage::topicDetailPage);
        QVERIFY(page->list->hasMore());
        // The header took the loaded record and its description.
        QCOMPARE(page->state->actionVM()->topic(), vm->topicDetail());
        QCOMPARE(page->state->description(), QStringLiteral("一行介绍"));
    }

    // What the reply says about paging, and what the header shows when the list stays empty.
    void firstPageShapes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<int>("emptyType");
        QTest::addColumn<int>("topicStatus");
        // The value the page state reports for the header, with -1 for no empty view; emptyType is
        // what the list itself reports, and the two differ in the off-line rows.
        QTest::addColumn<int>("shown");
        // A missing hasMore counts as false even though this reply does carry cursor c1.
        QTest::newRow("rows, no hasMore")
            << feedsJson(1, 2, std::nullopt) << 200 << 2 << false << int(SubjectDetailEmptyType::HasContent) << 0 << -1;
        QTest::newRow("empty") << feedsJson(1, 0, false) << 200 << 0 << false << int(SubjectDetailEmptyType::NoContent)
                               << 0 << int(SubjectDetailEmptyType::NoContent);
        // A successful reply without data is an empty list, not a failure, so it yields NoContent
        // rather than NoNet.
        QTest::newRow("no data key") << QByteArray("{}") << 200 << 0 << false << int(SubjectDetailEmptyType::NoContent)
                                     << 0 << int(SubjectDetailEmptyType::NoContent);
        QTest::newRow("failure") << QByteArray("null") << 500 << 0 << false << int(SubjectDetailEmptyType::NoNet) << 0
                                 << int(SubjectDetailEmptyType::NoNet);
        QTest::newRow("off-line topic, empty")
            << feedsJson(1, 0, false) << 200 << 0 << false << int(SubjectDetailEmptyType::NoContent) << 1
            << int(SubjectDetailEmptyType::OffLine);
        // Topic status 1 takes precedence over the list's failure as well: NoNet goes in and
        // OffLine comes out.
        QTest::newRow("off-line topic, failure")
            << QByteArray("null") << 500 << 0 << false << int(SubjectDetailEmptyType::NoNet) << 1
            << int(SubjectDetailEmptyType::OffLine);
    }
    void firstPageShapes()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(int, count);
        QFETCH(bool, hasMore);
        QFETCH(int, emptyType);
        QFETCH(int, topicStatus);
        QFETCH(int, shown);
        routeDetail(topicStatus);
        m_server->route("GET", kFeeds, FakeBackend::Reply::envelope(reply, status, QStringLiteral("服务繁忙")));
        auto page = openPage(&m_page);
        // Waits for the end of loading, not for a row count, because an expected count of 0
        // already holds before any reply.
        QTRY_VERIFY(!page->state->vm()->isLoading());
        QCOMPARE(page->list->count(), count);
        QCOMPARE(page->list->hasMore(), hasMore);
        QCOMPARE(int(page->list->emptyType()), emptyType);
        QCOMPARE(page->state->shownEmptyType(page->list->emptyTypeValue()), shown);
        // The message is passed with every reply, even with status 200, so this also shows that a
        // success does not toast it.
        QCOMPARE(!m_toasts.isEmpty(), status != 200);
        if (shown >= 0) {
            QVERIFY(!page->state->emptyTitle(shown).isEmpty());
        }
    }

    // While the topic loads, no empty view shows whatever the list reports.
    void noEmptyViewWhileLoading()
    {
        SubjectDetailPageState state;
        state.setTopic(TopicBeanData(42, QStringLiteral("t")));
        state.vm()->setIsLoading(true);
        // The same input is asked twice with only isLoading changed, so the flag alone accounts
        // for the -1.
        QCOMPARE(state.shownEmptyType(int(SubjectDetailEmptyType::NoNet)), -1);
        state.vm()->setIsLoading(false);
        QCOMPARE(state.shownEmptyType(int(SubjectDetailEmptyType::NoNet)), int(SubjectDetailEmptyType::NoNet));
        QCOMPARE(state.emptyTitle(int(SubjectDetailEmptyType::OffLine)), QStringLiteral("主题下线，鱼塘已干"));
        QCOMPARE(state.emptyTitle(int(SubjectDetailEmptyType::NoContent)), QStringLiteral("别急～新一波小鱼正在靠近"));
        QCOMPARE(state.emptyTitle(int(SubjectDetailEmptyType::NoNet)), QStringLiteral("网络开小差了，刷新试试～"));
    }

    // Load-more sends the cursor; an empty last page ends paging; a failure keeps everything.
    void loadMore()
    {
        auto page = openPage(&m_page);
        QTRY_COMPARE(page->list->count(), 3);
        // Swapped only after the first three rows have arrived; earlier, the first page itself
        // could have received this reply.
        m_server->route("GET", kFeeds, FakeBackend::Reply::envelope(feedsJson(4, 2, true, "c2")));
        QVERIFY(awaitVoid(page->list->loadMore()));
        QCOMPARE(page->list->count(), 5);
        // The request carries the cursor of the previous reply, c1; this reply then brings c2 for
        // the next call.
        QCOMPARE(m_server->requestsTo(kFeeds).last().queryValue("cursor"), QStringLiteral("c1"));
        QCOMPARE(m_server->requestsTo(kFeeds).last().queryValue("topicId"), QStringLiteral("42"));
        QCOMPARE(page->list->feeds().back().currentPage, CurrentPage::topicDetailPage);

        m_server->route("GET", kFeeds, FakeBackend::Reply::envelope("null", 500, QStringLiteral("加载失败")));
        QVERIFY(awaitVoid(page->list->loadMore()));
        QCOMPARE(page->list->count(), 5);
        QVERIFY(page->list->hasMore());
        // Keeping c2 and hasMore after the failure lets the next call ask for the same page again.
        QCOMPARE(page->list->cursor(), std::optional<QString>(QStringLiteral("c2")));
        QCOMPARE(m_toasts.size(), 1);

        m_server->route("GET", kFeeds, FakeBackend::Reply::envelope(R"({"data":[],"hasMore":false})"));
        QVERIFY(awaitVoid(page->list->loadMore()));
        QCOMPARE(page->list->count(), 5);
        QVERIFY(!page->list->hasMore());
        QCOMPARE(m_server->requestsTo(kFeeds).last().queryValue("cursor"), QStringLiteral("c2"));
        // Nothing more: the footer's next call sends nothing.
        const qsizetype sent = m_server->requestsTo(kFeeds).size();
        // The call still completes when hasMore is false, so a caller can await it without
        // checking first.
        QVERIFY(awaitVoid(page->list->loadMore()));
        QCOMPARE(m_server->requestsTo(kFeeds).size(), sent);
        QCOMPARE(page->list->count(), 5);
    }

    // A refresh after a failed detail load reloads the topic first.
    void refreshReloadsMissingTopic()
    {
        m_server->route("GET", kDetail, FakeBackend::Reply::envelope("null", 500, QStringLiteral("主题加载失败")));
        auto page = openPage(&m_page);
        // Loading ends even though the detail failed, so waiting on this flag cannot hang on an
        // error.
        QTRY_VERIFY(!page->state->vm()->isLoading());
        QVERIFY(!page->state->vm()->topicDetail());
        QCOMPARE(m_toasts.size(), 1); // the detail's failure, shown once
        routeDetail();
        // Awaiting the refresh covers the whole cycle: the record is there and isLoading is down
        // with no further wait.
        QVERIFY(awaitVoid(page->list->refreshData()));
        QVERIFY(page->state->vm()->topicDetail());
        QCOMPARE(m_server->requestsTo(kDetail).size(), 2);
        QVERIFY(!page->state->vm()->isLoading());
    }

    // A tap hands the page topic's current flag to every listed item's topic, then opens the item.
    void tapSyncsSubscribedFlags()
    {
        // The page's topic is subscribed while the listed rows say false, so true flags below can
        // only have come from the tap.
        routeDetail(0, true);
        auto page = openPage(&m_page);
        QTRY_COMPARE(page->list->count(), 3);
        QSignalSpy opened(page->list.get(), &SubjectDetailListVM::openFeedRequested);
        // The argument is a row index: rows start at id 1, so index 2 is the item with id 3.
        page->list->tapFeed(2);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(qobject_cast<LiveFeed *>(opened.first().at(0).value<QObject *>())->id(), qint64(3));
        for (const FeedBeanData &feed : page->list->feeds()) {
            // Comparing optionals makes an unset flag fail just as a false one does.
            QCOMPARE(feed.topic->isSubscribedNew, std::optional<bool>(true));
            QCOMPARE(feed.topic->isSubscribedOld, std::optional<bool>(true));
        }
        QVERIFY(page->list->feeds()[2].isLocalRead);
    }

    // Subscription events of this topic move the header without a request; others are ignored.
    void subscriptionEvents()
    {
        auto page = openPage(&m_page);
        QTRY_VERIFY(page->state->vm()->topicDetail());
        SubjectHeaderVM *header = page->state->actionVM();
        QVERIFY(!header->isSubscribed());
        EventBusUtil::fire(SubjectOperatorEvent { 1, QStringLiteral("43"), true, nullptr });
        EventBusUtil::fire(SubjectOperatorEvent { 1, QStringLiteral("42"), true, nullptr });
        QTRY_VERIFY(header->isSubscribed());
        QCOMPARE(header->stepValue(2), 1.0);
        // Fired while the header is subscribed, so applying another topic's event by mistake would
        // show as a lost subscription.
        EventBusUtil::fire(SubjectOperatorEvent { 0, QStringLiteral("43"), true, nullptr });
        // Gives any queued delivery a chance to run; otherwise the check below could pass before
        // the event was handled.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QVERIFY(header->isSubscribed());
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/api/v1/topics/42/subscribe/")).size(), 0);
    }

    // Header heights: 187-based with the icon for an interest topic, 148 for an event topic, and
    // the description only grows the header when it is long enough to expand.
    void headerLayout()
    {
        SubjectDetailPageState state;
        TopicBeanData brief(42, QStringLiteral("t"));
        state.setTopic(brief);
        // Sums to 244. The first 20 is the description's share, the term that becomes 90 once the
        // text is expanded below.
        QCOMPARE(state.profileHeight(), 20 + 20 + 17 + 187.0);
        QCOMPARE(state.backgroundHeaderHeight(), 40 + 187.0);
        QCOMPARE(state.immerseHeight(), 138.0);
        // A measured height of 23 is too short to expand, so the toggle does nothing; 90 is
        // enough. The exact limit between them is not tested here.
        state.setDescHeight(23);
        state.toggleDescription();
        QVERIFY(!state.isDescExpanded());
        state.setDescHeight(90);
        state.toggleDescription();
        QVERIFY(state.isDescExpanded());
        QCOMPARE(state.profileHeight(), 90 + 20 + 17 + 187.0);

        SubjectDetailPageState event;
        TopicBeanData eventTopic(7, QStringLiteral("e"));
        // Set before the topic is handed over; kind 1 selects the base of 148 instead of 187, and
        // 114 instead of 138 for the immerse height.
        eventTopic.kind = 1;
        event.setTopic(eventTopic);
        QCOMPARE(event.headerBase(), 148.0);
        QCOMPARE(event.immerseHeight(), 114.0);
    }

    // "管理" from a page the manager opened goes back; otherwise it opens the manager page, and
    // nothing without a loaded record.
    void manage()
    {
        auto page = openPage(&m_page);
        QSignalSpy close(page->state.get(), &SubjectDetailPageState::closeRequested);
        QSignalSpy open(page->state.get(), &SubjectDetailPageState::openManagerRequested);
        // The event loop has not run since openPage, so the record is still missing and the click
        // must emit nothing.
        page->state->clickManage(); // not loaded yet
        QCOMPARE(open.size(), 0);
        QTRY_VERIFY(page->state->vm()->topicDetail());
        page->state->clickManage();
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.first().at(0).value<TopicBeanData>().idValue(), qint64(42));
        page->state->setProperty("openerPage", int(TrackPage::topicManagement));
        page->state->clickManage();
        QCOMPARE(close.size(), 1);
        // Still 1 from the earlier click, so this click took the closing path only.
        QCOMPARE(open.size(), 1);
    }
};

// The class is defined in this source file, so other code creates it through this function. The
// object has no parent, so the caller has to delete it.
QObject *makeSubjectDetailListTest()
{
    return new TestSubjectDetailList;
}

#include "tst_subject_detail_list_vm.moc"
