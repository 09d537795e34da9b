// The account lists against the fake back end: favourites (add, delete, cursor paging), the
// subscription list (offset paging, count, subscription events) and the message list (cursor paging
// on the message host, unread dots, opening a message).

#include "common/database/database_util.h"
#include "common/event_bus/collection_event.h"
#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "common/message/message_manager.h"
#include "common/read_history/feed_dao_proxy.h"
#include "common/read_history/feed_delete_event.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "common/widgets/subscribe/subject_operator_event.h"
#include "db_fixture.h"
#include "fake_backend.h"
#include "feature/account/account_hooks.h"
#include "feature/account/collection_api.h"
#include "feature/account/message_list_vm.h"
#include "feature/account/my_collection_view_model.h"
#include "feature/account/recent_read_list_vm.h"
#include "feature/account/subscribe_list_vm.h"
#include "feature/comment/comment_hooks.h"
#include "feature/comment/comment_widget_state.h"
#include "feature/detail/detail_content_state.h"
#include "feature/detail/feed_detail_page_state.h"
#include "nav_fixture.h"
#include "opened_detail.h"
#include "services_fixture.h"
#include "split_hosts.h"
#include "test_support.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>

#include <QtTest>
#include <qcorotimer.h>

using TestSupport::awaitFor;
using TestSupport::awaitVoid;
using Reply = FakeBackend::Reply;

namespace {

// Each path is used both to register a route and to look up the requests received, so the two
// cannot drift apart. The first two are served by api(), the message path by message().
const QString kFeeds = QStringLiteral("/tarvo/api/v1/user/collection/feeds/");
const QString kSubscribed = QStringLiteral("/tarvo/aggr/user/subscribed/v1/list");
const QString kMessages = QStringLiteral("/msg-notification/v2/msg/list");

// Builds one favourites page. Each item says isCollected false on purpose, so a test can tell that
// the view model itself marks favourites as collected. The other values are the starting point for
// later checks: 1 zols, 3 collected, 2 reads.
QByteArray feedsPage(QList<qint64> ids, bool hasMore, qint64 cursor)
{
    QStringList feeds;
    for (qint64 id : ids) {
        feeds << QStringLiteral(R"({"id":%1,"title":"收藏%1","contentType":0,"isCollected":false,"zols":1,)"
                                R"("collectedNum":3,"readCount":2})")
                     .arg(id);
    }
    // The cursor fills %1 first; the two-string arg call then fills %2 and %3 in one pass, without
    // scanning the inserted items for markers.
    return QStringLiteral(R"({"min_cursor":%1,"has_more":%2,"data":[%3]})")
        .arg(cursor)
        .arg(hasMore ? "true" : "false", feeds.join(','))
        .toUtf8();
}

// Ids run upwards from firstId, so 100 with count 20 gives 100 to 119. subscribedCount is sent as
// a quoted string, which the view model has to read as a number.
QByteArray topicsPage(qint64 firstId, int count, bool hasMore, qint64 total)
{
    QStringList topics;
    for (int i = 0; i < count; ++i) {
        topics << QStringLiteral(R"({"id":%1,"title":"主题%1","isSubscribed":true})").arg(firstId + i);
    }
    return QStringLiteral(R"({"data":[%1],"hasMore":%2,"subscribedCount":"%3"})")
        .arg(topics.join(','), hasMore ? "true" : "false")
        .arg(total)
        .toUtf8();
}

// Ids run downwards, as newest first: 1000 with count 20 gives 1000 to 981. The unread text is
// pasted in as raw JSON, so a caller can send the number 3 or the quoted string "25". The id also
// goes into jump_url, which tells a test whose link was opened.
QByteArray messagesPage(qint64 firstId, int count, bool hasMore, const QString &unread)
{
    QStringList messages;
    for (int i = 0; i < count; ++i) {
        messages << QStringLiteral("{\"msg_id\":%1,\"title\":\"通知%1\",\"content\":\"内容\","
                                   "\"jump_url\":\"zorvanlu://app.lumozol/subject?id=%1\",\"create_time\":1765000000}")
                        .arg(firstId - i);
    }
    return QStringLiteral(R"({"has_more":%1,"unread_num":%2,"msg_list":[%3]})")
        .arg(hasMore ? "true" : "false", unread, messages.join(','))
        .toUtf8();
}

// Keeps the list order, so a test can check where the unread messages sit as well as how many
// there are. False means unread.
QList<bool> readFlags(const std::vector<MessageModel> &messages)
{
    QList<bool> out;
    for (const MessageModel &m : messages) {
        out << m.isRead;
    }
    return out;
}

} // namespace

// Runs the account view models against two local fake hosts, one for the general API and one for
// messages. A test registers routes, drives a view model, then checks both its state and the
// requests the hosts recorded. Handlers often capture a counter or a fail flag by reference, so
// one route can change its answer between calls. Work that goes through the event bus is awaited
// with QTRY checks.
class TestAccountNet : public QObject
{
    Q_OBJECT

    std::unique_ptr<SplitHosts> m_hosts;

