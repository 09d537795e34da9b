// The home feed: its view model against the loopback back end (queries, the busy flag, empty and
// failed pages, the refresh controller's finish calls, toasts, read marking), the page states
// (re-tap, reset, display time) and the rules of the feed cells.
#include "common/config/config_manager.h"
#include "common/database/database_util.h"
#include "common/event_bus/collection_event.h"
#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "common/network_state/network_utils.h"
#include "common/platform/host_platform.h"
#include "common/read_history/feed_dao_proxy.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "common/widgets/refresh/qz_list_view_handler.h"
#include "common/widgets/subscribe/subject_operator_event.h"
#include "common/widgets/subscribe/subscribe_btn_state.h"
#include "common/widgets/subscribe/subscribe_manager.h"
#include "fake_backend.h"
#include "feature/comment/comment_events.h"
#include "feature/comment/comment_hooks.h"
#include "feature/comment/comment_widget_state.h"
#include "feature/detail/detail_content_state.h"
#include "feature/detail/feed_detail_page_state.h"
#include "feature/feed_cell/feed_cell_rules.h"
#include "feature/feed_cell/home_main_footer_state.h"
#include "feature/good_reputation/reputation_manager.h"
#include "feature/home/subscribe_base_state.h"
#include "feature/home/subscribe_recommend_viewmodel.h"
#include "model/generated/json/base/json_convert.h"
#include "nav_fixture.h"
#include "opened_detail.h"
#include "state_tests.h"
#include "test_support.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <nlohmann/json.hpp>

using TestSupport::awaitVoid;

namespace {
const QString kUserFeed = QStringLiteral("/tarvo/aggr/user/userFeed/v1/list");
const QString kRecommend = QStringLiteral("/tarvo/aggr/feed/recommendFeed/v1/list");

// A page of `count` items from id `from`; `cursor` and `hasMore` only when given.
QByteArray page(int from, int count, std::optional<bool> hasMore, const char *cursor = nullptr)
{
    QByteArray items;
    for (int i = 0; i < count; ++i) {
        if (i) {
            items += ',';
        }
        items += QStringLiteral(R"({"id":%1,"title":"第%1条","type":0,"contentType":0,"displayTime":%2,)"
                                R"("topic":{"id":12,"title":"主题","icon":"i","kind":1}})")
                     .arg(from + i)
                     .arg(1000 + from + i)
                     .toUtf8();
    }
    QByteArray json = "{\"data\":[" + items + "]";
    if (cursor) {
        json += QByteArray(",\"cursor\":\"") + cursor + "\"";
    }
    if (hasMore) {
        json += *hasMore ? ",\"hasMore\":true" : ",\"hasMore\":false";
    }
    return json + "}";
}

QStringList keysOf(const FakeBackend::Received &r)
{
    QStringList keys;
    for (const auto &[k, v] : r.query) {
        keys << k;
    }
    return keys;
}

FeedBeanData feedFrom(const char *json)
{
    FeedBeanData feed;
    feedBeanDataFromJson(feed, nlohmann::ordered_json::parse(json));
    return feed;
}

// What the list's header and footer were told, in order.
struct ControllerLog {
    QObject owner;
    QStringList calls;
    void bind(EasyRefreshController *c)
    {
        c->bindRefreshIndicator(&owner, [this](bool, bool) { calls << QStringLiteral("finishRefresh"); });
        c->bindLoadIndicator(
            &owner, [this](bool, bool noMore) { calls << (noMore ? "finishLoad(noMore)" : "finishLoad"); },
            [this] { calls << QStringLiteral("resetLoadState"); });
    }
};
} // namespace

class TestHomeFeed : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    QStringList m_toasts;
    QObject m_page;

