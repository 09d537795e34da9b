/*
 * Runs the search view models, page state and list models against a local fake HTTP server, then
 * checks the requests that arrived and the rows, flags and signals left behind. A test registers
 * its routes first, starts a load or submits a text, and waits for the outcome by awaiting the
 * load or polling a state. Before a test runs, init() gives it a new server, an empty history, a
 * fresh user store and recorders for clicks and page views; cleanup() takes the recorders, hosts
 * and server down again. Live records and the event bus are shared by the whole process, so the
 * tests that change a subscription end by firing a LoginEvent with 0.
 */
#include "common/event_bus/collection_event.h"
#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "common/net/base_request_params.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/subscribe/search_topic_cell_state.h"
#include "common/widgets/subscribe/subject_operator_event.h"
#include "common/widgets/subscribe/subscribe_btn_state.h"
#include "fake_backend.h"
#include "feature/detail/feed_detail_page_state.h"
#include "feature/discover/discover_category_viewmodels.h"
#include "feature/discover/discover_columns_model.h"
#include "feature/discover/discover_track.h"
#include "feature/search/result_composite_model.h"
#include "feature/search/result_view_models.h"
#include "feature/search/search_net_api.h"
#include "feature/search/search_page_state.h"
#include "test_support.h"

#include <QAbstractItemModelTester>
#include <QtTest>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

// Taken from the API's own path constants, so routes and request lookups here follow a change of
// path without an edit.
const QString kTopics = QString::fromLatin1(SearchNetApi::kTopicPath);
const QString kFeeds = QString::fromLatin1(SearchNetApi::kFeedPath);

// Builds the inner payload, without the status wrapper: callers pass it to Reply::envelope() or
// write the wrapper around it by hand. Ids run from `from` to from + n - 1, so (10, 1, false)
// gives one topic with id 10. With n = 0 the join is empty and "data" is an empty array.
QByteArray topicsJson(int from, int n, bool hasMore)
{
    QStringList rows;
    for (int i = 0; i < n; ++i) {
        // One arg() call fills both places marked %1, so the title carries the same number as the
        // id.
        rows << QStringLiteral(R"({"id":%1,"title":"主题%1","subscribeCount":10})").arg(from + i);
    }
    // The two-string arg() substitutes in a single pass, so a percent sign inside the joined rows
    // would not be taken for a placeholder.
    return QStringLiteral(R"({"data":[%1],"has_more":%2})")
        .arg(rows.join(QLatin1Char(',')), hasMore ? QStringLiteral("true") : QStringLiteral("false"))
        .toUtf8();
}

// The content counterpart of topicsJson(), with one more key: the offset at which the server wants
// the next page to start. Passing nullopt leaves the key out altogether, which is a different
// answer from sending 0.
QByteArray feedsJson(int from, int n, bool hasMore, std::optional<int> offset)
{
    QStringList rows;
    for (int i = 0; i < n; ++i) {
        rows << QStringLiteral(R"({"id":%1,"title":"内容%1"})").arg(from + i);
    }
    // The object stays open here; the closing brace is added on return, after the optional offset.
    QString json = QStringLiteral(R"({"data":[%1],"has_more":%2)")
                       .arg(rows.join(QLatin1Char(',')), hasMore ? QStringLiteral("true") : QStringLiteral("false"));
    if (offset) {
        json += QStringLiteral(R"(,"offset":%1)").arg(*offset);
    }
    return (json + QLatin1Char('}')).toUtf8();
}

// The keys after the common signed ones, in the order sent, with their values.
QList<QPair<QString, QString>> ownParams(const FakeBackend::Received &r)
{
    // Everything not named here counts as a request's own parameter, so a new common parameter has
    // to be added to this list or the exact comparisons in requests() fail.
    const QStringList common { "version", "appid", "flyer", "app_key_vs", "platform", "uid", "cid", "client", "sig" };
    QList<QPair<QString, QString>> own;
    // Pairs go into a list rather than a map, which keeps their order and any repeated key visible
    // to the comparison.
    for (const auto &pair : r.query) {
        if (!common.contains(pair.first)) {
            own << pair;
        }
    }
    return own;
}

} // namespace

// One fixture object serves all the tests, so whatever they share is rebuilt in init() instead of
// being initialised once. The server is held by a raw pointer that init() creates and cleanup()
// deletes.
class TestSearchNet : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Built from the server's base URL once it has started, and released before the server is
    // deleted.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    // Filled by the recorder installed in init(), in the order the clicks were reported, with
    // their arguments.
    QList<QPair<TrackClick, TrackManager::ClickArgs>> m_clicks;
    QList<TrackPage> m_pages;

    // The composite of both result lists for the query "q", under the model tester.
    struct Composite {
        // Declaration order matters twice. Members are destroyed in reverse, so the tester goes
        // before the model it watches and the model before the two view models it points to; and
        // the structured bindings in the composite tests name the members in this order.
        ResultTopicViewModel topicVm;
        ResultContentViewModel contentVm;
        ResultCompositeModel model;
        QAbstractItemModelTester tester { &model, QAbstractItemModelTester::FailureReportingMode::QtTest };

        Composite()
        {
            // The tester is already attached when the constructor body runs, so connecting the two
            // view models is checked for model consistency as well.
            model.setTopicViewModel(&topicVm);
            model.setContentViewModel(&contentVm);
            topicVm.setQuery(QStringLiteral("q"));
            contentVm.setQuery(QStringLiteral("q"));
        }
    };