    // The reference is good only between init and cleanup, because the hosts are built anew for
    // each test.
    FakeBackend &api() { return m_hosts->api; }
    FakeBackend &message() { return m_hosts->message; }

private Q_SLOTS:
    void initTestCase() { QVERIFY(freshPreferences()); }

    // Runs before each test function and each data row. With new hosts, request counts start at
    // zero and no route is left from the test before; the hooks are reset so that none of them
    // carries over either.
    void init()
    {
        loginForTest(true);
        AccountHooks::reset();
        m_hosts = std::make_unique<SplitHosts>();
        QVERIFY(m_hosts->start());
    }

    // Tests install hooks that capture their local variables by reference. Those variables are
    // gone by now, so the hooks have to be dropped before the next test starts.
    void cleanup()
    {
        m_hosts.reset();
        AccountHooks::reset();
    }

    // ---- favourites

    void favouriteStatuses_data()
    {
        QTest::addColumn<bool>("add");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("success");
        QTest::newRow("add 200") << true << 200 << true;
        // 506 counts as success only when adding, since the item is already in the wanted state.
        // The same status on a delete is a failure.
        QTest::newRow("add 506 already a favourite") << true << 506 << true;
        QTest::newRow("add 507") << true << 507 << false;
        QTest::newRow("add 500") << true << 500 << false;
        QTest::newRow("delete 200") << false << 200 << true;
        // The mirror case: 507 counts as success only when deleting, because there is nothing left
        // to remove, while on an add it is a failure.
        QTest::newRow("delete 507 not a favourite") << false << 507 << true;
        QTest::newRow("delete 506") << false << 506 << false;
        QTest::newRow("delete 403") << false << 403 << false;
    }

    void favouriteStatuses()
    {
        QFETCH(bool, add);
        QFETCH(int, status);
        QFETCH(bool, success);
        const QString path = add ? QStringLiteral("/tarvo/api/v1/user/collection/feed/add/")
                                 : QStringLiteral("/tarvo/api/v1/user/collection/feed/delete/");
        api().route(QStringLiteral("POST"), path, Reply::envelope("null", status));
        // Only the chosen call is made, so one request is expected. The result is compared as an
        // optional, so a call that yields no result fails as well, even where false is expected.
        const std::optional<bool> result = add ? awaitFor(addCollection(4242)) : awaitFor(deleteCollection(4242));
        QCOMPARE(result, std::optional<bool>(success));
        const QList<FakeBackend::Received> sent = api().requestsTo(path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QStringLiteral("POST"));
        // Compared byte for byte, since the signature covers the body; a different spacing or key
        // order would fail here.
        QCOMPARE(sent.first().body, QByteArray(R"({"feed_id":4242})"));
        QVERIFY(sent.first().sigValid); // signed over the body
    }

    // Two kinds of bad answer, a 502 with a body that is not JSON and a JSON array in place of an
    // envelope, both have to end in plain false instead of an exception or a missing result.
    void favouriteTransportFailureIsFalse()
    {
        api().route(QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/user/collection/feed/add/"),
            Reply::json("gone", 502));
        QCOMPARE(awaitFor(addCollection(1)), std::optional<bool>(false));
        api().route(
            QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/user/collection/feed/delete/"), Reply::json("[1,2]"));
        QCOMPARE(awaitFor(deleteCollection(1)), std::optional<bool>(false));
    }

    void favouritesPageByCursor()
    {
        int call = 0;
        // Answers depend on the order of the calls and not on the cursor asked for. The cursors
        // sent are therefore checked separately at the end.
        api().route(QStringLiteral("GET"), kFeeds, [&call](const FakeBackend::Received &) {
            ++call;
            if (call == 1) {
                return Reply::envelope(feedsPage({ 1, 2 }, true, 7001));
            }
            if (call == 2) {
                return Reply::envelope(feedsPage({ 3 }, false, 7002));
            }
            return Reply::envelope(feedsPage({ 9 }, true, 7100));
        });
        MyCollectionViewModel vm;
        // False loads from the start and replaces the list; true loads the page after the current
        // cursor and appends to it.
        QVERIFY(awaitVoid(vm.getList(false)));
        QCOMPARE(vm.count(), 2);
        QVERIFY(vm.hasMore());
        QCOMPARE(vm.blankStatus(), BlankPageStatus::none);
        // The reply said isCollected false, so the true value comes from the view model.
        QVERIFY(vm.list()[0].isCollectedValue()); // every favourite shows as one
        QCOMPARE(vm.list()[0].currentPage, CurrentPage::myCollection);
        QVERIFY(awaitVoid(vm.getList(true)));
        QCOMPARE(vm.count(), 3);
        QVERIFY(!vm.hasMore());
        QCOMPARE(vm.cursor(), 7002);
        QVERIFY(awaitVoid(vm.getList(false))); // pull-to-refresh starts again at 0
        // The one item of the third reply stands alone. If a refresh appended, the count would be
        // 4.
        QCOMPARE(vm.count(), 1);

        const QList<FakeBackend::Received> sent = api().requestsTo(kFeeds);
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[0].queryValue(QStringLiteral("limit")), QStringLiteral("20"));
        QCOMPARE(sent[0].queryValue(QStringLiteral("min_cursor")), QStringLiteral("0"));
        // 7001 is the min_cursor of the first reply handed back unchanged. The refresh sends 0
        // again, although the cursor stood at 7002.
        QCOMPARE(sent[1].queryValue(QStringLiteral("min_cursor")), QStringLiteral("7001"));
        QCOMPARE(sent[2].queryValue(QStringLiteral("min_cursor")), QStringLiteral("0"));
        QVERIFY(message().requests().isEmpty());
    }