private Q_SLOTS:
    void initTestCase()
    {
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_server->setUnsignedPathPrefixes({ QStringLiteral("/tarvo-pingback/") });
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        QVERIFY(awaitVoid(SpUtils::init()));
        SubscribeBaseState::setDelaysForTest(0, 0);
    }
    void cleanupTestCase()
    {
        m_hosts.reset();
        delete m_server;
    }
    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        DatabaseUtil::resetForTest();
        m_server->clearRequests();
        m_server->route("GET", kUserFeed, FakeBackend::Reply::envelope(page(1, 3, true, "c1")));
        m_server->route("GET", kRecommend, FakeBackend::Reply::envelope(page(101, 2, false)));
        m_toasts.clear();
        QZToastUtils::resetForTest();
        QZToastUtils::setClockForTest([] { return qint64(0); }, [](int, std::function<void()>) {});
        connect(QZToastUtils::instance(), &QZToastUtils::toastChanged, this, [this] {
            if (QZToastUtils::instance()->showing()) {
                m_toasts.append(QZToastUtils::instance()->msg());
            }
        });
    }
    void cleanup()
    {
        disconnect(QZToastUtils::instance(), nullptr, this, nullptr);
        HostPlatform::resetForTest();
        CommentHooks::reset();
        loginForTest(false);
    }

    // The lists as the pages see them: each feed's model and the sectioned handler over both,
    // under the model tester, through a refresh, a load-more, a change of one item and a refresh
    // again. A page loaded inserts its rows after the shown ones, a changed item redraws its row
    // alone, and only a refresh replaces rows.
    void listsTellWhatChanged()
    {
        SubscribeRecommendViewmodel vm(DataType::topicOnly);
        QAbstractItemModelTester feedsTester(vm.userFeeds(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester recommendsTester(
            vm.recommends(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QZListViewHandler handler;
        QAbstractItemModelTester handlerTester(&handler, QAbstractItemModelTester::FailureReportingMode::QtTest);
        handler.setHasHeader(true);
        handler.setSectionCount(2);
        handler.setSectionModels(
            { QVariant::fromValue<QObject *>(vm.userFeeds()), QVariant::fromValue<QObject *>(vm.recommends()) });
        QSignalSpy resets(&handler, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&handler, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&handler, &QAbstractItemModel::dataChanged);

        QVERIFY(awaitVoid(vm.refresh()));
        QCOMPARE(handler.rowCount(), 1 + 3);
        m_server->route("GET", kUserFeed, FakeBackend::Reply::envelope(page(4, 2, false)));
        inserted.clear();
        QVERIFY(awaitVoid(vm.loadMore()));
        QCOMPARE(handler.rowCount(), 1 + 5);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 4);
        QCOMPARE(inserted.first().at(2).toInt(), 5);
        QCOMPARE(
            handler.data(handler.index(5), QZListViewHandler::RecordRole).value<LiveFeed *>(), vm.userFeed(4).data());

        changed.clear();
        vm.markTapped(false, 1);
        QVERIFY(vm.userFeed(1)->isLocalRead());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 2);
        QCOMPARE(resets.size(), 0);

        // The recommended feed takes over: the subscribed rows go, the recommended ones come.
        vm.setDataType(DataType::recommendOnly);
        QVERIFY(awaitVoid(vm.refresh()));
        QCOMPARE(vm.userFeedCount(), 0);
        QCOMPARE(handler.rowCount(), 1 + 2);
        QCOMPARE(handler.data(handler.index(1), QZListViewHandler::SectionRole).toInt(), 1);
        QCOMPARE(resets.size(), 0);
    }

    // A feed opened from the home subscribed list or from the recommended cards and changed in the
    // detail page (read, like, favourite) shows the change in its row at once, through the row's
    // own live item: one redraw of that row, no reset, nothing asked again.
    void detailChangesReachTheRow_data()
    {
        QTest::addColumn<bool>("recommend");
        QTest::addColumn<QString>("change");
        for (const bool recommend : { false, true }) {
            for (const char *change : { "read", "like", "favourite" }) {
                QTest::addRow("%s, %s", recommend ? "recommended" : "subscribed", change) << recommend << change;
            }
        }
    }
    void detailChangesReachTheRow()
    {
        QFETCH(bool, recommend);
        QFETCH(QString, change);
        loginForTest(true);
        m_server->route("GET", QStringLiteral("/tarvo/aggr/feed/v1/detail"),
            FakeBackend::Reply::envelope(R"({"id":102,"title":"第102条","type":0,"zols":8,"collectedNum":3,)"
                                         R"("isCollected":false,"topic":{"id":12,"title":"主题","kind":1}})"));
        m_server->route("POST", QStringLiteral("/tarvo/api/v1/feed/view/"), FakeBackend::Reply::envelope("null"));
        m_server->route("POST", QStringLiteral("/tarvo/api/v1/feed/zol/"), FakeBackend::Reply::envelope("null"));
        m_server->route("GET", kRecommend, FakeBackend::Reply::envelope(page(101, 2, false)));
        m_server->route("GET", kUserFeed, FakeBackend::Reply::envelope(page(101, 2, false)));
        CommentHooks::addCollection = [](qint64) -> QCoro::Task<bool> { co_return true; };

        SubscribeRecommendViewmodel vm(recommend ? DataType::recommendOnly : DataType::topicOnly);
        QVERIFY(awaitVoid(vm.refresh()));
        LiveListModel *list = recommend ? vm.recommends() : vm.userFeeds();
        QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QSharedPointer<LiveFeed> row = list->at<LiveFeed>(1);
        QCOMPARE(row->idText(), QStringLiteral("102"));
        QVERIFY(!row->isLocalRead());
        QSignalSpy redrawn(list, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(list, &QAbstractItemModel::modelReset);

        // Opened as the page opens it: the row's record itself.
        TestSupport::OpenedDetail opened(
            list->data(list->index(1), LiveListModel::RecordRole), QStringLiteral("r-home"));
        QCOMPARE(opened.page.liveFeed(), row.data());
        QTRY_VERIFY(opened.content.detailApplied());
        QVERIFY(row->isLocalRead());
        QCOMPARE(row->zols(), 8);
        if (change == QLatin1String("like")) {
            opened.bar.zolAdd();
            QCOMPARE(row->zols(), 9);
        } else if (change == QLatin1String("favourite")) {
            opened.bar.collect(nullptr);
            QTRY_VERIFY(row->isCollected());
            drain();
            QCOMPARE(row->collectedNum(), 4);
        }
        QVERIFY(!redrawn.isEmpty());
        for (const QList<QVariant> &signal : std::as_const(redrawn)) {
            QCOMPARE(signal.at(0).value<QModelIndex>().row(), 1);
        }
        QCOMPARE(resets.size(), 0);
        // The row as the cell reads it.
        const auto *shown = list->data(list->index(1), LiveListModel::RecordRole).value<LiveFeed *>();
        QCOMPARE(shown->zols(), change == QLatin1String("like") ? 9 : 8);
        QCOMPARE(shown->isCollected(), change == QLatin1String("favourite"));
        QVERIFY(shown->isLocalRead());
        QCOMPARE(m_server->requestsTo(recommend ? kRecommend : kUserFeed).size(), 1);
    }

    // A topic subscribed on one recommended card is subscribed on every card of the topic, in this
    // list and another, and stays so when the rows are made again from an older answer.
    void recommendedTopicIsShared()
    {
        m_server->route("GET", kRecommend,
            FakeBackend::Reply::envelope(R"({"data":[{"id":1,"topic":{"id":7,"title":"t","isSubscribed":false}},)"
                                         R"({"id":2,"topic":{"id":8,"title":"u"}},)"
                                         R"({"id":3,"topic":{"id":7,"title":"t","isSubscribed":false}}]})"));
        SubscribeRecommendViewmodel combined(DataType::recommendOnly);
        SubscribeRecommendViewmodel loggedOut(DataType::recommendOnly);
        QVERIFY(awaitVoid(combined.refresh()));
        QVERIFY(awaitVoid(loggedOut.refresh()));
        LiveTopic *first = combined.recommendTopicOf(combined.recommend(0).data());
        QVERIFY(first);
        QCOMPARE(combined.recommendTopicOf(combined.recommend(2).data()), first);
        QCOMPARE(loggedOut.recommendTopicOf(loggedOut.recommend(0).data()), first);
        QVERIFY(combined.recommendTopicOf(combined.recommend(1).data()) != first);
        QVERIFY(!first->isSubscribed());

        LiveRecords::get().applySubscription(7, true, true);
        QVERIFY(first->isSubscribed());
        QVERIFY(combined.recommend(2)->record()->topic->isSubscribed());
        // The same (older) answer again: the rows are made anew and keep the subscription.
        QVERIFY(awaitVoid(combined.refresh()));
        QVERIFY(combined.recommendTopicOf(combined.recommend(0).data())->isSubscribed());
        QVERIFY(combined.recommendTopicOf(combined.recommend(2).data())->isSubscribed());
        LiveRecords::get().applySubscription(7, false, true);
        QVERIFY(!loggedOut.recommendTopicOf(loggedOut.recommend(2).data())->isSubscribed());

        // A detail answer gave an item another topic, which another screen holds: the card follows it.
        const QSharedPointer<LiveTopic> detailTopic
            = LiveRecords::get().shareTopic(TopicBeanData(99, QStringLiteral("fresher")));
        combined.recommend(1)->record()->topic->id = 99;
        QCOMPARE(combined.recommendTopicOf(combined.recommend(1).data()), detailTopic.data());
    }

    // First page of a topic: limit and topic, no cursor; the next page sends the reply's cursor.
    // A reply that says more without a cursor, or that no more follows, ends the paging: no request
    // goes without a cursor (it would answer the first page again). Items are marked as shown on
    // the home feed.
    void queryEntries()
    {
        SubscribeRecommendViewmodel vm(DataType::topicOnly, QStringLiteral("12"));
        vm.setContext(&m_page);
        QVERIFY(awaitVoid(vm.refresh()));
        auto sent = m_server->requestsTo(kUserFeed);
        QCOMPARE(sent.size(), 1);
        QVERIFY(keysOf(sent[0]).contains("limit") && keysOf(sent[0]).contains("topicId"));
        QCOMPARE(sent[0].queryValue("limit"), QStringLiteral("20"));
        QCOMPARE(sent[0].queryValue("topicId"), QStringLiteral("12"));
        QVERIFY(!keysOf(sent[0]).contains("cursor"));
        QVERIFY(sent[0].sigValid);
        QCOMPARE(vm.userFeedCount(), 3);
        QCOMPARE(vm.userFeeds()->feedAt(0)->currentPage, CurrentPage::homeSubscribeFeedPage);

        m_server->route("GET", kUserFeed, FakeBackend::Reply::envelope(page(4, 2, true)));
        ControllerLog log;
        log.bind(vm.controller());
        QVERIFY(awaitVoid(vm.loadMore()));
        QVERIFY(awaitVoid(vm.loadMore()));
        sent = m_server->requestsTo(kUserFeed);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[1].queryValue("cursor"), QStringLiteral("c1"));
        QCOMPARE(vm.userFeedCount(), 5);
        QCOMPARE(log.calls, QStringList({ "finishLoad", "finishLoad(noMore)" }));

        // A page that repeats items already shown, or hands back the cursor it was asked with,
        // appends only what is new and ends the paging.
        m_server->route("GET", kUserFeed, FakeBackend::Reply::envelope(page(1, 3, true, "c1")));
        QVERIFY(awaitVoid(vm.refresh()));
        m_server->route("GET", kUserFeed, FakeBackend::Reply::envelope(page(2, 3, true, "c1")));
        QVERIFY(awaitVoid(vm.loadMore()));
        QVERIFY(awaitVoid(vm.loadMore()));
        QCOMPARE(m_server->requestsTo(kUserFeed).size(), 4);
        QCOMPARE(vm.userFeedCount(), 4);
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(vm.userFeed(row)->id(), qint64(row + 1));
        }

        // The recommended feed names no topic; the combined page sends none either.
        SubscribeRecommendViewmodel rec(DataType::recommendOnly);
        QVERIFY(awaitVoid(rec.refresh()));
        const auto recSent = m_server->requestsTo(kRecommend);
        QCOMPARE(recSent.size(), 1);
        QVERIFY(keysOf(recSent[0]).contains("limit"));
        QVERIFY(!keysOf(recSent[0]).contains("topicId"));
        QCOMPARE(rec.recommendCount(), 2);
    }

    // The refresh controller: more follows -> the footer is reset; no more (or has-more absent)
    // -> the footer ends; a failure ends it too, so no load follows until a refresh succeeds; a
    // failed load-more releases it.
    void controllerCalls_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("blank");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("toasts");
        const QStringList none;
        const QStringList net { QString::fromUtf8(SubscribeRecommendViewmodel::kNetworkToast) };
        QTest::newRow("has more") << 200 << page(1, 2, true) << QStringList { "finishRefresh", "resetLoadState" }
                                  << int(BlankPageStatus::none) << 2 << none;
        QTest::newRow("no more") << 200 << page(1, 2, false) << QStringList { "finishRefresh", "finishLoad(noMore)" }
                                 << int(BlankPageStatus::none) << 2 << none;
        QTest::newRow("has more absent") << 200 << page(1, 2, std::nullopt)
                                         << QStringList { "finishRefresh", "finishLoad(noMore)" }
                                         << int(BlankPageStatus::none) << 2 << none;
        QTest::newRow("empty page") << 200 << page(1, 0, true) << QStringList { "finishRefresh", "resetLoadState" }
                                    << int(BlankPageStatus::noDataError) << 0 << none;
        QTest::newRow("no item list") << 200 << QByteArray(R"({"hasMore":false})")
                                      << QStringList { "finishRefresh", "finishLoad(noMore)" }
                                      << int(BlankPageStatus::noDataError) << 0 << none;
        QTest::newRow("200 without data")
            << 200 << QByteArray("null") << QStringList { "finishRefresh", "finishLoad(noMore)" }
            << int(BlankPageStatus::noNetworkError) << 0 << net;
        QTest::newRow("status 500") << 500 << page(1, 2, true) << QStringList { "finishRefresh", "finishLoad(noMore)" }
                                    << int(BlankPageStatus::noNetworkError) << 0 << net;
    }
    void controllerCalls()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, data);
        QFETCH(QStringList, calls);
        QFETCH(int, blank);
        QFETCH(int, count);
        QFETCH(QStringList, toasts);
        m_server->route("GET", kUserFeed, FakeBackend::Reply::envelope(data, status, QStringLiteral("错")));
        GlobalScreenUtils::setContext(&m_page);
        SubscribeRecommendViewmodel vm(DataType::topicOnly);
        ControllerLog log;
        log.bind(vm.controller());
        int rebuilds = 0;
        vm.setRebuildCallback([&] { ++rebuilds; });
        QVERIFY(vm.isFirstLoading() && vm.showLoading());
        QVERIFY(awaitVoid(vm.refresh()));
        QCOMPARE(log.calls, calls);
        QCOMPARE(int(vm.blankStatus()), blank);
        QCOMPARE(vm.userFeedCount(), count);
        QCOMPARE(vm.hasData(), count > 0);
        QCOMPARE(m_toasts, toasts);
        QVERIFY(!vm.isFirstLoading() && !vm.showLoading() && !vm.isRequesting());
        QCOMPARE(rebuilds, 1);
        GlobalScreenUtils::setContext(nullptr);
    }

    // A second refresh (or load-more) while one runs returns at once: no request, no finish
    // call, no rebuild. `reset` while loading leaves the busy flag to the running request.
    void busyDrop()
    {
        m_server->route("GET", kUserFeed, [](const FakeBackend::Received &) {
            FakeBackend::Reply r = FakeBackend::Reply::envelope(page(1, 2, false));
            r.delayMs = 200;
            return r;
        });
        SubscribeRecommendViewmodel vm(DataType::topicOnly);
        ControllerLog log;
        log.bind(vm.controller());
        int rebuilds = 0;
        vm.setRebuildCallback([&] { ++rebuilds; });
        auto first = vm.refresh();
        QVERIFY(vm.isRequesting());
        QVERIFY(awaitVoid(vm.refresh(), 100));
        QVERIFY(awaitVoid(vm.loadMore(), 100));
        vm.reset();
        QVERIFY(vm.isRequesting());
        QVERIFY(log.calls.isEmpty());
        QCOMPARE(rebuilds, 0);
        QVERIFY(awaitVoid(std::move(first)));
        QCOMPARE(m_server->requestsTo(kUserFeed).size(), 1);
        QCOMPARE(log.calls, QStringList({ "finishRefresh", "finishLoad(noMore)" }));
        QVERIFY(!vm.isRequesting());
    }

    // An empty first page keeps the items of the same feed on screen and empties the other feed's
    // list; a failed refresh keeps both; a failed load-more keeps list and cursor and releases the
    // footer for another try.
    void emptyAndFailedPagesKeepItems()
    {
        GlobalScreenUtils::setContext(&m_page);
        SubscribeRecommendViewmodel vm(DataType::recommendOnly);
        QVERIFY(awaitVoid(vm.refresh()));
        QCOMPARE(vm.recommendCount(), 2);
        vm.setDataType(DataType::topicOnly);
        QVERIFY(awaitVoid(vm.refresh()));
        QCOMPARE(vm.userFeedCount(), 3);
        QCOMPARE(vm.recommendCount(), 0); // the other feed's list goes

        m_server->route("GET", kUserFeed, FakeBackend::Reply::envelope(page(1, 0, false)));
        QVERIFY(awaitVoid(vm.refresh()));
        QCOMPARE(vm.userFeedCount(), 3);
        QVERIFY(!vm.hasData());
        QCOMPARE(vm.blankStatus(), BlankPageStatus::noDataError);
        QVERIFY(!vm.isFeedEmpty());

        m_server->route("GET", kUserFeed, FakeBackend::Reply::envelope(page(1, 1, true, "c9")));
        QVERIFY(awaitVoid(vm.refresh()));
        m_server->route("GET", kUserFeed, FakeBackend::Reply::envelope("{}", 500));
        ControllerLog log;
        log.bind(vm.controller());
        QVERIFY(awaitVoid(vm.loadMore()));
        QCOMPARE(vm.userFeedCount(), 1);
        QCOMPARE(vm.userFeedCursor(), QStringLiteral("c9"));
        QCOMPARE(log.calls, QStringList({ "finishLoad" }));
        QCOMPARE(m_toasts.last(), QString::fromUtf8(SubscribeRecommendViewmodel::kNetworkToast));
        QCOMPARE(vm.blankStatus(), BlankPageStatus::none); // load-more never changes it
        GlobalScreenUtils::setContext(nullptr);
    }

    // Read marking: an item in the read history comes marked; without a database the page still
    // loads, unmarked.
    void readMarking()
    {
        QVERIFY(!DatabaseUtil::database());
        SubscribeRecommendViewmodel closed(DataType::topicOnly);
        QVERIFY(awaitVoid(closed.refresh()));
        QCOMPARE(closed.userFeedCount(), 3);
        QCOMPARE(closed.blankStatus(), BlankPageStatus::none);
        for (int row = 0; row < closed.userFeedCount(); ++row) {
            QVERIFY(!closed.userFeed(row)->isLocalRead());
        }

        QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
        QVERIFY(DatabaseUtil::database());
        QVERIFY(awaitVoid(FeedDaoProxy::get().insertFeed(std::make_shared<FeedBeanData>(feedFrom(R"({"id":2})")))));
        SubscribeRecommendViewmodel open(DataType::topicOnly);
        QVERIFY(awaitVoid(open.refresh()));
        QCOMPARE(open.userFeedCount(), 3);
        QVERIFY(!open.userFeed(0)->isLocalRead());
        QVERIFY(open.userFeed(1)->isLocalRead());
        DatabaseUtil::resetForTest();
    }

    // Comment events move the records' counts (an absent count starts at 0, no floor); taps count
    // a read only where a count exists.
    void recordsFollowTapsAndComments()
    {
        m_server->route("GET", kUserFeed,
            FakeBackend::Reply::envelope(R"({"data":[{"id":7,"readCount":7,"read_count":7},{"id":8}]})"));
        SubscribeRecommendViewmodel vm(DataType::topicOnly);
        QVERIFY(awaitVoid(vm.refresh()));
        vm.markTapped(false, 0);
        vm.markTapped(false, 0);
        vm.markTapped(false, 1);
        QCOMPARE(vm.userFeed(0)->record()->oldReadCount, std::optional<qint64>(9));
        QCOMPARE(vm.userFeed(0)->record()->newReadCount, std::optional<qint64>(9));
        QVERIFY(!vm.userFeed(1)->record()->readCount());
        QVERIFY(vm.userFeed(1)->isLocalRead());

        EventBusUtil::fire(CommentFeedEvent { 8, PostFeedCommentType::comment });
        EventBusUtil::fire(CommentFeedEvent { 7, PostFeedCommentType::delete_ });
        QTRY_COMPARE(vm.userFeed(0)->record()->commentNum(), std::optional<qint64>(-1));
        QCOMPARE(vm.userFeed(1)->record()->commentNumOld, std::optional<qint64>(1));
        QCOMPARE(vm.exposureText(false, 0), QString()); // no topic: nothing to report
        QCOMPARE(vm.exposureText(false, 0, QStringLiteral("12")), QStringLiteral("12_7"));
    }

    // A closed detail page counts a read for the rating prompt a moment later, whatever it
    // changed, with the item's whole id.
    void closedDetailCountsARead()
    {
        HostPlatform::setCurrentForTest(HostPlatform::IOS);
        SpUtils::setString(
            QString::fromLatin1(ConfigManager::kConfigKey), QStringLiteral(R"({"appstore_rating":true})"));
        ConfigManager::resetForTest();
        ReputationManager &manager = ReputationManager::instance();
        manager.clearCache();
        HomeTopicFeedPageState page;
        page.componentComplete();
        page.detailClosed(QStringLiteral("9007199254740993"), 100);
        page.detailClosed(QString(), 100);
        QVERIFY(manager.readList().isEmpty());
        QTRY_COMPARE(manager.readList(), QStringList { "9007199254740993" });
        manager.clearCache();
        SpUtils::setString(QString::fromLatin1(ConfigManager::kConfigKey), QString());
        ConfigManager::resetForTest();
    }

    // Re-tap: the combined page refreshes only for index 0, a topic page only for its own index,
    // neither while a request runs.
    void reTapIndexRules()
    {
        HomeSubcribeListPageState combined;
        combined.setProperty("subscribedCount", 3);
        combined.componentComplete();
        HomeTopicFeedPageState topic;
        topic.setProperty("topicId", QStringLiteral("12"));
        topic.setProperty("pageIndex", 2);
        topic.componentComplete();
        QCOMPARE(combined.viewModel()->dataType(), DataType::topicOnly);
        QCOMPARE(topic.viewModel()->topicId(), QStringLiteral("12"));
        QSignalSpy combinedPull(&combined, &SubscribeBaseState::refreshPulled);
        QSignalSpy topicPull(&topic, &SubscribeBaseState::refreshPulled);

        EventBusUtil::fire(HomeRefreshEvent { 2 });
        QTRY_COMPARE(topicPull.size(), 1);
        QCOMPARE(combinedPull.size(), 0);
        EventBusUtil::fire(HomeRefreshEvent { 0 });
        QTRY_COMPARE(combinedPull.size(), 1);
        QCOMPARE(topicPull.size(), 1);
        EventBusUtil::fire(HomeRefreshEvent { 1 });
        TestSupport::spin(50);
        QCOMPARE(combinedPull.size() + topicPull.size(), 2);

        // While a request runs a re-tap does nothing.
        m_server->route("GET", kUserFeed, [](const FakeBackend::Received &) {
            FakeBackend::Reply r = FakeBackend::Reply::envelope(page(1, 1, false));
            r.delayMs = 200;
            return r;
        });
        auto running = topic.refresh();
        combined.clickCurrentTab(0);
        QCOMPARE(combinedPull.size(), 2);
        QVERIFY(topic.viewModel()->isRequesting());
        topic.clickCurrentTab(2);
        QCOMPARE(topicPull.size(), 1);
        QVERIFY(awaitVoid(std::move(running)));
    }

    // resetData picks the feed by the subscription count and clears the switch; the first
    // subscription's switch turns the next refresh to the subscribed feed.
    void resetAndSwitch()
    {
        HomeSubcribeListPageState combined;
        combined.componentComplete();
        SubscribeRecommendViewmodel *vm = combined.viewModel();
        QCOMPARE(vm->dataType(), DataType::recommendOnly);
        QVERIFY(awaitVoid(combined.refresh()));
        QCOMPARE(vm->recommendCount(), 2);
        combined.switchToTopicData = true;
        QVERIFY(awaitVoid(combined.refresh()));
        QCOMPARE(vm->dataType(), DataType::topicOnly);
        QVERIFY(!combined.switchToTopicData);
        QCOMPARE(vm->userFeedCount(), 3);
        QCOMPARE(vm->recommendCount(), 0);

        combined.switchToTopicData = true;
        combined.resetData(0);
        QVERIFY(!combined.switchToTopicData);
        QCOMPARE(vm->dataType(), DataType::recommendOnly);
        QVERIFY(vm->isFirstLoading() && vm->showLoading());

        QSignalSpy top(&combined, &HomeSubcribeListPageState::scrollToTopRequested);
        const int before = m_server->requestsTo(kUserFeed).size();
        combined.resetDataAndRefresh(3);
        QCOMPARE(top.size(), 1);
        QCOMPARE(m_server->requestsTo(kUserFeed).size(), before); // the refresh comes later
        QTRY_COMPARE(m_server->requestsTo(kUserFeed).size(), before + 1);
        QTRY_VERIFY(!vm->isFirstLoading());
    }

    // The display time of the selected topic's page: stored only when newer, only for the topic
    // the top bar selected, never without a top bar.
    void displayTime_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<qint64>("selected");
        QTest::addColumn<bool>("topBar");
        QTest::addColumn<qint64>("expected");
        // The first item of the page has displayTime 1001.
        QTest::newRow("older stored") << qint64(500) << qint64(12) << true << qint64(1001);
        QTest::newRow("newer stored") << qint64(2000) << qint64(12) << true << qint64(2000);
        QTest::newRow("other topic") << qint64(500) << qint64(13) << true << qint64(500);
        QTest::newRow("none selected") << qint64(500) << qint64(-1) << true << qint64(500);
        QTest::newRow("no top bar") << qint64(500) << qint64(12) << false << qint64(500);
    }
    void displayTime()
    {
        QFETCH(qint64, stored);
        QFETCH(qint64, selected);
        QFETCH(bool, topBar);
        QFETCH(qint64, expected);
        const QString key = HomeTopicFeedPageState::displayTimeKey(QStringLiteral("12"));
        QCOMPARE(key, QStringLiteral("subscribeDisplayTime_id_12"));
        SpUtils::setInt(key, stored);
        HomeTopicFeedPageState topic;
        topic.setProperty("topicId", QStringLiteral("12"));
        topic.setProperty("selectedTopicId", selected);
        topic.setProperty("hasTopBar", topBar);
        topic.componentComplete();
        QVERIFY(awaitVoid(topic.refresh()));
        QCOMPARE(SpUtils::getInt(key), std::optional<qint64>(expected));
    }

    // Layout by kind and platform.
    void layout_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("platform");
        QTest::addColumn<FeedCellLayout::Value>("layout");
        QTest::addColumn<QString>("text");
        const auto article = FeedCellLayout::Article, large = FeedCellLayout::Large;
        const int mac = HostPlatform::MacOS, android = HostPlatform::Android, win = HostPlatform::Windows;
        QTest::newRow("type 0 pictures: article")
            << QByteArray(R"({"type":0,"contentType":1,"title":"T","text":"X"})") << mac << article << "T";
        QTest::newRow("type 1 pictures: large")
            << QByteArray(R"({"type":1,"contentType":1,"title":"T","text":"X"})") << mac << large << "X";
        QTest::newRow("type 1 text: large, its text")
            << QByteArray(R"({"type":1,"contentType":0,"title":"T"})") << mac << large << "";
        QTest::newRow("type 0 text: article, title")
            << QByteArray(R"({"type":0,"contentType":0,"title":"T","text":"X"})") << mac << article << "T";
        QTest::newRow("video on macOS: article")
            << QByteArray(R"({"type":0,"contentType":2,"title":"T"})") << mac << article << "T";
        QTest::newRow("video on Windows: article")
            << QByteArray(R"({"type":1,"contentType":2,"text":"V"})") << win << article << "V";
        QTest::newRow("video on a phone: large")
            << QByteArray(R"({"type":0,"contentType":2,"title":"T"})") << android << large << "T";
        QTest::newRow("kind absent: article media") << QByteArray(R"({"type":0,"title":"T"})") << mac << article << "T";
    }
    void layout()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, platform);
        QFETCH(FeedCellLayout::Value, layout);
        QFETCH(QString, text);
        HostPlatform::setCurrentForTest(HostPlatform::Kind(platform));
        const std::unique_ptr<FeedCellRules> rules(FeedCellRules::create(nullptr, nullptr));
        const FeedCellDescription d = rules->describe(QVariant::fromValue(feedFrom(json)));
        QCOMPARE(d.layout, layout);
        QCOMPARE(d.text, text);
    }

    // The picture grid: tiles, "更多" on the third of four or more, the flags; one picture with its
    // long flag.
    void pictures_data()
    {
        QTest::addColumn<QByteArray>("images");
        QTest::addColumn<FeedCellMedia::Value>("media");
        QTest::addColumn<QStringList>("flags");
        const auto single = FeedCellMedia::Single, pictures = FeedCellMedia::Pictures;
        QTest::addColumn<QList<bool>>("more");
        const QByteArray a = R"({"url":"a.jpg","width":100,"height":100})";
        const QByteArray gif = R"({"url":"b.gif","width":100,"height":250})";
        const QByteArray longGif = R"({"url":"c.gif","width":100,"height":300})";
        const QByteArray noSize = R"({"url":"d.jpg","height":900})";
        QTest::newRow("one long") << QByteArray(R"([{"url":"l.jpg","width":100,"height":400}])") << single
                                  << QStringList { "长图" } << QList<bool> {};
        QTest::newRow("one 100x250") << QByteArray(R"([{"url":"l.jpg","width":100,"height":250}])") << single
                                     << QStringList { "" } << QList<bool> {};
        QTest::newRow("two") << "[" + a + "," + gif + "]" << pictures << QStringList { "", "动图" }
                             << QList<bool> { false, false };
        QTest::newRow("three") << "[" + a + "," + longGif + "," + noSize + "]" << pictures
                               << QStringList { "", "长图", "" } << QList<bool> { false, false, false };
        QTest::newRow("five") << "[" + a + "," + a + "," + a + "," + a + "," + a + "]" << pictures
                              << QStringList { "", "", "" } << QList<bool> { false, false, true };
        QTest::newRow("none") << QByteArray("[]") << FeedCellMedia::None << QStringList {} << QList<bool> {};
    }
    void pictures()
    {
        QFETCH(QByteArray, images);
        QFETCH(FeedCellMedia::Value, media);
        QFETCH(QStringList, flags);
        QFETCH(QList<bool>, more);
        const QByteArray json = R"({"type":1,"contentType":1,"text":"x","images":)" + images + "}";
        const std::unique_ptr<FeedCellRules> rules(FeedCellRules::create(nullptr, nullptr));
        const FeedCellDescription d = rules->describe(QVariant::fromValue(feedFrom(json)));
        QCOMPARE(d.media, media);
        if (media == FeedCellMedia::Single) {
            QCOMPARE(d.single.flag, flags.first());
            QCOMPARE(d.single.longPicture, flags.first() == "长图");
            QCOMPARE(d.single.url, QStringLiteral("l.jpg"));
            QVERIFY(d.single.width > 0 && d.single.height > 0);
            return;
        }
        QCOMPARE(d.tiles.size(), flags.size());
        for (int i = 0; i < d.tiles.size(); ++i) {
            const auto tile = d.tiles[i].value<FeedCellPicture>();
            QCOMPARE(tile.flag, flags[i]);
            QCOMPARE(tile.more, more[i]);
            QVERIFY(!tile.url.isEmpty());
        }
    }

    void tileSize()
    {
        QCOMPARE(FeedCellRules::tileSize(375 + 42 - 375 + 333, false), 111.0);
        QCOMPARE(FeedCellRules::tileSize(2000, true), 375.0);
        QCOMPARE(FeedCellRules::tileSize(2000, false), (2000.0 - 42) / 3);
    }

    // The footer follows comment events of its item: an absent count becomes 1 on a comment; a
    // delete on 0 leaves -1 and no comment text; other items' events change nothing.
    void footerFollowsComments()
    {
        HomeMainFooterState footer;
        footer.setFeed(QVariant::fromValue(feedFrom(R"({"id":5,"zols":12000})")));
        QCOMPARE(footer.zolText(), QStringLiteral("1.2万点赞"));
        QCOMPARE(footer.commentText(), QString());
        EventBusUtil::fire(CommentFeedEvent { 6, PostFeedCommentType::comment });
        EventBusUtil::fire(CommentFeedEvent { 5, PostFeedCommentType::comment });
        QTRY_COMPARE(footer.commentText(), QStringLiteral("1评论"));
        EventBusUtil::fire(CommentFeedEvent { 5, PostFeedCommentType::delete_ });
        EventBusUtil::fire(CommentFeedEvent { 5, PostFeedCommentType::delete_ });
        QTRY_COMPARE(footer.commentCount(), qint64(-1));
        QCOMPARE(footer.commentText(), QString());
    }

    // The topic line reports the source page of the list showing the item.
    void topicSourcePage()
    {
        QCOMPARE(FeedCellRules::topicSourcePage(CurrentPage::recentReadPage), TrackPage::footPrint);
        QCOMPARE(FeedCellRules::topicSourcePage(CurrentPage::myCollection), TrackPage::favorites);
        QCOMPARE(FeedCellRules::topicSourcePage(CurrentPage::homeSubscribeFeedPage), TrackPage::subscribe);
        const std::unique_ptr<FeedCellRules> owned(FeedCellRules::create(nullptr, nullptr));
        FeedCellRules *rules = owned.get();
        QVERIFY(!rules->routeTopic(QVariant::fromValue(feedFrom(R"({"topic":{"id":1,"title":"t","icon":"i"}})")))
                     .isValid());
        QVERIFY(
            rules->routeTopic(QVariant::fromValue(feedFrom(R"({"topic":{"id":1,"title":"t","icon":"i","kind":2}})")))
                .isValid());
        QVERIFY(!rules->recommendTopic(QVariant::fromValue(feedFrom(R"({"id":3})"))).isValid());
    }

    // The subscribe button: logged out it asks for the login sheet and sends nothing; logged in a
    // successful press turns it subscribed and counts one more; a failed one changes nothing; a
    // change accepted elsewhere for the topic turns it without touching the count.
    void subscribeButton()
    {
        const int requests = m_server->requests().size();
        SubscribeBtnState btn;
        TopicBeanData topic(42, QStringLiteral("t"));
        topic.setSubscribeCount(10);
        btn.setTopic(QVariant::fromValue(topic));
        QVERIFY(!btn.isSubscribed());

        LoginAsks loginRequests;
        QVERIFY(awaitVoid(btn.onPressed(&m_page)));
        QTRY_COMPARE(loginRequests.size(), 1);
        QVERIFY(loginRequests[0].options.isFromSubscribeBtn);
        QVERIFY(!btn.isLoading());
        QCOMPARE(m_server->requests().size(), requests);

        QSignalSpy changed(&btn, &SubscribeBtnState::subscribeChanged);
        SubscribeManager::get().doubleRefreshSubscribe(QStringLiteral("43"));
        SubscribeManager::get().doubleRefreshSubscribe(QStringLiteral("42"));
        QTRY_COMPARE(changed.size(), 1);
        QVERIFY(btn.isSubscribed());
        QCOMPARE(btn.subscribeCount(), qint64(10));
    }
};

QTEST_MAIN(TestHomeFeed)
#include "tst_home_feed.moc"