private Q_SLOTS:
    // Preference storage is initialised once for the whole run and has to be ready before init()
    // first removes a key from it.
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        // The history outlives a single test in the preferences. Without this removal the tests
        // that compare the whole history list would see terms left by earlier ones.
        SpUtils::remove(QString::fromLatin1(SearchViewModel::kSearchHistoryKey));
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        m_server = new FakeBackend;
        // The server has to be running before its base URL is read on the next line.
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        m_clicks.clear();
        m_pages.clear();
        // Two recorders replace the tracking output: the first collects page views, the second
        // clicks with their arguments. They capture this object, so cleanup() replaces them with
        // an empty set.
        DiscoverTrack::setForTest({ [this](TrackPage p) { m_pages << p; },
            [this](TrackClick c, TrackManager::ClickArgs a) {
                m_clicks.append({ c, a });
            } });
    }

    void cleanup()
    {
        DiscoverTrack::setForTest({});
        // The host override goes first, so that it does not outlast the server its URL belongs to.
        m_hosts.reset();
        delete m_server;
    }

    // Both requests: a signed GET on their path whose own keys are limit, offset and q, in this
    // order, with the Chinese query decoded unchanged.
    void requests_data()
    {
        QTest::addColumn<bool>("topics");
        QTest::newRow("topics") << true;
        QTest::newRow("contents") << false;
    }
    // Loads a first page and then a further one through the common base class, so both kinds of
    // result run the same steps and differ just in path and paging rule.
    void requests()
    {
        QFETCH(bool, topics);
        m_server->route("GET", kTopics, FakeBackend::Reply::envelope(topicsJson(1, 2, true)));
        m_server->route("GET", kFeeds, FakeBackend::Reply::envelope(feedsJson(1, 2, true, 40)));
        // The space, the ampersand and the "q=1" part are deliberate: sent unescaped, the
        // ampersand would end the value and the rest would arrive as a second q parameter.
        const QString q = QStringLiteral("咖啡 拿铁&q=1");
        std::unique_ptr<SearchResultViewModelBase> vm;
        if (topics) {
            vm = std::make_unique<ResultTopicViewModel>();
        } else {
            vm = std::make_unique<ResultContentViewModel>();
        }
        vm->setQuery(q);
        QVERIFY(TestSupport::awaitVoid(vm->loadSearchResult()));
        // With true the load asks for a further page; without an argument it starts again from
        // offset 0.
        QVERIFY(TestSupport::awaitVoid(vm->loadSearchResult(true)));
        const auto sent = m_server->requestsTo(topics ? kTopics : kFeeds);
        QCOMPARE(sent.size(), 2);
        QVERIFY(FakeBackend::verifySignature(sent[0]));
        // Loading more: topics continue at the list length, contents at the server's offset.
        const QString second = topics ? QStringLiteral("2") : QStringLiteral("40");
        QCOMPARE(
            ownParams(sent[0]), (QList<QPair<QString, QString>> { { "limit", "20" }, { "offset", "0" }, { "q", q } }));
        QCOMPARE(ownParams(sent[1]),
            (QList<QPair<QString, QString>> { { "limit", "20" }, { "offset", second }, { "q", q } }));
        QCOMPARE(vm->isSuccess(), true);
        // The route gives the same answer twice. Topics count their rows, 2 + 2 = 4, although the
        // ids repeat, so repeated ids are not merged. Contents take the offset from the latest
        // answer, which is 40 again.
        QCOMPARE(vm->offset(), topics ? 4 : 40);
    }

    // What each answer leaves behind, on a first page and on a further page.
    void answers_data()
    {
        // These columns describe the second answer and the state expected after it. The first
        // answer is the same in all the rows: three topics with more to come.
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<bool>("loadMore");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<int>("offset");
        // The status wrapper is written out here because this answer is sent through
        // Reply::json(), together with an HTTP status of its own.
        const QByteArray ok = "{\"status\":200,\"data\":" + topicsJson(10, 1, false) + "}";
        const QByteArray refused = R"({"status":500,"message":"服务繁忙"})";
        const QByteArray noHasMore = R"({"status":200,"data":{"data":[{"id":9}]}})";
        // The three topics already loaded are replaced by the single one of this answer, so count
        // and offset both drop to 1.
        QTest::newRow("200 replaces") << ok << 200 << false << 1 << true << false << 1;
        // Appending gives 3 + 1 = 4 rows, and the offset follows the list length.
        QTest::newRow("200 appends") << ok << 200 << true << 4 << true << false << 4;
        // A refusal arrives as HTTP 200 with another status in the body. List, offset and hasMore
        // keep the values of the first answer; success is the one that turns false.
        QTest::newRow("refused first page keeps the list") << refused << 200 << false << 3 << false << true << 3;
        QTest::newRow("refused further page keeps the list") << refused << 200 << true << 3 << false << true << 3;
        // An HTTP failure is handled differently from a refusal: on a first page it clears the
        // list and resets offset and hasMore, while on a further page the three rows stay and more
        // can still be asked for.
        QTest::newRow("transport failure empties a first page")
            << QByteArray("{}") << 502 << false << 0 << false << false << 0;
        QTest::newRow("transport failure keeps a further page")
            << QByteArray("{}") << 502 << true << 3 << false << true << 3;
        QTest::newRow("200 without has_more replaces, no more") << noHasMore << 200 << false << 1 << true << false << 1;
        QTest::newRow("200 without has_more appends, no more") << noHasMore << 200 << true << 4 << true << false << 4;
        // A body that does not parse ends like a transport failure, even though the HTTP status is
        // 200.
        QTest::newRow("not json") << QByteArray("<html>") << 200 << false << 0 << false << false << 0;
    }
    // Loads twice in a row and checks the state after the second answer. The model tester stays
    // attached throughout, so a replace, an append or a clear that announces its row changes
    // wrongly fails as well.
    void answers()
    {
        QFETCH(QByteArray, second);
        QFETCH(int, httpStatus);
        QFETCH(bool, loadMore);
        QFETCH(int, count);
        QFETCH(bool, success);
        QFETCH(bool, hasMore);
        QFETCH(int, offset);
        // The route handler captures this counter and `second` by reference, which works because
        // both loads are awaited before the test returns.
        int calls = 0;
        m_server->route("GET", kTopics, [&](const FakeBackend::Received &) {
            return ++calls == 1 ? FakeBackend::Reply::envelope(topicsJson(1, 3, true))
                                : FakeBackend::Reply::json(second, httpStatus);
        });
        ResultTopicViewModel vm;
        QAbstractItemModelTester tester(vm.topics(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&vm, &BaseViewModel::changed);
        vm.setQuery(QStringLiteral("主题"));
        QVERIFY(TestSupport::awaitVoid(vm.loadSearchResult()));
        QVERIFY(TestSupport::awaitVoid(vm.loadSearchResult(loadMore)));
        // One signal per finished load, whether it succeeded or failed, so a view listening to it
        // also learns about failures.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(vm.topicCount(), count);
        QCOMPARE(vm.topics()->rowCount(), count);
        // The preview is capped at three rows: with four topics it shows three, and with fewer it
        // matches the full list.
        QCOMPARE(vm.previewTopics()->rowCount(), std::min(count, 3));
        QCOMPARE(vm.isSuccess(), success);
        QCOMPARE(vm.hasMore(), hasMore);
        QCOMPARE(vm.offset(), offset);
        QVERIFY(!vm.isLoading());
    }

    // Contents the same as topics: an answer without "has_more" is shown, with no further page.
    void contentsWithoutHasMore()
    {
        m_server->route("GET", kFeeds,
            FakeBackend::Reply::envelope(R"({"data":[{"id":1,"title":"内容1"},{"id":2,"title":"内容2"}]})"));
        ResultContentViewModel vm;
        vm.setQuery(QStringLiteral("内容"));
        QVERIFY(TestSupport::awaitVoid(vm.loadSearchResult()));
        QCOMPARE(vm.feedCount(), 2);
        QVERIFY(vm.isSuccess());
        QVERIFY(!vm.hasMore());
    }

    // Contents: a first page resets the offset; an answer without one starts the next page at 0.
    void contentOffset()
    {
        // Traces the offset through three loads: the first answer sets it to 30, the second
        // request sends 30 but its answer has no offset, so it falls back to 0, and the third
        // request sends 0.
        int calls = 0;
        m_server->route("GET", kFeeds, [&](const FakeBackend::Received &) {
            ++calls;
            return FakeBackend::Reply::envelope(
                calls == 1 ? feedsJson(1, 2, true, 30) : feedsJson(3, 1, true, std::nullopt));
        });
        ResultContentViewModel vm;
        vm.setQuery(QStringLiteral("内容"));
        QVERIFY(TestSupport::awaitVoid(vm.loadSearchResult()));
        QCOMPARE(vm.offset(), 30);
        QVERIFY(TestSupport::awaitVoid(vm.loadSearchResult(true)));
        // The second answer adds one row to the first two, so the missing offset affects just the
        // position asked for next and not the rows already held.
        QCOMPARE(vm.feedCount(), 3);
        QCOMPARE(vm.offset(), 0);
        QCOMPARE(m_server->requestsTo(kFeeds)[1].queryValue("offset"), QStringLiteral("30"));
        QVERIFY(TestSupport::awaitVoid(vm.loadSearchResult(true)));
        QCOMPARE(m_server->requestsTo(kFeeds)[2].queryValue("offset"), QStringLiteral("0"));
    }

    // An empty query sends nothing; a load asked for while one runs is dropped.
    void droppedLoads()
    {
        // The 300 delays the reply, which keeps the first load running long enough for a second
        // one to be asked for in the meantime.
        m_server->route("GET", kTopics,
            FakeBackend::Reply { 200, "{\"status\":200,\"data\":" + topicsJson(1, 1, false) + "}", {}, 300, false });
        ResultTopicViewModel vm;
        QSignalSpy changed(&vm, &BaseViewModel::changed);
        // With no query set, the load still completes for its caller, but it neither announces a
        // change nor stays in the loading state.
        QVERIFY(TestSupport::awaitVoid(vm.loadSearchResult()));
        QVERIFY(!vm.isLoading());
        QCOMPARE(changed.count(), 0);
        QVERIFY(m_server->requestsTo(kTopics).isEmpty());

        vm.setQuery(QStringLiteral("第一次"));
        // The pending load is kept in a variable so that it can be awaited later. The loading flag
        // is already up when the call returns, and that is what a second call runs into.
        auto first = vm.loadSearchResult();
        QVERIFY(vm.isLoading());
        vm.setQuery(QStringLiteral("第二次"));
        // The wait is given 100 against the reply's delay of 300, so the second load has to end by
        // itself and cannot be waiting for the first one's answer.
        QVERIFY(TestSupport::awaitVoid(vm.loadSearchResult(), 100));
        QVERIFY(TestSupport::awaitVoid(std::move(first)));
        const auto sent = m_server->requestsTo(kTopics);
        QCOMPARE(sent.size(), 1);
        // The query was changed while the request was under way. The request keeps the old text,
        // and the new one is not sent afterwards on its own.
        QCOMPARE(sent[0].queryValue("q"), QStringLiteral("第一次"));
        QCOMPARE(changed.count(), 1);
    }

    // The subscription mirror: every row of a topic shows the topic's one live instance, so a
    // change accepted anywhere (flag and count, once) shows on each of them; the bus's announcement
    // only brings the flag into line.
    void updateSubscribeStatus()
    {
        // Topic 1 appears twice, in rows 0 and 2, with counts 5 and 9. Both rows share one live
        // instance, so the later value 9 is what the expectations below start from.
        m_server->route("GET", kTopics,
            FakeBackend::Reply::envelope(
                R"({"data":[{"id":1,"subscribeCount":5},{"id":2},{"id":1,"subscribeCount":9},{"id":3,"subscribeCount":0}],"has_more":false})"));
        ResultTopicViewModel vm;
        vm.setQuery(QStringLiteral("x"));
        QVERIFY(TestSupport::awaitVoid(vm.loadSearchResult()));
        QAbstractItemModelTester tester(vm.topics(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&vm, &BaseViewModel::changed);
        QSignalSpy rows(vm.topics(), &QAbstractItemModel::dataChanged);
        QSignalSpy preview(vm.previewTopics(), &QAbstractItemModel::dataChanged);
        // Topic 7 is in none of the rows: the call returns false and no change is announced.
        QVERIFY(!vm.updateSubscribeStatus(true, 7));
        QCOMPARE(changed.count(), 0);

        // Accepted where the user tapped: both rows of topic 1 redraw, with the count of the last
        // answer for it plus one.
        LiveRecords::get().applySubscription(1, true, true);
        QCOMPARE(rows.count(), 2);
        // The preview holds the first three rows, topics 1, 2 and 1, so both rows of topic 1 lie
        // inside it and redraw there as well.
        QCOMPARE(preview.count(), 2);
        QCOMPARE(vm.topicList()[0].isSubscribedValue(), true);
        QCOMPARE(vm.topicList()[0].subscribeCountValue(), 10);
        QCOMPARE(vm.topicList()[2].subscribeCountValue(), 10);
        // The return value tells that the topic is in the list, not that something moved. The
        // changed signal is still sent, while the count stays at 10 and no row redraws.
        QVERIFY(vm.updateSubscribeStatus(true, 1)); // the announcement afterwards moves nothing
        QCOMPARE(vm.topicList()[0].subscribeCountValue(), 10);
        QCOMPARE(rows.count(), 2);
        QCOMPARE(changed.count(), 1);

        // Taking the subscription back moves the shared count from 10 to 9 and clears the flag in
        // both rows.
        LiveRecords::get().applySubscription(1, false, true);
        QCOMPARE(vm.topicList()[2].subscribeCountValue(), 9);
        QCOMPARE(vm.topicList()[0].isSubscribedValue(), false);
        // A stale count of 0 never shows a negative number of subscribers.
        LiveRecords::get().applySubscription(3, true, false);
        LiveRecords::get().applySubscription(3, false, true);
        QCOMPARE(vm.topicList()[3].subscribeCountValue(), 0);

        // The result view applies the bus's events.
        SearchResultState result;
        // The result view is declared after the view model it is given, so it is destroyed first.
        result.setTopicViewModel(&vm);
        QSignalSpy rebuild(&result, &SearchResultState::rebuild);
        // Two events, one for a topic in the list and one for an unknown id. Just the first leads
        // to a rebuild. The ids travel as text here, unlike the numeric ids of
        // updateSubscribeStatus().
        EventBusUtil::fire(SubjectOperatorEvent { 1, QStringLiteral("2"), true, nullptr });
        EventBusUtil::fire(SubjectOperatorEvent { 1, QStringLiteral("99"), true, nullptr });
        QTRY_COMPARE(rebuild.count(), 1);
        // QTRY_COMPARE stops as soon as the count reaches one. Running the event loop once more
        // gives the unknown id's event the chance to cause a second rebuild before the count is
        // checked again.
        TestSupport::spin();
        QCOMPARE(rebuild.count(), 1);
        QCOMPARE(vm.topicList()[1].isSubscribedValue(), true);
        EventBusUtil::fire(LoginEvent { 0 }); // the session's subscriptions go with this test
        TestSupport::spin();
    }

    // A content row is the item's live instance: the detail page opened from the row (with the
    // row's record, as the tab hands it on) changes the row in place; a page loaded more is
    // inserted, not reset; the id reaches QML as text, exact above 2^53.
    void contentRowsAreLive()
    {
        // The requested offset chooses the page: "0" gives the first, anything else the last one
        // with ids 3 and 4.
        m_server->route("GET", kFeeds, [&](const FakeBackend::Received &r) {
            return FakeBackend::Reply::envelope(
                r.queryValue("offset") == QLatin1String("0") ? QByteArray(
                    R"({"data":[{"id":9007199254740993,"title":"长编号"},{"id":2,"title":"内容2"}],"has_more":true,"offset":2})")
                                                             : feedsJson(3, 2, false, 4));
        });
        ResultContentViewModel vm;
        QAbstractItemModelTester tester(vm.feeds(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        vm.setQuery(QStringLiteral("内容"));
        QVERIFY(TestSupport::awaitVoid(vm.loadSearchResult()));
        SearchFeedListModel *model = vm.feeds();
        // The id is 2^53 + 1. A double, which is how JavaScript holds numbers, would round it to
        // 9007199254740992, so the role hands it out as text while the C++ side keeps all 64 bits.
        QCOMPARE(model->data(model->index(0), SearchFeedListModel::FeedIdRole).toString(),
            QStringLiteral("9007199254740993"));
        QCOMPARE(vm.feedAt(0)->id(), 9007199254740993LL);

        // The spies are created after the first load, whose own model signals would otherwise be
        // counted.
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy redrawn(model, &QAbstractItemModel::dataChanged);
        QVERIFY(TestSupport::awaitVoid(vm.loadSearchResult(true)));
        QCOMPARE(resets.count(), 0);
        // Two contents arrive in a single insertion, so views keep their position and their
        // existing delegates.
        QCOMPARE(inserts.count(), 1);
        QCOMPARE(vm.feedCount(), 4);
        QCOMPARE(redrawn.count(), 1); // the former last row loses its end look
        QVERIFY(!model->data(model->index(1), SearchFeedListModel::IsLastRole).toBool());
        QVERIFY(model->data(model->index(3), SearchFeedListModel::IsLastRole).toBool());

        FeedDetailPageState page;
        page.setFeedValue(model->data(model->index(0), SearchFeedListModel::FeedRole));
        // Pointer equality is the point here: the page resolves the record from the row to the
        // same live object instead of holding a copy.
        QCOMPARE(page.liveFeed(), vm.feedAt(0));
        redrawn.clear();
        page.reaction(5);
        // Checked without waiting, since the change goes straight through the shared object. One
        // signal for row 0 shows that the other three rows are left alone.
        QCOMPARE(redrawn.count(), 1);
        QCOMPARE(redrawn.first().at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(vm.feedList()[0].zols, std::optional<qint64>(5));
        EventBusUtil::fire(CollectionEvent { 9007199254740993LL, true });
        // The collection change comes over the event bus, so it is polled for, unlike the direct
        // change above.
        QTRY_VERIFY(vm.feedAt(0)->isCollected());
        QCOMPARE(resets.count(), 0);
    }

    // Page views of the tabs: only on a change of index.
    void tabPageViews()
    {
        SearchResultState result;
        QCOMPARE(m_pages, QList<TrackPage> { TrackPage::searchResult });
        // The constructor has already reported the view for index 0. Setting 0 again adds nothing,
        // 2 reports searchFeed once although it is set twice, the return to 0 reports searchResult
        // and 1 reports searchTopic: four views in all.
        result.setCurrentIndex(0);
        result.setCurrentIndex(2);
        result.setCurrentIndex(2);
        result.setCurrentIndex(0);
        result.setCurrentIndex(1);
        QCOMPARE(m_pages,
            (QList<TrackPage> {
                TrackPage::searchResult, TrackPage::searchFeed, TrackPage::searchResult, TrackPage::searchTopic }));
    }

    // A search from submit to the result body, whichever answer comes last and whatever it is.
    void searchFlow_data()
    {
        // The delays decide which answer arrives last. A search that finished with the first
        // answer would be caught in the first two rows, and the third checks that two failures
        // still end the search.
        QTest::addColumn<int>("topicDelay");
        QTest::addColumn<int>("feedDelay");
        QTest::addColumn<int>("topicHttp");
        QTest::addColumn<int>("feedHttp");
        QTest::newRow("topics last") << 150 << 0 << 200 << 200;
        QTest::newRow("contents last") << 0 << 150 << 200 << 200;
        QTest::newRow("both fail") << 0 << 50 << 500 << 500;
    }
    void searchFlow()
    {
        QFETCH(int, topicDelay);
        QFETCH(int, feedDelay);
        QFETCH(int, topicHttp);
        QFETCH(int, feedHttp);
        m_server->route("GET", kTopics,
            FakeBackend::Reply {
                topicHttp, "{\"status\":200,\"data\":" + topicsJson(1, 4, false) + "}", {}, topicDelay, false });
        m_server->route("GET", kFeeds,
            FakeBackend::Reply {
                feedHttp, "{\"status\":200,\"data\":" + feedsJson(1, 2, false, 2) + "}", {}, feedDelay, false });
        // An older term is put into the history first, so the order of the new list can be checked
        // and not merely its content.
        SpUtils::setStringList(QString::fromLatin1(SearchViewModel::kSearchHistoryKey), { "旧词" });
        SearchPageState page;
        // The page the search was opened from; it comes back below as the page of the recorded
        // click.
        page.setTrackPageValue(int(TrackPage::allTopics));
        SearchViewModel *vm = page.viewModel();

        page.onSubmitted(QStringLiteral("咖啡"));
        QCOMPARE(m_clicks.size(), 1);
        QCOMPARE(m_clicks[0].first, TrackClick::search);
        QCOMPARE(m_clicks[0].second.content, std::optional<QString>(QStringLiteral("咖啡")));
        QCOMPARE(m_clicks[0].second.page, std::optional<TrackPage>(TrackPage::allTopics));
        // Both queries are set and loading has begun by the time onSubmitted() returns, but the
        // history body stays up until both answers are in.
        QVERIFY(vm->isLoading());
        QCOMPARE(vm->pageStyle(), SearchPageStyle::history);
        QCOMPARE(page.topicViewModel()->query(), QStringLiteral("咖啡"));
        QCOMPARE(page.contentViewModel()->query(), QStringLiteral("咖啡"));
        QTRY_VERIFY(!vm->isLoading());
        QCOMPARE(vm->pageStyle(), SearchPageStyle::result);
        QVERIFY(!page.topicViewModel()->isLoading() && !page.contentViewModel()->isLoading());
        // The term is stored in front of the older one, and this holds for the failing row too:
        // saving does not depend on a successful search.
        QCOMPARE(SpUtils::getStringList(QString::fromLatin1(SearchViewModel::kSearchHistoryKey)),
            std::optional<QStringList>(QStringList { "咖啡", "旧词" }));
        // The data rows give both requests the same HTTP status, so the topic status decides for
        // contents as well.
        const bool ok = topicHttp == 200;
        QCOMPARE(page.topicViewModel()->topicCount(), ok ? 4 : 0);
        QCOMPARE(page.contentViewModel()->feedCount(), ok ? 2 : 0);

        // Typing does not search; emptying the field brings the history back at once.
        const int sent = m_server->requests().size();
        page.onTextChanged(QStringLiteral("咖啡馆"));
        QCOMPARE(vm->pageStyle(), SearchPageStyle::result);
        page.onTextChanged(QString());
        QCOMPARE(vm->pageStyle(), SearchPageStyle::history);
        TestSupport::spin();
        QCOMPARE(m_server->requests().size(), sent);
    }

    // Submitting an empty field: the click with " ", the history, nothing sent. Blanks search.
    void emptyAndBlankSubmit()
    {
        m_server->route("GET", kTopics, FakeBackend::Reply::envelope(topicsJson(1, 1, false)));
        m_server->route("GET", kFeeds, FakeBackend::Reply::envelope(feedsJson(1, 1, false, 1)));
        // No origin page is set here, and the click below therefore carries the default,
        // discovery.
        SearchPageState page;
        page.onSubmitted(QString());
        QCOMPARE(m_clicks.size(), 1);
        QCOMPARE(m_clicks[0].second.content, std::optional<QString>(QStringLiteral(" ")));
        QCOMPARE(m_clicks[0].second.page, std::optional<TrackPage>(TrackPage::discovery));
        QVERIFY(!page.viewModel()->isLoading());
        QCOMPARE(page.viewModel()->pageStyle(), SearchPageStyle::history);
        // A request would need the event loop to reach the server, so the check for an empty
        // request list comes after it has run.
        TestSupport::spin();
        QVERIFY(m_server->requests().isEmpty());

        // Blanks are not trimmed: the two spaces go out as the query and are stored as a term. The
        // history holds nothing else, which also shows that the empty submit before it saved
        // nothing.
        page.onSubmitted(QStringLiteral("  "));
        QTRY_COMPARE(page.viewModel()->pageStyle(), SearchPageStyle::result);
        QCOMPARE(m_server->requestsTo(kTopics)[0].queryValue("q"), QStringLiteral("  "));
        QCOMPARE(SpUtils::getStringList(QString::fromLatin1(SearchViewModel::kSearchHistoryKey)),
            std::optional<QStringList>(QStringList { "  " }));

        // The clear button: empty query and the history body.
        page.onCleared();
        QCOMPARE(page.topicViewModel()->query(), QString());
        QCOMPARE(page.viewModel()->pageStyle(), SearchPageStyle::history);
    }

    // A history chip searches without a click event and moves the text to the front.
    void chipSearch()
    {
        m_server->route("GET", kTopics, FakeBackend::Reply::envelope(topicsJson(1, 1, false)));
        m_server->route("GET", kFeeds, FakeBackend::Reply::envelope(feedsJson(1, 1, false, 1)));
        // The tapped term is the last of three, so a move to the front can be told from an added
        // duplicate: a, b, c becomes c, a, b.
        SpUtils::setStringList(QString::fromLatin1(SearchViewModel::kSearchHistoryKey), { "a", "b", "c" });
        SearchPageState page;
        page.onHistoryTapped(QStringLiteral("c"));
        QTRY_COMPARE(page.viewModel()->pageStyle(), SearchPageStyle::result);
        QVERIFY(m_clicks.isEmpty());
        QCOMPARE(SpUtils::getStringList(QString::fromLatin1(SearchViewModel::kSearchHistoryKey)),
            std::optional<QStringList>(QStringList { "c", "a", "b" }));
    }

    // The composite rows for the counts that matter.
    void compositeRows_data()
    {
        QTest::addColumn<int>("topics");
        QTest::addColumn<int>("feeds");
        QTest::addColumn<QList<int>>("kinds");
        using K = ResultCompositeModel;
        // Without contents, the topic block still closes with a gap row.
        QTest::newRow("three topics, a gap")
            << 3 << 0 << QList<int> { K::TopicTitle, K::Topic, K::Topic, K::Topic, K::TopicGap };
        // The block shows at most three topics. The fourth is not given a row; a "more" row takes
        // the place of the gap instead.
        QTest::newRow("four topics, more")
            << 4 << 1
            << QList<int> { K::TopicTitle, K::Topic, K::Topic, K::Topic, K::MoreTopics, K::FeedHead, K::Feed };
        // With no topics but some contents, the create box stands where the topic block would be.
        // With neither, the model has no rows at all, not even headings.
        QTest::newRow("contents only") << 0 << 2 << QList<int> { K::CreateBox, K::FeedHead, K::Feed, K::Feed };
        QTest::newRow("nothing") << 0 << 0 << QList<int> {};
    }
    void compositeRows()
    {
        QFETCH(int, topics);
        QFETCH(int, feeds);
        QFETCH(QList<int>, kinds);
        m_server->route("GET", kTopics, FakeBackend::Reply::envelope(topicsJson(1, topics, false)));
        m_server->route("GET", kFeeds, FakeBackend::Reply::envelope(feedsJson(1, feeds, false, feeds)));
        Composite composite;
        // The names are bound to the members by position and by reference, so they have to follow
        // the struct's declaration order.
        auto &[topicVm, contentVm, model, tester] = composite;
        QVERIFY(TestSupport::awaitVoid(topicVm.loadSearchResult()));
        QVERIFY(TestSupport::awaitVoid(contentVm.loadSearchResult()));
        QList<int> got;
        for (int i = 0; i < model.rowCount(); ++i) {
            got << model.data(model.index(i), ResultCompositeModel::KindRole).toInt();
        }
        QCOMPARE(got, kinds);
        if (feeds > 0) {
            const int last = model.rowCount() - 1;
            // The composite exposes the roles of the content model shifted to a range of its own.
            // Taking Qt::UserRole off the base gives the shift: a list role of Qt::UserRole + 1
            // becomes FeedRoleBase + 1. The topic roles work the same way with their base.
            const int base = int(ResultCompositeModel::FeedRoleBase) - Qt::UserRole;
            QCOMPARE(model.data(model.index(last), base + SearchFeedListModel::IsLastRole).toBool(), true);
        }
    }

    // The composite rows follow the two lists: a page loaded inserts rows (the gap turning into
    // "查看更多" replaces that one row), a changed topic or content redraws its one row, and only a
    // new search resets; all under the model tester.
    void compositeFollowsTheLists()
    {
        // Each list comes in two pages of two, chosen by the requested offset. Topics are 1 to 4
        // and contents 101 to 104.
        m_server->route("GET", kTopics, [](const FakeBackend::Received &r) {
            return FakeBackend::Reply::envelope(
                r.queryValue("offset") == QLatin1String("0") ? topicsJson(1, 2, true) : topicsJson(3, 2, false));
        });
        m_server->route("GET", kFeeds, [](const FakeBackend::Received &r) {
            return FakeBackend::Reply::envelope(r.queryValue("offset") == QLatin1String("0")
                    ? feedsJson(101, 2, true, 2)
                    : feedsJson(103, 2, false, 4));
        });
        Composite composite;
        auto &[topicVm, contentVm, model, tester] = composite;
        QVERIFY(TestSupport::awaitVoid(topicVm.loadSearchResult()));
        QVERIFY(TestSupport::awaitVoid(contentVm.loadSearchResult()));
        const auto kinds = [&model] {
            QList<int> got;
            for (int i = 0; i < model.rowCount(); ++i) {
                got << model.data(model.index(i), ResultCompositeModel::KindRole).toInt();
            }
            return got;
        };
        using K = ResultCompositeModel;
        // Starting point for the row numbers below: title 0, topics 1 and 2, gap 3, content
        // heading 4, contents 5 and 6.
        QCOMPARE(
            kinds(), (QList<int> { K::TopicTitle, K::Topic, K::Topic, K::TopicGap, K::FeedHead, K::Feed, K::Feed }));

        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy redrawn(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(TestSupport::awaitVoid(contentVm.loadSearchResult(true)));
        QCOMPARE(inserted.count(), 1);
        // Arguments 1 and 2 of rowsInserted are the first and last new row. The two new contents
        // follow row 6, so they take rows 7 and 8.
        QCOMPARE(inserted.first().at(1).toInt(), 7);
        QCOMPARE(inserted.first().at(2).toInt(), 8);
        QCOMPARE(removed.count(), 0);
        // The old last content loses its closing line.
        QCOMPARE(redrawn.count(), 1);
        QCOMPARE(redrawn.first().at(0).value<QModelIndex>().row(), 6);
        const int feedBase = int(ResultCompositeModel::FeedRoleBase) - Qt::UserRole;
        QVERIFY(!model.data(model.index(6), feedBase + SearchFeedListModel::IsLastRole).toBool());
        QVERIFY(model.data(model.index(8), feedBase + SearchFeedListModel::IsLastRole).toBool());

        inserted.clear();
        redrawn.clear();
        // Going from two topics to four takes out the gap at row 3 and inserts rows 3 and 4. The
        // fourth topic is held by the list but gets no row here, and the content block moves down
        // by one.
        QVERIFY(TestSupport::awaitVoid(topicVm.loadSearchResult(true)));
        QCOMPARE(kinds(),
            (QList<int> { K::TopicTitle, K::Topic, K::Topic, K::Topic, K::MoreTopics, K::FeedHead, K::Feed, K::Feed,
                K::Feed, K::Feed }));
        QCOMPARE(removed.count(), 1); // the gap
        QCOMPARE(inserted.count(), 1); // the third topic and "查看更多"
        QCOMPARE(inserted.first().at(1).toInt(), 3);
        QCOMPARE(inserted.first().at(2).toInt(), 4);
        QCOMPARE(resets.count(), 0);

        // A changed record redraws its own row and nothing else.
        redrawn.clear();
        LiveRecords::get().applySubscription(2, true, true);
        QCOMPARE(redrawn.count(), 1);
        // Topic 2 sits in row 2, directly below the title and topic 1.
        QCOMPARE(redrawn.first().at(0).value<QModelIndex>().row(), 2);
        const int topicBase = int(ResultCompositeModel::TopicRoleBase) - Qt::UserRole;
        QVERIFY(model.data(model.index(2), topicBase + SearchTopicListModel::IsSubscribedRole).toBool());
        redrawn.clear();
        contentVm.feedAt(1)->setZols(5);
        QCOMPARE(redrawn.count(), 1);
        // The contents now start at row 6, so index 1 of the content list is composite row 7.
        QCOMPARE(redrawn.first().at(0).value<QModelIndex>().row(), 7);
        QCOMPARE(resets.count(), 0);

        // A new search starts the rows over.
        QVERIFY(TestSupport::awaitVoid(contentVm.loadSearchResult()));
        // The number of resets is left open; what counts is that a first page is announced as a
        // reset and not as an insertion.
        QVERIFY(resets.count() >= 1);
        // Five topic rows, the content heading and the two contents of the first page: 5 + 1 + 2 =
        // 8. The topic list was not searched again and keeps its rows.
        QCOMPARE(model.rowCount(), 8);
        // Ends the session's subscription to topic 2, which would otherwise reach later tests
        // through the shared live records.
        EventBusUtil::fire(LoginEvent { 0 });
        TestSupport::spin();
    }

    // A topic subscribed from a search row shows subscribed, with its count moved once, on every
    // search and discover row and button of that topic; and it stays so when those rows are made
    // again from answers that predate the change.
    void topicSubscribedEverywhere()
    {
        UserBeanData user;
        user.uid = 10086;
        user.token = QStringLiteral("tok-123");
        UserModel::get().saveUserData(user);
        // Both list routes keep giving this answer for the whole test: topic 7 not subscribed,
        // with a count of 10. It therefore becomes outdated as soon as the tap is accepted.
        const QByteArray stale = R"({"data":[{"id":7,"title":"主题7","subscribeCount":10,"isSubscribed":false},)"
                                 R"({"id":8,"title":"主题8","subscribeCount":3}],"has_more":false})";
        m_server->route("GET", kTopics, FakeBackend::Reply::envelope(stale));
        m_server->route("GET", QStringLiteral("/tarvo/api/v1/topics/"), FakeBackend::Reply::envelope(stale));
        m_server->route(
            "POST", QStringLiteral("/tarvo/api/v1/topics/7/subscribe/"), FakeBackend::Reply::envelope("{}"));

        ResultTopicViewModel search;
        search.setQuery(QStringLiteral("主题"));
        QAbstractItemModelTester searchTester(search.topics(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(TestSupport::awaitVoid(search.loadSearchResult()));
        DiscoverTopicViewModel discover;
        QAbstractItemModelTester discoverTester(
            discover.topics(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // refreshCategory() is not awaited, so the signal for a handled answer is what tells the
        // test that the rows are in place.
        QSignalSpy answered(&discover, &DiscoverTopicViewModel::answerHandled);
        discover.refreshCategory(1);
        QTRY_COMPARE(answered.count(), 1);
        QCOMPARE(discover.topicCount(), 2);
        // A separate value, not taken from either list, so the button can follow the change just
        // through the live record of id 7.
        TopicBeanData copy(7, QStringLiteral("主题7"));
        copy.setSubscribeCount(10);
        SubscribeBtnState columnButton; // a discover column's button, given the column's copy
        columnButton.setTopic(QVariant::fromValue(copy));
        QSignalSpy discoverRows(discover.topics(), &QAbstractItemModel::dataChanged);

        SearchTopicCellState cell;
        cell.tapSubscribe(search.topics()->data(search.topics()->index(0), SearchTopicListModel::TopicRole), 3, this);
        // Waits on a button that was not tapped. Once it shows the subscription, the change has
        // travelled from the search row through the shared record.
        QTRY_VERIFY(columnButton.isSubscribed());
        QTRY_VERIFY(!cell.busy());
        // Joins flag and text into one string, so a failed comparison shows both. A true flag
        // prints as 1, which gives "1 11人订阅" for a subscribed topic whose count went from 10 to
        // 11.
        const auto flagAndCount = [](LiveListModel *list, int row, int flagRole, int textRole) {
            const QModelIndex at = list->index(row);
            return QStringLiteral("%1 %2").arg(at.data(flagRole).toBool()).arg(at.data(textRole).toString());
        };
        QCOMPARE(flagAndCount(search.topics(), 0, SearchTopicListModel::IsSubscribedRole,
                     SearchTopicListModel::SubscribeTextRole),
            QStringLiteral("1 11人订阅"));
        QCOMPARE(flagAndCount(discover.topics(), 0, DiscoverTopicListModel::IsSubscribedRole,
                     DiscoverTopicListModel::SubscribeTextRole),
            QStringLiteral("1 11人订阅"));
        QCOMPARE(columnButton.subscribeCount(), 11);
        // Exactly one redraw, of row 0: the count is not moved a second time by a later
        // announcement, and topic 8 is not touched.
        QCOMPARE(discoverRows.count(), 1);
        QCOMPARE(discoverRows.first().at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/api/v1/topics/7/subscribe/")).size(), 1);

        // Rows made again from the same older answers still show the subscription.
        QVERIFY(TestSupport::awaitVoid(search.loadSearchResult()));
        discover.refreshCategory(1);
        // The spy keeps counting from the first refresh, so the second answer brings it to 2.
        QTRY_COMPARE(answered.count(), 2);
        QVERIFY(search.topics()->index(0).data(SearchTopicListModel::IsSubscribedRole).toBool());
        QVERIFY(discover.topics()->index(0).data(DiscoverTopicListModel::IsSubscribedRole).toBool());
        QVERIFY(columnButton.isSubscribed());
        // A new button given the same unsubscribed copy takes the state of the live record, not
        // that of the copy.
        SubscribeBtnState rebuilt;
        rebuilt.setTopic(QVariant::fromValue(copy));
        QVERIFY(rebuilt.isSubscribed());
        // A second tap on the search row now asks to drop it, never to subscribe again.
        m_server->route(
            "POST", QStringLiteral("/tarvo/api/v1/topics/7/unsubscribe/"), FakeBackend::Reply::envelope("{}"));
        cell.tapSubscribe(search.topics()->data(search.topics()->index(0), SearchTopicListModel::TopicRole), 3, this);
        QTRY_VERIFY(!columnButton.isSubscribed());
        // The subscribe route still has its single request from the first tap, so the second tap
        // chose its direction from the live state, although the last answer said not subscribed.
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/api/v1/topics/7/subscribe/")).size(), 1);
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/api/v1/topics/7/unsubscribe/")).size(), 1);
        // Clears the session's subscriptions, as topic 7 is kept in records that outlive this
        // test.
        EventBusUtil::fire(LoginEvent { 0 });
        TestSupport::spin();
    }
};

// Supplies main() with an application object, whose event loop the awaits and QTRY checks depend
// on. The class is declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestSearchNet)
#include "tst_search_net.moc"