    void favouritesFailures_data()
    {
        QTest::addColumn<bool>("transport");
        QTest::addColumn<bool>("nextPage");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("blank");
        // A refused first page keeps its rows; the blank view shows only without rows.
        QTest::newRow("first page refused") << false << false << 2 << int(BlankPageStatus::noNetworkError);
        QTest::newRow("next page refused") << false << true << 2 << int(BlankPageStatus::none);
        // Unlike a refusal, a transport failure on the first page empties the list, so 0 rows are
        // left of the 2 loaded before.
        QTest::newRow("first page transport") << true << false << 0 << int(BlankPageStatus::noNetworkError);
        // A failed further page keeps the rows already shown.
        QTest::newRow("next page transport") << true << true << 2 << int(BlankPageStatus::none);
    }

    void favouritesFailures()
    {
        QFETCH(bool, transport);
        QFETCH(bool, nextPage);
        QFETCH(int, rows);
        QFETCH(int, blank);
        bool fail = false;
        // The first load has to succeed so that there are rows to keep or lose; flipping fail
        // afterwards changes the answer without registering a new route. A refusal is a
        // well-formed envelope with status 500, a transport failure a 503 without one.
        api().route(QStringLiteral("GET"), kFeeds, [&fail, transport](const FakeBackend::Received &) {
            if (!fail) {
                return Reply::envelope(feedsPage({ 1, 2 }, true, 50));
            }
            return transport ? Reply::json("down", 503) : Reply::envelope("null", 500, QStringLiteral("服务繁忙"));
        });
        MyCollectionViewModel vm;
        QVERIFY(awaitVoid(vm.getList(false)));
        fail = true;
        QVERIFY(awaitVoid(vm.getList(nextPage)));
        QCOMPARE(vm.count(), rows);
        QCOMPARE(int(vm.blankStatus()), blank);
        // hasMore keeps the value of the last good page, and the busy flag is cleared, so a
        // further load can still be started after a failure.
        QVERIFY(vm.hasMore());
        QVERIFY(!vm.isBusy());
    }

    void favouritesEmptyAndBusy()
    {
        // The reply has no data key at all, which has to be treated like an empty page.
        api().route(QStringLiteral("GET"), kFeeds, Reply::envelope(R"({"has_more":false})"));
        MyCollectionViewModel vm;
        int notified = 0;
        connect(&vm, &BaseViewModel::changed, this, [&notified] { ++notified; });
        // The task starts at once and runs to its first wait, so the view model is already busy
        // when the second call is made. That call returns without a request and without a
        // notification.
        QCoro::Task<void> first = vm.getList(false);
        QVERIFY(awaitVoid(vm.getList(true))); // dropped while the first runs
        QCOMPARE(notified, 0);
        // A QCoro task can be moved but not copied, hence std::move. Only now does the first load
        // finish, with the single notification and the single request counted below.
        QVERIFY(awaitVoid(std::move(first)));
        QCOMPARE(notified, 1);
        QCOMPARE(vm.count(), 0);
        QCOMPARE(vm.blankStatus(), BlankPageStatus::noDataError);
        QCOMPARE(api().requestsTo(kFeeds).size(), 1);
    }

    void collectionEventTurnsTheToggleOnly()
    {
        api().route(QStringLiteral("GET"), kFeeds, Reply::envelope(feedsPage({ 11, 12 }, false, 0)));
        MyCollectionViewModel vm;
        QVERIFY(awaitVoid(vm.getList(false)));
        EventBusUtil::fire(CollectionEvent { 12, false });
        // The row stays in the list and only its flag turns. The event is delivered through the
        // event loop, so the change is waited for.
        QTRY_VERIFY(!vm.list()[1].isCollectedValue());
        QCOMPARE(vm.count(), 2);
        // Reads the same item through the model role, since a view sees the model and not
        // vm.list().
        QVERIFY(!vm.feeds()->index(1).data(AccountFeedListModel::FeedRole).value<FeedBeanData>().isCollectedValue());
        // Has no wait of its own: the count and the flag of row 0, checked after the next event,
        // would show a wrong effect.
        EventBusUtil::fire(CollectionEvent { 99, false }); // not listed: nothing changes
        EventBusUtil::fire(CollectionEvent { 12, true });
        QTRY_VERIFY(vm.list()[1].isCollectedValue());
        QVERIFY(vm.list()[0].isCollectedValue());
        QCOMPARE(vm.count(), 2);
    }

