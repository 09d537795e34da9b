#include "common/event_bus/collection_event.h"
#include "common/event_bus/event_bus_util.h"
#include "common/live/live_list_model.h"
#include "common/live/live_records.h"
#include "common/read_history/feed_delete_event.h"
#include "common/session/login_event.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/navigation/feed_detail_route_stack.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "common/widgets/subscribe/subject_operator_event.h"
#include "fake_backend.h"
#include "feature/comment/comment_events.h"
#include "feature/comment/comment_hooks.h"
#include "feature/comment/comment_widget_state.h"
#include "feature/comment/live_comment_counts.h"
#include "feature/detail/detail_app_bar_state.h"
#include "feature/detail/detail_content_state.h"
#include "feature/detail/feed_detail_page_state.h"
#include "feature/detail/feed_detail_view_model.h"
#include "feature/detail/zol_post_api.h"
#include "feature/share/share_platform_info.h"
#include "feature/web/browser_widget_state.h"
#include "feature/web/js_bridge.h"
#include "feature/web/share_js_event.h"
#include "model/generated/json/base/json_convert_engine.h"
#include "nav_fixture.h"
#include "opened_detail.h"
#include "scene_items.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/route_arguments.h"
#include "shell/router/route_table.h"
#include "shell/service_wiring.h"
#include "state_tests.h"
#include "test_support.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Stands in for the web engine view of the phones' embedded browser: records what runs in it.
class ScriptSink : public QObject
{
    Q_OBJECT
public:
    QStringList scripts;
    Q_INVOKABLE void runJavaScript(const QString &script) { scripts << script; }
    QStringList callbacks() const { return scripts.filter(QRegularExpression(QStringLiteral("^javascript:"))); }
};
} // namespace