    // A feed opened from a favourites or recent-reads row and changed on its detail page (read,
    // like, favourite) shows the change on that row: the row holds the page's live item, the model
    // signals that row alone, and nothing is reset or loaded again.
    void detailChangesShowOnTheRow_data()
    {
        // The two loops cross both lists with the three changes and give six rows, named for
        // example "recent reads, like".
        QTest::addColumn<bool>("favourites");
        QTest::addColumn<QString>("change");
        for (const bool favourites : { true, false }) {
            const char *list = favourites ? "favourites" : "recent reads";
            for (const char *change : { "read", "like", "favourite" }) {
                QTest::addRow("%s, %s", list, change) << favourites << QString::fromLatin1(change);
            }
        }
    }

    void detailChangesShowOnTheRow()
    {
        QFETCH(bool, favourites);
        QFETCH(QString, change);
        // The detail answer: item 5, a favourite (as the favourites list says), 8 likes.
        api().route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/feed/v1/detail"),
            Reply::envelope(R"({"id":5,"title":"收藏5","type":0,"zols":8,"collectedNum":3,"isCollected":true,)"
                            R"("topic":{"id":9,"title":"咖啡","isSubscribed":false}})"));
        // Item 5 sits between two others, so a change that reached a neighbouring row would show
        // up in the redraw checks.
        api().route(QStringLiteral("GET"), kFeeds, Reply::envelope(feedsPage({ 4, 5, 6 }, false, 0)));
        api().route(QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/user/collection/feed/delete/"),
            Reply::envelope("null"));
        // Connects the detail bar's favourite button to the real request function, so the fake
        // host receives the call. The guard takes the hook out again even when a failed check
        // leaves the function early.
        CommentHooks::deleteCollection = [](qint64 id) { return deleteCollection(id); };
        auto hooks = qScopeGuard([] { CommentHooks::reset(); });

        MyCollectionViewModel collection;
        RecentReadListVM reads;
        AccountFeedListModel *model = nullptr;
        if (favourites) {
            model = collection.feeds();
            QVERIFY(awaitVoid(collection.getList(false)));
        } else {
            DatabaseUtil::resetForTest();
            DbFixture::removeAppDatabase();
            QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
            // Recent reads get the same starting values as the favourites reply, with 1 zols, 3
            // collected and 2 reads, so the checks below hold for both lists.
            for (qint64 id : { 6, 5, 4 }) {
                auto feed = std::make_shared<FeedBeanData>();
                feed->id = id;
                feed->title = QStringLiteral("读过%1").arg(id);
                feed->newContentType = 0;
                feed->zols = 1;
                feed->collectedNumNew = 3;
                feed->setIsCollected(true);
                feed->setReadCount(2);
                QVERIFY(awaitVoid(FeedDaoProxy::get().insertFeed(feed)));
            }
            model = reads.rows();
            QVERIFY(awaitVoid(reads.getList(true)));
        }
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The row is looked up by id because its place differs between the lists: favourites have
        // no headers, while recent reads put a day header first.
        const int row = model->rowOf(5);
        QVERIFY(row >= 0);
        // Fetches the item through the model at each call, so later checks see the row's current
        // state and not a copy taken before the change.
        const auto shown
            = [model, row] { return model->index(row).data(AccountFeedListModel::FeedRole).value<FeedBeanData>(); };
        QCOMPARE(shown().idValue(), 5);
        // The spies are set up before the tap, so the redraws caused by the tap and by the detail
        // answer are checked as well.
        QSignalSpy redrawn(model, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        const int rows = model->rowCount();

        LiveFeed *opened = favourites ? collection.tapFeed(row) : reads.tapFeed(row);
        QVERIFY(opened);
        // From 2 to 3, checked without waiting.
        QCOMPARE(shown().readCount().value_or(0), 3); // the tap counts one read on the row at once
        TestSupport::OpenedDetail detail(QVariant::fromValue<QObject *>(opened), QStringLiteral("r-account"));
        // The detail page has to work on the very object the row holds, not on a copy; that is how
        // its changes reach the row without a reload.
        QCOMPARE(detail.page.liveFeed(), opened);
        // The answer has to be applied before the page is used, because the checks below start
        // from its values, such as 8 zols.
        QTRY_VERIFY(detail.content.detailApplied());
        QCOMPARE(shown().zolsValue(), 8); // the detail answer reaches the row too

        if (change == QLatin1String("read")) {
            QVERIFY(shown().isLocalReadValue());
            // Still 3: the tap has already counted this read, and opening the page must not count
            // it a second time.
            QCOMPARE(shown().readCount().value_or(0), 3);
        } else if (change == QLatin1String("like")) {
            detail.bar.zolAdd();
            // The 8 from the detail answer plus one, visible on the row at once.
            QCOMPARE(shown().zolsValue(), 9);
        } else {
            // Item 5 is already a favourite, so this press removes it. The flag is waited for; the
            // collected number then goes from 3 to 2.
            detail.bar.collect(nullptr);
            QTRY_VERIFY(!shown().isCollectedValue());
            QCOMPARE(shown().collectedNumValue(), 2);
            QCOMPARE(api().requestsTo(QStringLiteral("/tarvo/api/v1/user/collection/feed/delete/")).size(), 1);
        }
        QTest::qWait(20); // any late announcement
        QVERIFY(!redrawn.isEmpty());
        // Both corners of each changed range have to be this row, so a redraw that covers
        // neighbours fails too.
        for (const QList<QVariant> &signal : redrawn) {
            QCOMPARE(signal.at(0).value<QModelIndex>().row(), row);
            QCOMPARE(signal.at(1).value<QModelIndex>().row(), row);
        }
        QCOMPARE(resets.count(), 0);
        QCOMPARE(model->rowCount(), rows); // a removed favourite stays listed until a refresh
        // One request for the first load of the favourites and none for recent reads, so the rows
        // were not refreshed by loading again.
        QCOMPARE(api().requestsTo(kFeeds).size(), favourites ? 1 : 0);
        // The general cleanup of this class leaves the database alone, so the case that opened it
        // closes it.
        if (!favourites) {
            DatabaseUtil::resetForTest();
        }
    }

    // Favourites page by inserting rows; a change announced for one item redraws its row; only a
    // refresh resets; all under the model tester.
    void favouriteRowsUnderTheModelTester()
    {
        int call = 0;
        // Only the second call gets the closing page. The first load and the refresh at the end
        // both get items 1 and 2.
        api().route(QStringLiteral("GET"), kFeeds, [&call](const FakeBackend::Received &) {
            ++call;
            return Reply::envelope(call == 2 ? feedsPage({ 3, 4 }, false, 9) : feedsPage({ 1, 2 }, true, 7));
        });
        MyCollectionViewModel vm;
        QAbstractItemModelTester tester(vm.feeds(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(awaitVoid(vm.getList(false)));
        QSignalSpy inserted(vm.feeds(), &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(vm.feeds(), &QAbstractItemModel::modelReset);
        QSignalSpy redrawn(vm.feeds(), &QAbstractItemModel::dataChanged);
        QVERIFY(awaitVoid(vm.getList(true)));
        QCOMPARE(vm.count(), 4);
        // The whole page arrives in a single signal starting at row 2, right after the two rows
        // already there.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 2);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(vm.feeds()->index(3).data(AccountFeedListModel::FeedIdRole), QVariant(QStringLiteral("4")));

        EventBusUtil::fire(CollectionEvent { 3, false });
        QTRY_COMPARE(redrawn.count(), 1);
        QCOMPARE(redrawn.first().at(0).value<QModelIndex>().row(), 2);
        QVERIFY(!vm.list()[2].isCollectedValue());
        // The signal is counted without waiting, as this change does not travel over the bus. It
        // brings the total to 2 and turns the flag back on.
        vm.setCollectedAt(2, true); // the row's own toggle: no event, the live item alone
        QCOMPARE(redrawn.count(), 2);
        QVERIFY(vm.list()[2].isCollectedValue());
        // Toggling must not lose the page mark that was set when the list was loaded.
        QCOMPARE(vm.list()[2].currentPage, CurrentPage::myCollection);

        QVERIFY(awaitVoid(vm.getList(false)));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(vm.count(), 2);
    }

    // ---- subscriptions

    void subscriptionsPageByOffset()
    {
        int call = 0;
        // The second reply is empty and says hasMore false, although 3 topics are still to come.
        // It shows that an empty page changes neither the rows, hasMore nor the offset.
        api().route(QStringLiteral("GET"), kSubscribed, [&call](const FakeBackend::Received &) {
            ++call;
            if (call == 1) {
                return Reply::envelope(topicsPage(100, 20, true, 23));
            }
            if (call == 2) {
                return Reply::envelope(R"({"data":[],"hasMore":false})"); // empty: nothing changes
            }
            return Reply::envelope(topicsPage(200, 3, false, 23));
        });
        SubscribeListVM vm;
        QVERIFY(awaitVoid(vm.getList()));
        QCOMPARE(vm.topicCount(), 20);
        // The count comes from the reply's quoted "23" and not from the 20 topics loaded so far.
        QCOMPARE(vm.subscribedCount(), 23);
        QVERIFY(!vm.isFirstLoad());
        QVERIFY(awaitVoid(vm.getNext()));
        QCOMPARE(vm.topicCount(), 20);
        QVERIFY(vm.hasMore());
        QVERIFY(awaitVoid(vm.getNext()));
        QCOMPARE(vm.topicCount(), 23);
        QVERIFY(!vm.hasMore());
        // 20 from the first page, nothing from the empty one and 3 from the last.
        QCOMPARE(vm.offset(), 23);

        const QList<FakeBackend::Received> sent = api().requestsTo(kSubscribed);
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[0].queryValue(QStringLiteral("offset")), QStringLiteral("0"));
        for (const FakeBackend::Received &r : sent) {
            // A plain getList leaves limit and status out of the query altogether; they are sent
            // only when the caller gives them, as in the next test.
            QVERIFY(r.queryValue(QStringLiteral("limit")).isEmpty());
            QVERIFY(r.queryValue(QStringLiteral("status")).isEmpty());
            QVERIFY(r.sigValid);
        }
        QCOMPARE(sent[1].queryValue(QStringLiteral("offset")), QStringLiteral("20"));
        QCOMPARE(sent[2].queryValue(QStringLiteral("offset")), QStringLiteral("20")); // the same offset again
    }

    // The two arguments go out as limit 15 and status 1, next to an offset of 0.
    void homeTabAsksForFifteenOnline()
    {
        api().route(QStringLiteral("GET"), kSubscribed, Reply::envelope(topicsPage(1, 2, false, 2)));
        SubscribeListVM vm;
        QVERIFY(awaitVoid(vm.getList(15, 1)));
        const FakeBackend::Received sent = api().requestsTo(kSubscribed).first();
        QCOMPARE(sent.queryValue(QStringLiteral("offset")), QStringLiteral("0"));
        QCOMPARE(sent.queryValue(QStringLiteral("limit")), QStringLiteral("15"));
        QCOMPARE(sent.queryValue(QStringLiteral("status")), QStringLiteral("1"));
    }

    void subscriptionsFailures_data()
    {
        QTest::addColumn<bool>("transport");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("blank");
        // A refused refresh keeps the 2 topics but sets the no-data status, where the favourites
        // list sets the network status. The two view models differ here, so their expectations
        // cannot be shared.
        QTest::newRow("refused keeps rows, no-data blank") << false << 2 << int(BlankPageStatus::noDataError);
        QTest::newRow("transport empties, network blank") << true << 0 << int(BlankPageStatus::noNetworkError);
    }

    void subscriptionsFailures()
    {
        QFETCH(bool, transport);
        QFETCH(int, rows);
        QFETCH(int, blank);
        bool fail = false;
        api().route(QStringLiteral("GET"), kSubscribed, [&fail, transport](const FakeBackend::Received &) {
            if (!fail) {
                return Reply::envelope(topicsPage(1, 2, true, 2));
            }
            return transport ? Reply::json("x", 502) : Reply::envelope("null", 500);
        });
        SubscribeListVM vm;
        QVERIFY(awaitVoid(vm.getList()));
        // The first load succeeded, so the failing refresh has 2 rows to keep or to drop. The flag
        // stays set, which makes the later getNext fail as well.
        fail = true;
        QVERIFY(awaitVoid(vm.getList()));
        QCOMPARE(vm.topicCount(), rows);
        QCOMPARE(int(vm.blankStatus()), blank);
        QVERIFY(awaitVoid(vm.getNext())); // a failed next page changes nothing
        QCOMPARE(vm.topicCount(), rows);
    }

    void subscriptionEventsMoveCountAndRows()
    {
        api().route(QStringLiteral("GET"), kSubscribed, Reply::envelope(topicsPage(1, 2, false, 2)));
        SubscribeListVM vm;
        // Switched on before the load, so that the events fired below are followed.
        vm.setFollowSubjectEvents(true);
        QVERIFY(awaitVoid(vm.getList()));
        // The first field is 0 for unsubscribing and 1 for subscribing, and the topic id travels
        // as text. The count goes from 2 to 1.
        EventBusUtil::fire(SubjectOperatorEvent { 0, QStringLiteral("2") });
        QTRY_COMPARE(vm.subscribedCount(), 1);
        // Both flags have to turn. If only the old one changed, the new one would outweigh it and
        // the row would still show as subscribed.
        QVERIFY(!vm.list()[1].isSubscribedNew.value());
        QVERIFY(!vm.list()[1].isSubscribedOld.value());
        QCOMPARE(vm.topicCount(), 2); // stays, showing "订阅"
        QCOMPARE(vm.topics()->index(1).data(SubscribeTopicListModel::IsSubscribedRole).toBool(), false);
        // The topic is not in the loaded rows, so only the count moves, from 1 back to 2.
        EventBusUtil::fire(SubjectOperatorEvent { 1, QStringLiteral("999") }); // another page's topic
        QTRY_COMPARE(vm.subscribedCount(), 2);
        QCOMPARE(vm.topicCount(), 2);
    }

    void subscribeButtonGoesThroughTheManager()
    {
        api().route(QStringLiteral("GET"), kSubscribed, Reply::envelope(topicsPage(5, 1, false, 1)));
        api().route(
            QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/topics/5/unsubscribe/"), Reply::envelope(R"({})"));
        SubscribeListVM vm;
        vm.setFollowSubjectEvents(true);
        QVERIFY(awaitVoid(vm.getList()));
        // Topic 5 is loaded as subscribed, so the button sends an unsubscribe. The busy flag is
        // set before the call first waits, which is what makes the second press drop out.
        QCoro::Task<void> first = vm.subscribe(vm.list()[0], nullptr);
        QVERIFY(vm.isSubscribeBusy());
        QVERIFY(awaitVoid(vm.subscribe(vm.list()[0], nullptr))); // dropped while busy
        QVERIFY(awaitVoid(std::move(first)));
        QVERIFY(!vm.isSubscribeBusy());
        // Two presses, one request.
        QCOMPARE(api().requestsTo(QStringLiteral("/tarvo/api/v1/topics/5/unsubscribe/")).size(), 1);
        // The count falls from 1 to 0 and is waited for, since finishing the task does not by
        // itself mean that the change has arrived.
        QTRY_COMPARE(vm.subscribedCount(), 0);
        QCOMPARE(vm.topics()->index(0).data(SubscribeTopicListModel::IsSubscribedRole).toBool(), false);
    }

    // ---- messages

    void unreadDotsSpreadOverPages_data()
    {
        // The unread column holds raw JSON, which is why the quoted 25 is written with escaped
        // quotes. The count is spent page by page: 25 marks all 20 messages of the first page and
        // leaves 5 for the second.
        QTest::addColumn<QString>("unread");
        QTest::addColumn<int>("unreadFirst");
        QTest::addColumn<int>("unreadSecond");
        QTest::newRow("3") << QStringLiteral("3") << 3 << 0;
        QTest::newRow("25 as text") << QStringLiteral("\"25\"") << 20 << 5;
        QTest::newRow("0") << QStringLiteral("0") << 0 << 0;
        // More unread than messages: both pages are filled with 20 each, and the remaining 5 find
        // no message to mark.
        QTest::newRow("45") << QStringLiteral("45") << 20 << 20;
    }

    void unreadDotsSpreadOverPages()
    {
        QFETCH(QString, unread);
        QFETCH(int, unreadFirst);
        QFETCH(int, unreadSecond);
        message().route(QStringLiteral("GET"), kMessages, [unread](const FakeBackend::Received &r) {
            // A request without min_cursor is the first page, so the answer depends on the query
            // and not on a call counter.
            if (r.queryValue(QStringLiteral("min_cursor")).isEmpty()) {
                return Reply::envelope(messagesPage(1000, 20, true, unread));
            }
            // Later pages carry their own count, which the list does not use.
            return Reply::envelope(messagesPage(980, 20, false, QStringLiteral("0")));
        });
        MessageListVM vm;
        QVERIFY(awaitVoid(vm.refresh()));
        QCOMPARE(vm.count(), 20);
        // The last id of the page, as 1000 to 981 were received. The next page continues below it
        // with 980.
        QCOMPARE(vm.cursor(), std::optional<qint64>(981));
        QVERIFY(awaitVoid(vm.loadMore()));
        QCOMPARE(vm.count(), 40);
        // The flags are split at 20, the page size, to see how many dots each page got. The
        // position of the first read message then shows that the unread ones form one block at the
        // top: for 25 it is index 25, and with all 40 unread there is none, so -1.
        const QList<bool> flags = readFlags(vm.values());
        QCOMPARE(flags.mid(0, 20).count(false), unreadFirst);
        QCOMPARE(flags.mid(20).count(false), unreadSecond);
        // The dots sit on the newest messages.
        QCOMPARE(flags.indexOf(true), unreadFirst + unreadSecond == 40 ? -1 : unreadFirst + unreadSecond);

        const QList<FakeBackend::Received> sent = message().requestsTo(kMessages);
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent[0].queryValue(QStringLiteral("min_cursor")).isEmpty());
        QCOMPARE(sent[1].queryValue(QStringLiteral("min_cursor")), QStringLiteral("981"));
        QCOMPARE(sent[1].queryValue(QStringLiteral("limit")), QStringLiteral("20"));
        // The messages were fetched from their own host and not from the general API host.
        QVERIFY(api().requestsTo(kMessages).isEmpty());
    }

    void processInitUnReadBounds_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("cleared");
        // A count above the list's size stops at its end, so 10 on 3 messages marks 3. A negative
        // count marks nothing, and an empty list is left alone.
        QTest::newRow("shorter list") << 3 << 10 << 3;
        QTest::newRow("negative") << 4 << -16 << 0;
        QTest::newRow("zero") << 4 << 0 << 0;
        QTest::newRow("empty list") << 0 << 5 << 0;
    }

    void processInitUnReadBounds()
    {
        QFETCH(int, size);
        QFETCH(int, count);
        QFETCH(int, cleared);
        // Newly built messages count as read, so each false found afterwards was set by the call.
        // That is also why 0 is the right answer for a negative count.
        std::vector<MessageModel> list(static_cast<size_t>(size));
        MessageListVM::processInitUnRead(list, count);
        QCOMPARE(readFlags(list).count(false), cleared);
    }

    void messageFailures()
    {
        // Stands in for the page that the view model is given as its context.
        QQuickItem page;
        bool fail = false;
        message().route(QStringLiteral("GET"), kMessages, [&fail](const FakeBackend::Received &) {
            return fail ? Reply::envelope("null", 500, QStringLiteral("服务繁忙"))
                        : Reply::envelope(messagesPage(50, 2, true, QStringLiteral("1")));
        });
        MessageListVM vm;
        vm.setContext(&page);
        // The first load already fails, so there is nothing to keep: the blank view shows, and the
        // toast has a text.
        fail = true;
        QVERIFY(awaitVoid(vm.refresh()));
        QCOMPARE(vm.blankStatus(), BlankPageStatus::noNetworkError);
        QVERIFY(!QZToastUtils::instance()->msg().isEmpty());
        fail = false;
        QVERIFY(awaitVoid(vm.refresh()));
        QCOMPARE(vm.count(), 2);
        fail = true;
        QVERIFY(awaitVoid(vm.refresh())); // the kept messages stay, and page on from their last one
        QCOMPARE(vm.count(), 2);
        QCOMPARE(vm.blankStatus(), BlankPageStatus::none);
        // The loaded messages are 50 and 49, and a failed refresh must not clear the cursor.
        QCOMPARE(vm.cursor(), std::optional<qint64>(49));
        QVERIFY(awaitVoid(vm.loadMore()));
        QCOMPARE(vm.count(), 2);
        // The host still fails at this point, so only the request shows that paging went on from
        // 49.
        QCOMPARE(message().requestsTo(kMessages).last().queryValue(QStringLiteral("min_cursor")), QStringLiteral("49"));
    }

    void emptyReplyShowsNoData()
    {
        message().route(QStringLiteral("GET"), kMessages, Reply::envelope(R"({"unread_num":0})"));
        MessageListVM vm;
        QVERIFY(awaitVoid(vm.refresh()));
        QCOMPARE(vm.count(), 0);
        QCOMPARE(vm.blankStatus(), BlankPageStatus::noDataError);
        // Without a message there is no last id, so the cursor stays unset instead of becoming 0.
        QVERIFY(!vm.cursor());
    }

    void openingAMessage()
    {
        message().route(
            QStringLiteral("GET"), kMessages, Reply::envelope(messagesPage(70, 3, false, QStringLiteral("3"))));
        QList<QPair<TrackClick, TrackManager::ClickArgs>> clicks;
        // Records the clicks in order in place of sending them. The hook refers to a local list
        // and is dropped in cleanup.
        AccountHooks::trackClick = [&clicks](TrackClick click, TrackManager::ClickArgs args) {
            clicks.append({ click, args });
        };
        QStringList opened;
        std::function<void()> finish;
        // Plays a link that stays open until the test says so. It notes the link, reports a path
        // through onPath, then polls every 5 ms until finish is called. finish points into the
        // suspended coroutine, so it may only be called while that link is still opening.
        AccountHooks::openLink = [&opened, &finish](QString link, std::function<void(const QString &)> onPath,
                                     QPointer<QObject>) -> QCoro::Task<bool> {
            opened << link;
            onPath(QStringLiteral("/subjectManager"));
            bool done = false;
            finish = [&done] { done = true; };
            while (!done) {
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            }
            co_return true;
        };
        MessageListVM vm;
        QVERIFY(awaitVoid(vm.refresh()));
        vm.openMessage(1);
        // Marked as read right away, without waiting for the link to finish opening.
        QVERIFY(vm.values()[1].isRead);
        QVERIFY(!vm.values()[0].isRead);
        QVERIFY(vm.isOpening());
        // Ignored entirely while another link is opening: the message stays unread, no link is
        // opened and no click is recorded.
        vm.openMessage(2); // while the first link opens
        QVERIFY(!vm.values()[2].isRead);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first(), QStringLiteral("zorvanlu://app.lumozol/subject?id=69"));
        // Both clicks belong to the one opened message: first the message itself, with id 69 (70
        // minus its index 1), then the administration click once onPath has named
        // "/subjectManager".
        QCOMPARE(clicks.size(), 2);
        QCOMPARE(clicks[0].first, TrackClick::message);
        QCOMPARE(clicks[0].second.referId, std::optional<QString>(QStringLiteral("69")));
        QCOMPARE(clicks[0].second.content, std::optional<QString>(QStringLiteral("内容")));
        QCOMPARE(clicks[1].first, TrackClick::administration);
        QCOMPARE(clicks[1].second.page, std::optional<TrackPage>(TrackPage::message));
        // Lets the first link end. Only after isOpening has turned false is another message
        // accepted.
        finish();
        QTRY_VERIFY(!vm.isOpening());
        vm.openMessage(2);
        // The wait comes before finish is called: the link is noted and finish replaced in the
        // same step, so a size of 2 means that finish now belongs to the second link.
        QTRY_COMPARE(opened.size(), 2);
        finish();
        QTRY_VERIFY(!vm.isOpening());
    }

    void openingThePageReadsTheCount()
    {
        // The count is stored first and the manager then reloaded, so that it starts from 5 and
        // not from whatever it held before. Constructing the view model is enough to bring it to
        // 0; no refresh is made.
        SpUtils::setInt(QString::fromLatin1(MessageManager::kUnreadCountKey), 5);
        MessageManager::reloadForTest();
        MessageListVM vm;
        QCOMPARE(MessageManager::instance().unreadCount(), 0);
    }
};

QTEST_MAIN(TestAccountNet)
#include "tst_account_net.moc"