// The detail request and what the detail page does with its answers, against the fake back end
// and, for the closing of a removed item, the real navigator.
class TestDetailNet : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_server;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

    static constexpr auto kDetailPath = "/tarvo/aggr/feed/v1/detail";

    // The detail of item `id` on the service's web domain, topic 9 not followed.
    static QByteArray detailJson(qint64 id, qint64 collected = 3)
    {
        const QString json = QStringLiteral(
            "{\"id\":%1,\"title\":\"老街的咖啡馆\",\"url\":\"https://m.lumozol.example/p/%1\",\"type\":0,"
            "\"zols\":8,\"collectedNum\":%2,\"isCollected\":false,"
            "\"topic\":{\"id\":9,\"title\":\"咖啡与城市生活\",\"isSubscribed\":false},"
            "\"shareInfo\":{\"shareTitle\":\"老街的咖啡馆\",\"shareUrl\":\"https://m.lumozol.example/s/%1\"}}");
        return json.arg(id).arg(collected).toUtf8();
    }

    void serveDetail(qint64 id, qint64 collected = 3)
    {
        m_server->route(QStringLiteral("GET"), QString::fromLatin1(kDetailPath),
            FakeBackend::Reply::envelope(detailJson(id, collected)));
    }

    static std::shared_ptr<FeedBeanData> listItem(qint64 id)
    {
        auto feed = std::make_shared<FeedBeanData>();
        feed->id = id;
        feed->title = QStringLiteral("老街的咖啡馆");
        feed->zols = 1;
        feed->setRenderStyles(IntList { 4 });
        return feed;
    }

    // A detail page opened on a list item with its app bar bound, as the page binds it.
    struct AppBarDetail {
        FeedDetailPageState page;
        DetailContentState content;
        DetailAppBarState bar;

        explicit AppBarDetail(const std::shared_ptr<FeedBeanData> &brief, const QString &routeId = {})
        {
            page.setFeedBrief(brief);
            content.setPage(&page);
            if (!routeId.isEmpty()) {
                content.setRouteId(routeId);
            }
            content.start(nullptr);
            content.bindAppBar(&bar);
        }
    };

    int readReports() const { return int(m_server->requestsTo(QStringLiteral("/tarvo/api/v1/feed/view/")).size()); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        loginForTest(false);
        m_server = std::make_unique<FakeBackend>();
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        m_server->route(
            QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/feed/view/"), FakeBackend::Reply::envelope("null"));
        m_server->route(
            QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/feed/zol/"), FakeBackend::Reply::envelope("null"));
    }

    void cleanup()
    {
        FeedDetailRouteStack::resetForTest();
        CommentHooks::reset();
        FeedDetailViewModel::setGoneDelayForTest(2000);
        m_hosts.reset();
        m_server.reset();
        loginForTest(false);
    }

    // One signed request per call with the item's id; each answer replaces the detail and notifies,
    // the success callback first.
    void loadsTheDetail()
    {
        serveDetail(5);
        FeedDetailViewModel vm(5);
        QStringList order;
        connect(&vm, &FeedDetailViewModel::changed, this, [&order] { order << QStringLiteral("notify"); });
        vm.getFeedDetail([&order](std::shared_ptr<FeedBeanData> detail) {
            order << QStringLiteral("callback:") + QString::number(detail->idValue());
        });
        vm.getFeedDetail();
        QTRY_COMPARE(order.size(), 3);
        // The two answers may come in either order; the callback runs just before its notification.
        const qsizetype at = order.indexOf(QStringLiteral("callback:5"));
        QVERIFY(at >= 0 && at + 1 < order.size());
        QCOMPARE(order.at(at + 1), QStringLiteral("notify"));
        QVERIFY(vm.loadOk());
        QCOMPARE(vm.detail->titleText(), QStringLiteral("老街的咖啡馆"));
        const auto requests = m_server->requestsTo(QString::fromLatin1(kDetailPath));
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.first().queryValue(QStringLiteral("feedId")), QStringLiteral("5"));
        QVERIFY(requests.first().sigValid);
    }

    // Another failure leaves the detail absent and turns loadOk off, silently.
    void failureTurnsLoadOkOff()
    {
        m_server->route(QStringLiteral("GET"), QString::fromLatin1(kDetailPath),
            FakeBackend::Reply::envelope("null", 500, QStringLiteral("服务繁忙")));
        FeedDetailViewModel vm(5);
        QSignalSpy changed(&vm, &FeedDetailViewModel::changed);
        vm.getFeedDetail();
        QTRY_COMPARE(changed.size(), 1);
        QVERIFY(!vm.loadOk());
        QVERIFY(!vm.detail);
    }

    // Status 700 removes the item from the read history and closes the detail route it belongs
    // to: at once when on top; when a page was opened above it, once that page is left.
    void goneClosesItsOwnRoute_data()
    {
        QTest::addColumn<bool>("pageAbove");
        QTest::newRow("on top") << false;
        QTest::newRow("another detail above") << true;
    }
    void goneClosesItsOwnRoute()
    {
        QFETCH(bool, pageAbove);
        m_server->route(QStringLiteral("GET"), QString::fromLatin1(kDetailPath),
            FakeBackend::Reply::envelope("null", 700, QStringLiteral("内容已删除")));
        FeedDetailViewModel::setGoneDelayForTest(20);
        NavFixture nav;
        const auto push = [&nav](const QString &routeId) {
            FeedDetailArguments arguments;
            arguments.routeId = routeId;
            QVERIFY(nav.navigator()->pushNamed(
                QString::fromLatin1(RouteNames::detailPage), QVariant::fromValue(arguments)));
            nav.settle();
        };
        push(QStringLiteral("route-a"));
        if (pageAbove) {
            push(QStringLiteral("route-b"));
        }
        QList<qint64> deleted;
        QObject listening; // the listener goes with this scope, also when a check fails
        EventSubscription sub = EventBusUtil::listen<FeedDeleteEvent>(
            &listening, [&deleted](const FeedDeleteEvent &event) { deleted << event.feedId; });
        QObject context;
        FeedDetailViewModel vm(31);
        vm.routeId = QStringLiteral("route-a");
        vm.setContext(&context);
        QSignalSpy changed(&vm, &FeedDetailViewModel::changed);
        vm.getFeedDetail();
        QTRY_COMPARE(changed.size(), 1);
        QTRY_COMPARE(deleted, QList<qint64> { 31 });
        QVERIFY(!vm.loadOk());
        nav.settle();
        if (pageAbove) {
            QCOMPARE(nav.navigator()->depth(), 3);
            QCOMPARE(
                nav.navigator()->topRoute()->arguments.value<FeedDetailArguments>().routeId, QStringLiteral("route-b"));
            nav.navigator()->pop();
        }
        QTRY_COMPARE(nav.navigator()->depth(), 1);
        sub.cancel();
    }

    // A page closed during the wait still gets its item removed, and nothing is popped.
    void goneAfterCloseOnlyDeletes()
    {
        m_server->route(QStringLiteral("GET"), QString::fromLatin1(kDetailPath),
            FakeBackend::Reply::envelope("null", 700, QStringLiteral("内容已删除")));
        FeedDetailViewModel::setGoneDelayForTest(300);
        int closes = 0;
        QObject closeListener;
        QObject::connect(&Navigation::instance(), &Navigation::detailRouteCloseRequested, &closeListener,
            [&closes](const QString &) { ++closes; });
        QList<qint64> deleted;
        QObject listening; // the listener goes with this scope, also when a check fails
        EventSubscription sub = EventBusUtil::listen<FeedDeleteEvent>(
            &listening, [&deleted](const FeedDeleteEvent &event) { deleted << event.feedId; });
        QObject context;
        auto vm = std::make_unique<FeedDetailViewModel>(32);
        vm->routeId = QStringLiteral("route-c");
        vm->setContext(&context);
        // The page closes right after the answer's toast, inside the wait that follows it.
        const QMetaObject::Connection closing
            = connect(QZToastUtils::instance(), &QZToastUtils::toastChanged, this, [&vm] {
                  if (QZToastUtils::instance()->msg() == QStringLiteral("内容已删除")) {
                      QMetaObject::invokeMethod(
                          vm.get(), [&vm] { vm->dispose(); }, Qt::QueuedConnection);
                  }
              });
        vm->getFeedDetail();
        // The sanitized build on a busy machine takes seconds for the request and the removal.
        QTRY_COMPARE_WITH_TIMEOUT(deleted, QList<qint64> { 32 }, 30000);
        disconnect(closing);
        TestSupport::spin(50);
        QCOMPARE(closes, 0);
        sub.cancel();
    }

    void zolCountPostSendsTheCount()
    {
        const std::optional<bool> ok = TestSupport::awaitFor(zolCountPost(QStringLiteral("123"), 3));
        QCOMPARE(ok, std::optional<bool>(true));
        const auto requests = m_server->requestsTo(QStringLiteral("/tarvo/api/v1/feed/zol/"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().body, QByteArray("{\"feed_id\":\"123\",\"zols\":3}"));
        QVERIFY(requests.first().sigValid);

        m_server->route(QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/feed/zol/"),
            FakeBackend::Reply::envelope("null", 500, QStringLiteral("失败")));
        QCOMPARE(TestSupport::awaitFor(zolCountPost(QStringLiteral("123"), 1)), std::optional<bool>(false));
    }

    // The loaded detail is taken over once: the page records it as read (flag, read report,
    // topic and reaction count on the opening item), the web view gets the session on our pages,
    // while the item keeps the address as sent. A login loads and reports again.
    void takeOverAndLoginReload()
    {
        loginForTest(true);
        serveDetail(5);
        AppBarDetail opened(listItem(5), QStringLiteral("r1"));
        auto &[page, content, bar] = opened;
        CommentWidgetState comments;
        content.bindCommentBar(&comments);
        QVERIFY(!bar.showSubscribeBtn());
        QTRY_VERIFY(content.detailApplied());
        QVERIFY(page.isChanged());
        QVERIFY(page.feedBrief()->isLocalReadValue());
        QCOMPARE(page.feedBrief()->zols, std::optional<qint64>(8));
        QCOMPARE(page.feedBrief()->topic->titleText(), QStringLiteral("咖啡与城市生活"));
        QVERIFY(content.feedBeanData()->isLocalReadValue());
        QCOMPARE(content.feedBeanData()->renders(), std::optional<QList<qint64>>(QList<qint64> { 4 }));
        QTRY_COMPARE(readReports(), 1);
        QVERIFY(bar.showSubscribeBtn());
        QCOMPARE(comments.feedBeanData(), content.feedBeanData());

        QVERIFY(content.webUrl().contains(QStringLiteral("token=test-token")));
        QVERIFY(!content.shownUrl().contains(QStringLiteral("token")));
        QCOMPARE(content.feedBeanData()->urlText(), QStringLiteral("https://m.lumozol.example/p/5"));

        EventBusUtil::fire(LoginEvent { 0 });
        TestSupport::spin(50);
        QCOMPARE(m_server->requestsTo(QString::fromLatin1(kDetailPath)).size(), 1);
        EventBusUtil::fire(LoginEvent { 1 });
        QTRY_COMPARE(m_server->requestsTo(QString::fromLatin1(kDetailPath)).size(), 2);
        QTRY_COMPARE(readReports(), 2);
        QVERIFY(content.detailApplied());
    }

    // The page holds the live item of the list row it was opened from (also when it is handed the
    // row's copy): the read, a like and a favourite made on the page redraw that row, with no
    // reload and no reset of the list.
    void detailChangesReachTheListRow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("handedCopy");
        QTest::newRow("read") << QStringLiteral("read") << false;
        QTest::newRow("like") << QStringLiteral("like") << false;
        QTest::newRow("favourite") << QStringLiteral("favourite") << false;
        QTest::newRow("like, opened with a copy") << QStringLiteral("like") << true;
    }
    void detailChangesReachTheListRow()
    {
        QFETCH(QString, change);
        QFETCH(bool, handedCopy);
        loginForTest(true);
        serveDetail(5);
        CommentHooks::addCollection = [](qint64) -> QCoro::Task<bool> { co_return true; };
        LiveListModel list;
        list.finishRefresh({ LiveRecords::get().updateFeed(*listItem(5)) }, std::nullopt, false);
        const QSharedPointer<LiveFeed> row = list.at<LiveFeed>(0);
        QSignalSpy redrawn(&list, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&list, &QAbstractItemModel::modelReset);

        TestSupport::OpenedDetail opened(
            handedCopy ? QVariant::fromValue(row->feed()) : list.data(list.index(0), LiveListModel::RecordRole),
            QStringLiteral("r-live"));
        QCOMPARE(opened.page.liveFeed(), row.data());
        QTRY_VERIFY(opened.content.detailApplied());
        QVERIFY(row->isLocalRead());
        QCOMPARE(row->zols(), 8);
        QCOMPARE(row->collectedNum(), 3); // the answer's favourite state, fresher than the row's
        // The row came without an address, so it opens the detail page again: the detail's address
        // is that page's body, not the row's.
        QVERIFY(row->feed().urlText().isEmpty());
        QVERIFY(row->record()->topic);
        QCOMPARE(row->record()->topic->titleText(), QStringLiteral("咖啡与城市生活"));

        if (change == QLatin1String("like")) {
            redrawn.clear();
            opened.bar.zolAdd();
            QCOMPARE(row->zols(), 9);
            QCOMPARE(redrawn.count(), 1);
        } else if (change == QLatin1String("favourite")) {
            redrawn.clear();
            opened.bar.collect(nullptr);
            QTRY_VERIFY(row->isCollected());
            drain();
            QCOMPARE(row->collectedNum(), 4);
            QCOMPARE(opened.bar.collectedCount(), 4); // the page's own copy moved once too
            QCOMPARE(redrawn.count(), 1);
        }
        QVERIFY(redrawn.count() >= 1);
        QCOMPARE(redrawn.last().at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(m_server->requestsTo(QString::fromLatin1(kDetailPath)).size(), 1);
    }

    // The detail answer may spell the favourite state and the topic line's subscription either
    // way: the row it was opened from shows what the answer says, whichever spelling the row's
    // own answer used.
    void detailAnswerSetsBothSpellings_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QByteArray>("detail");
        QTest::newRow("camel then snake")
            << QByteArray(R"("isCollected":true,"collectedNum":9,"topic":{"id":9,"isSubscribed":true})")
            << QByteArray(R"("is_collected":false,"collected_num":2,"topic":{"id":9,"is_subscribed":false})");
        QTest::newRow("snake then camel")
            << QByteArray(R"("is_collected":true,"collected_num":9,"topic":{"id":9,"is_subscribed":true})")
            << QByteArray(R"("isCollected":false,"collectedNum":2,"topic":{"id":9,"isSubscribed":false})");
        QTest::newRow("both") << QByteArray(R"("isCollected":true,"is_collected":true,"collectedNum":9,)"
                                            R"("topic":{"id":9,"isSubscribed":true,"is_subscribed":true})")
                              << QByteArray(R"("isCollected":false,"is_collected":false,"collectedNum":2,)"
                                            R"("collected_num":2,"topic":{"id":9,"isSubscribed":false,)"
                                            R"("is_subscribed":false})");
    }
    void detailAnswerSetsBothSpellings()
    {
        QFETCH(QByteArray, row);
        QFETCH(QByteArray, detail);
        loginForTest(true);
        static qint64 nextId = 700;
        const qint64 id = ++nextId;
        const QByteArray idText = QByteArray::number(id);
        m_server->route(QStringLiteral("GET"), QString::fromLatin1(kDetailPath),
            FakeBackend::Reply::envelope("{\"id\":" + idText + ",\"title\":\"详情\",\"url\":\"\"," + detail + "}"));
        LiveListModel list;
        list.finishRefresh(
            { LiveRecords::get().updateFeed(JsonConvert::fromJsonAsT<FeedBeanData>(
                nlohmann::ordered_json::parse("{\"id\":" + idText + ",\"title\":\"条目\"," + row + "}"))) },
            std::nullopt, false);
        const QSharedPointer<LiveFeed> live = list.at<LiveFeed>(0);
        QVERIFY(live->isCollected());

        TestSupport::OpenedDetail opened(list.data(list.index(0), LiveListModel::RecordRole), QStringLiteral("r-pair"));
        QTRY_VERIFY(opened.content.detailApplied());
        QVERIFY(!live->isCollected());
        QCOMPARE(live->collectedNum(), 2);
        QVERIFY(live->record()->topic);
        QVERIFY(!live->record()->topic->isSubscribed().value_or(true));
        QVERIFY(!LiveRecords::get().topic(9)->isSubscribed());
    }

    // The bar's and the guide's "订阅" read the topic's live state: a topic subscribed on another
    // screen is neither offered nor sent again.
    void subscribeReadsTheSharedTopic()
    {
        loginForTest(true);
        serveDetail(5);
        AppBarDetail opened(listItem(5));
        auto &[page, content, bar] = opened;
        QTRY_VERIFY(content.detailApplied());
        QVERIFY(bar.showSubscribeBtn());
        QVERIFY(page.liveTopic());
        // Subscribed elsewhere: the live topic changes at once, before any bus event arrives.
        LiveRecords::get().applySubscription(9, true, true);
        QVERIFY(page.liveTopic()->isSubscribed());
        QVERIFY(!bar.showSubscribeBtn());
        QVERIFY(bar.isSubscribe());
        LiveRecords::get().applySubscription(9, false, true);
        QVERIFY(bar.showSubscribeBtn());
    }

    // A comment posted on the item counts once on the live record, though the detail page's
    // comment bar and the live records both hear the event.
    void commentCountsOnce()
    {
        serveDetail(5);
        const QSharedPointer<LiveFeed> row = LiveRecords::get().shareFeed(*listItem(5));
        TestSupport::OpenedDetail opened(QVariant::fromValue<QObject *>(row.data()), QStringLiteral("r-c"));
        QTRY_VERIFY(opened.content.detailApplied());
        LiveCommentCounts::ensure();
        const qint64 before = row->record()->commentNum().value_or(0);
        EventBusUtil::fire(CommentFeedEvent { 5, PostFeedCommentType::comment });
        QTRY_VERIFY(row->record()->commentNum().value_or(0) > before);
        QTest::qWait(50); // any second hearing
        QCOMPARE(row->record()->commentNum().value_or(0), before + 1);
        QCOMPARE(opened.bar.property("commentCount").toLongLong(), before + 1);
    }

    // Before the detail answer takes over (still loading, or failed) the comment bar shows the list
    // row's own record: one post and one delete each move the bar and the row by one.
    void commentCountBeforeTakeOver_data()
    {
        QTest::addColumn<bool>("failed");
        QTest::newRow("detail loading") << false;
        QTest::newRow("detail failed") << true;
    }
    void commentCountBeforeTakeOver()
    {
        QFETCH(bool, failed);
        FakeBackend::Reply answer = failed ? FakeBackend::Reply::envelope("null", 500, QStringLiteral("失败"))
                                           : FakeBackend::Reply::envelope(detailJson(5));
        answer.hang = !failed;
        m_server->route(QStringLiteral("GET"), QString::fromLatin1(kDetailPath), answer);
        std::shared_ptr<FeedBeanData> item = listItem(5);
        item->setCommentNum(27);
        LiveListModel list;
        list.finishRefresh({ LiveRecords::get().updateFeed(*item) }, std::nullopt, false);
        const QSharedPointer<LiveFeed> row = list.at<LiveFeed>(0);
        TestSupport::OpenedDetail opened(
            list.data(list.index(0), LiveListModel::RecordRole), QStringLiteral("r-early"));
        QTRY_COMPARE(m_server->requestsTo(QString::fromLatin1(kDetailPath)).size(), 1);
        drain();
        QVERIFY(!opened.content.detailApplied());
        QCOMPARE(opened.bar.feedBeanData(), row->record());
        QSignalSpy barChanged(&opened.bar, &CommentWidgetState::changed);

        const auto shown = [&] {
            return QStringLiteral("%1/%2")
                .arg(opened.bar.property("commentCount").toLongLong())
                .arg(row->record()->commentNumValue());
        };
        EventBusUtil::fire(CommentFeedEvent { 5, PostFeedCommentType::comment });
        drain();
        QCOMPARE(shown(), QStringLiteral("28/28"));
        QVERIFY(!barChanged.isEmpty());
        EventBusUtil::fire(CommentFeedEvent { 5, PostFeedCommentType::delete_ });
        drain();
        QCOMPARE(shown(), QStringLiteral("27/27"));
    }

    // The answer's subscription flag is the newest: a topic that another screen holds from an
    // older answer (loaded before a log-in, say) takes it, so "订阅" is neither hidden nor sent
    // for a topic in the other state.
    void answerRefreshesAHeldTopic()
    {
        loginForTest(true);
        serveDetail(5);
        TopicBeanData older(
            qint64(9), QStringLiteral("咖啡与城市生活"), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        older.isSubscribedOld = older.isSubscribedNew = true;
        const QSharedPointer<LiveTopic> held = LiveRecords::get().shareTopic(older);
        AppBarDetail opened(listItem(5));
        auto &[page, content, bar] = opened;
        QTRY_VERIFY(content.detailApplied());
        QCOMPARE(page.liveTopic().data(), held.data());
        QVERIFY(!held->isSubscribed());
        QVERIFY(bar.showSubscribeBtn());
    }

    // A favourite change of this item moves both flags and the count (never below 0); another
    // item's change is ignored.
    void favouriteFollowsEvents_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("eventId");
        QTest::addColumn<bool>("collected");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("flag");
        QTest::newRow("collect") << qint64(3) << qint64(5) << true << qint64(4) << true;
        QTest::newRow("uncollect") << qint64(3) << qint64(5) << false << qint64(2) << false;
        QTest::newRow("uncollect from 0") << qint64(0) << qint64(5) << false << qint64(0) << false;
        QTest::newRow("other item") << qint64(3) << qint64(6) << true << qint64(3) << false;
    }
    void favouriteFollowsEvents()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, eventId);
        QFETCH(bool, collected);
        QFETCH(qint64, count);
        QFETCH(bool, flag);
        serveDetail(5, start);
        FeedDetailPageState page;
        page.setFeedBrief(listItem(5));
        DetailContentState content;
        content.setPage(&page);
        CommentWidgetState comments;
        content.start(nullptr);
        content.bindCommentBar(&comments);
        QTRY_VERIFY(content.detailApplied());
        EventBusUtil::fire(CollectionEvent { eventId, collected });
        drain();
        QCOMPARE(comments.collectedCount(), count);
        QCOMPARE(comments.isCollected(), flag);
        QCOMPARE(content.feedBeanData()->collectedNumValue(), count);
        QCOMPARE(m_server->requestsTo(QString::fromLatin1(kDetailPath)).size(), 1);
    }

    // The subscribe button: only after the load, only for a topic whose flag is present and
    // false; subscription events of the same topic set both flags, others are ignored.
    void subscribeButtonFollowsTheTopic()
    {
        auto feed = listItem(5);
        FeedBeanDataTopic topic;
        topic.id = 9;
        feed->topic = topic;
        DetailAppBarState bar;
        bar.setFeed(feed);
        bar.setDetailLoaded(true);
        QVERIFY(bar.hasTopic());
        QVERIFY(!bar.showSubscribeBtn()); // flag absent
        feed->topic->isSubscribedOld = false;
        QVERIFY(bar.showSubscribeBtn());
        bar.setDetailLoaded(false);
        QVERIFY(!bar.showSubscribeBtn());
        bar.setDetailLoaded(true);

        EventBusUtil::fire(SubjectOperatorEvent { 1, QStringLiteral("10") });
        drain();
        QVERIFY(bar.showSubscribeBtn());
        EventBusUtil::fire(SubjectOperatorEvent { 1, QStringLiteral("9") });
        QTRY_VERIFY(!bar.showSubscribeBtn());
        QCOMPARE(feed->topic->isSubscribedOld, std::optional<bool>(true));
        QCOMPARE(feed->topic->isSubscribedNew, std::optional<bool>(true));
        EventBusUtil::fire(SubjectOperatorEvent { 0, QStringLiteral("9") });
        QTRY_VERIFY(bar.showSubscribeBtn());
    }

    // A page-script share request opens one sheet: the one of the topmost detail route.
    void scriptShareOnlyForTheTopRoute()
    {
        GlobalDetailRoute::feedDetailStack().push(QStringLiteral("route-a"));
        GlobalDetailRoute::feedDetailStack().push(QStringLiteral("route-b"));
        auto item = listItem(5);
        item->shareInfoNew = ShareInfoBean();
        item->shareInfoNew->newShareUrl = QStringLiteral("https://m.lumozol.example/s/5");
        DetailAppBarState lower;
        lower.routeId = QStringLiteral("route-a");
        lower.setFeed(item);
        DetailAppBarState upper;
        upper.routeId = QStringLiteral("route-b");
        upper.setFeed(item);
        // Both details loaded: a page's share waits for its detail.
        lower.setDetailLoaded(true);
        upper.setDetailLoaded(true);
        QSignalSpy lowerSpy(&lower, &DetailAppBarState::shareRequested);
        QSignalSpy upperSpy(&upper, &DetailAppBarState::shareRequested);
        EventBusUtil::fire(ShareJsEvent { QStringLiteral("cb1") });
        QTRY_COMPARE(upperSpy.size(), 1);
        QCOMPARE(upperSpy.first().first().toBool(), true);
        drain();
        QCOMPARE(lowerSpy.size(), 0);

        FeedDetailRouteStack::resetForTest();
        EventBusUtil::fire(ShareJsEvent {});
        drain();
        QCOMPARE(upperSpy.size(), 1);
    }

    // A share the page script asks for through the body's browser (the real bridge) opens the
    // top detail page's sheet without report or favourite, and its outcome reaches the page's
    // function of that name in the same browser; without a callback name, or from the "more"
    // button, the page is told nothing.
    void scriptShareAnswersThePage_data()
    {
        QTest::addColumn<QString>("ask"); // the page's message; "" taps the "more" button
        QTest::addColumn<QString>("action"); // "copy" or "cancel"
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("answer"); // the script run in the page; "" none
        const QStringList scriptItems { "复制链接" };
        QTest::newRow("copied") << R"({"handler":"share","params":{"type":"feed"},"callbackHandler":"onShare"})"
                                << "copy" << scriptItems
                                << R"(javascript:onShare({"status":200,"data":{"channel":"copylink"}}))";
        QTest::newRow("closed without a choice")
            << R"({"handler":"share","params":{},"callbackHandler":"app.onShare"})"
            << "cancel" << scriptItems << R"(javascript:app.onShare({"status":503,"data":{"channel":""}}))";
        QTest::newRow("no callback name") << R"({"handler":"share","params":{"type":"feed"}})"
                                          << "copy" << scriptItems << "";
        QTest::newRow("more button") << ""
                                     << "copy" << QStringList { "复制链接", "举报", "收藏" } << "";
    }

    void scriptShareAnswersThePage()
    {
        QFETCH(QString, ask);
        QFETCH(QString, action);
        QFETCH(QStringList, items);
        QFETCH(QString, answer);
        serveDetail(5);
        NavFixture nav(false);
        nav.window()->resize(420, 800);
        nav.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(nav.window()));
        GlobalScreenUtils::setContext(nav.window()->contentItem());
        GlobalDetailRoute::feedDetailStack().push(QStringLiteral("r1"));
        AppBarDetail opened(listItem(5), QStringLiteral("r1"));
        auto &[page, content, bar] = opened;
        QTRY_VERIFY(content.detailApplied());
        BrowserWidgetState browser;
        ScriptSink view;
        browser.setView(&view);
        content.setBrowser(&browser);

        if (ask.isEmpty()) {
            bar.gotoMoreHelp(false);
        } else {
            browser.bridge()->handlerJsRequest(ask);
        }
        const auto sheet = [&nav] {
            const auto found = TestSupport::visibleItems(nav.window()->contentItem(), QStringLiteral("shareWidget"));
            return found.isEmpty() ? nullptr : found.first();
        };
        QTRY_VERIFY(sheet());
        QStringList labels;
        for (const QVariant &item : sheet()->property("items").toList()) {
            labels << item.toMap().value(QStringLiteral("label")).toString();
        }
        QCOMPARE(labels, items);
        const QString target = action == QLatin1String("copy")
            ? QStringLiteral("shareItem_%1").arg(int(SharePlatform::copyLink))
            : QStringLiteral("shareCancel");
        const auto found = TestSupport::visibleItems(nav.window()->contentItem(), target);
        QVERIFY(!found.isEmpty());
        QQuickItem *button = found.first();
        QTest::mouseClick(nav.window(), Qt::LeftButton, {},
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QTRY_VERIFY(!sheet());
        TestSupport::spin(100);
        QCOMPARE(view.callbacks(), answer.isEmpty() ? QStringList() : QStringList { answer });
        content.dispose();
        GlobalScreenUtils::setContext(nullptr);
    }

    // What a page shares is the detail's: its call that comes before the detail waits for it, and
    // one that meets a failed load (before or after the call) is answered with a failure.
    void scriptShareWaitsForTheDetail_data()
    {
        QTest::addColumn<bool>("loads"); // the detail's answer is a success
        QTest::addColumn<bool>("askFirst"); // the page asks before the answer arrives
        QTest::addColumn<QString>("answer");
        const QString copied = R"(javascript:onShare({"status":200,"data":{"channel":"copylink"}}))";
        const QString failed = R"(javascript:onShare({"status":500,"data":{"channel":""}}))";
        QTest::newRow("asked before the detail") << true << true << copied;
        QTest::newRow("asked before a failed load") << false << true << failed;
        QTest::newRow("asked after a failed load") << false << false << failed;
    }

    void scriptShareWaitsForTheDetail()
    {
        QFETCH(bool, loads);
        QFETCH(bool, askFirst);
        QFETCH(QString, answer);
        bool release = false;
        FakeBackend::Reply detail
            = loads ? FakeBackend::Reply::envelope(detailJson(5)) : FakeBackend::Reply::json("{}", 500);
        detail.heldUntil = [&release] { return release; };
        m_server->route(QStringLiteral("GET"), QString::fromLatin1(kDetailPath), detail);
        NavFixture nav(false);
        nav.window()->resize(420, 800);
        nav.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(nav.window()));
        GlobalScreenUtils::setContext(nav.window()->contentItem());
        GlobalDetailRoute::feedDetailStack().push(QStringLiteral("r1"));
        AppBarDetail opened(listItem(5), QStringLiteral("r1"));
        auto &[page, content, bar] = opened;
        BrowserWidgetState browser;
        ScriptSink view;
        browser.setView(&view);
        content.setBrowser(&browser);
        const auto sheet = [&nav] {
            const auto found = TestSupport::visibleItems(nav.window()->contentItem(), QStringLiteral("shareWidget"));
            return found.isEmpty() ? nullptr : found.first();
        };
        const QString ask = R"({"handler":"share","params":{"type":"feed"},"callbackHandler":"onShare"})";
        QTRY_COMPARE(m_server->requestsTo(QString::fromLatin1(kDetailPath)).size(), 1);
        if (askFirst) {
            browser.bridge()->handlerJsRequest(ask);
            TestSupport::spin(100);
            QVERIFY(!sheet());
            QVERIFY(view.callbacks().isEmpty());
        }
        release = true;
        if (loads) {
            QTRY_VERIFY(content.detailApplied());
        } else {
            QTRY_VERIFY(!content.viewModel()->loadOk());
        }
        if (!askFirst) {
            browser.bridge()->handlerJsRequest(ask);
        }
        if (loads) {
            QTRY_VERIFY(sheet());
            const auto found = TestSupport::visibleItems(
                nav.window()->contentItem(), QStringLiteral("shareItem_%1").arg(int(SharePlatform::copyLink)));
            QVERIFY(!found.isEmpty());
            QQuickItem *button = found.first();
            QTest::mouseClick(nav.window(), Qt::LeftButton, {},
                button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
            QTRY_VERIFY(!sheet());
        }
        QTRY_COMPARE(view.callbacks(), QStringList { answer });
        QVERIFY(!sheet());
        content.dispose();
        GlobalScreenUtils::setContext(nullptr);
    }
};

QTEST_MAIN(TestDetailNet)
#include "tst_detail_net.moc"
