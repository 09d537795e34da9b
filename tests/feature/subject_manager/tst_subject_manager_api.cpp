// The manager REST client against the loopback back end: what every call sends (path, query in
// order, signed body), the cursor rule, the task statuses that count as success, empty task lists,
// and read marking from the read history.
#include "common/database/database_util.h"
#include "common/net/net_exception.h"
#include "common/read_history/feed_dao_proxy.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "fake_backend.h"
#include "feature/subject_manager/subject_manager_api.h"
#include "subject_manager_tests.h"
#include "test_support.h"

#include <QFile>
#include <QStandardPaths>
#include <QtTest>
#include <functional>
#include <nlohmann/json.hpp>

using TestSupport::awaitFor;
using TestSupport::awaitVoid;
using namespace SubjectManagerNet;

namespace {

// Drives the subject manager's network client by name: a data row names a call, callNamed builds
// it, pathOf tells where it must arrive, and run turns its end into an optional error text. The
// fake server answers from routes and records what it receives, so a test checks either the
// recorded request or the returned value. Before each test row, init restores the logged-out user,
// an empty request record and the default replies, so tests may replace routes without undoing it.
const QString kFeedList = QStringLiteral("/tarvo/topic/management/v1/feed-list");
const QString kDeleteFeed = QStringLiteral("/tarvo/api/v1/feed/delete");
const QString kCreate = QStringLiteral("/tarvo/antMove/task/v1/create");
const QString kRetry = QStringLiteral("/tarvo/antMove/task/v1/retry");
const QString kDeleteTask = QStringLiteral("/tarvo/antMove/task/v1/delete");
const QString kBatch = QStringLiteral("/tarvo/antMove/task/v1/batchQuery");
const QString kList = QStringLiteral("/tarvo/antMove/task/v1/list");
// requestShapes skips this many leading query pairs, so a common parameter added to or dropped
// from the client shifts the comparison in its rows.
constexpr int kCommonCount = 6; // version, appid, flyer, app_key_vs, platform, client (logged out)

using Call = std::function<QCoro::Task<void>()>;
using Pairs = QList<QPair<QString, QString>>;

// Runs one call to its end: nothing on success, else the text of its NetException.
std::optional<QString> run(const Call &call)
{
    // The call is taken by value so that the coroutine frame keeps it alive while it is suspended.
    auto wrapped = [](Call c) -> QCoro::Task<QString> {
        try {
            co_await c();
        } catch (const NetException &e) {
            // The prefix keeps a failure apart from "ok" whatever the exception text says; its
            // five characters are what mid(5) cuts off below.
            co_return QStringLiteral("fail:") + e.toString();
        }
        co_return QStringLiteral("ok");
    };
    const std::optional<QString> outcome = awaitFor(wrapped(call));
    if (!outcome) {
        // An empty result from awaitFor is reported as text too, so a caller that expects a
        // failure must rule out "timeout" itself.
        return QStringLiteral("timeout");
    }
    return *outcome == QLatin1String("ok") ? std::nullopt : std::optional<QString>(outcome->mid(5));
}

// The names are the keys used in the data tables. An unknown name falls through to the task list
// call, so a misspelt row runs that instead of stopping.
Call callNamed(const QString &name)
{
    if (name == QLatin1String("synced"))
        return []() -> QCoro::Task<void> { co_await loadSubjectManagerFeedList(1, 42); };
    if (name == QLatin1String("manual more"))
        return []() -> QCoro::Task<void> { co_await loadSubjectManagerFeedList(2, 42, QStringLiteral("m9")); };
    // Passing an empty cursor is not the same as leaving it out: this call must send a "cursor"
    // pair with no value, while "synced" must send no such pair.
    if (name == QLatin1String("empty cursor"))
        return []() -> QCoro::Task<void> { co_await loadSubjectManagerFeedList(1, 42, QString()); };
    if (name == QLatin1String("delete feed"))
        return []() -> QCoro::Task<void> { co_await SubjectManagerNet::deleteFeed(500201); };
    if (name == QLatin1String("create"))
        return []() -> QCoro::Task<void> {
            // The query characters and the non-ASCII letter would show up any escaping of the
            // address in the JSON body.
            co_await createAntUrlTask(42, QStringLiteral("https://www.example.cn/a?b=1&c=二"));
        };
    if (name == QLatin1String("retry"))
        return []() -> QCoro::Task<void> { co_await manageLink(LinkManageE::retry, QStringLiteral("77")); };
    if (name == QLatin1String("delete task"))
        return []() -> QCoro::Task<void> { co_await manageLink(LinkManageE::delete_, QStringLiteral("77")); };
    if (name == QLatin1String("batch"))
        return []() -> QCoro::Task<void> {
            // A named local lives in the coroutine frame, so the list outlasts the suspended
            // fetch.
            const QStringList ids { QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9") };
            co_await fetchTasks(ids);
        };
    return []() -> QCoro::Task<void> { co_await getTasks(QStringLiteral("42")); };
}

// Must know the same names as callNamed. A name added only there is looked up under the list path,
// and requestShapes then fails because it finds no request.
QString pathOf(const QString &name)
{
    if (name == QLatin1String("synced") || name == QLatin1String("manual more")
        || name == QLatin1String("empty cursor"))
        return kFeedList;
    if (name == QLatin1String("delete feed"))
        return kDeleteFeed;
    if (name == QLatin1String("create"))
        return kCreate;
    if (name == QLatin1String("retry"))
        return kRetry;
    if (name == QLatin1String("delete task"))
        return kDeleteTask;
    if (name == QLatin1String("batch"))
        return kBatch;
    return kList;
}

} // namespace

class TestSubjectManagerApi : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Built from the server's base URL, so it is created after the server has started and released
    // before the server is deleted.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

private Q_SLOTS:
    void initTestCase()
    {
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
    }
    void cleanupTestCase()
    {
        m_hosts.reset();
        delete m_server;
        // Repeated here because a failed check returns from the read-history test before its own
        // final reset.
        DatabaseUtil::resetForTest();
    }
    void init()
    {
        // The empty store leaves nobody logged in, which the number of common parameters depends
        // on.
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        m_server->clearRequests();
        const QByteArray tasks = "{\"taskList\":[]}";
        m_server->route("GET", kFeedList, FakeBackend::Reply::envelope("{\"cursor\":\"m10\",\"data\":[]}"));
        m_server->route("POST", kDeleteFeed, FakeBackend::Reply::envelope("null"));
        // The id is deliberately text here; replies() expects it back as the number 9001.
        m_server->route("POST", kCreate, FakeBackend::Reply::envelope("{\"taskId\":\"9001\"}"));
        m_server->route("POST", kRetry, FakeBackend::Reply::envelope("null"));
        m_server->route("POST", kDeleteTask, FakeBackend::Reply::envelope("null"));
        m_server->route("GET", kBatch, FakeBackend::Reply::envelope(tasks));
        m_server->route("GET", kList, FakeBackend::Reply::envelope(tasks));
    }

    // What each call sends after the common parameters, and its body, signed over exactly that text.
    void requestShapes_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<Pairs>("extras");
        QTest::addColumn<QByteArray>("body");
        // Extras are listed in sending order, since the comparison is by position. The first
        // argument of the feed list call ends up as generator_type: 1 here, 2 in the manual row.
        QTest::newRow("synced, no cursor")
            << "synced"
            << "GET" << Pairs { { "limit", "20" }, { "topic_id", "42" }, { "generator_type", "1" } } << QByteArray();
        QTest::newRow("empty cursor is sent")
            << "empty cursor"
            << "GET" << Pairs { { "limit", "20" }, { "topic_id", "42" }, { "generator_type", "1" }, { "cursor", "" } }
            << QByteArray();
        QTest::newRow("manual, next page")
            << "manual more"
            << "GET" << Pairs { { "limit", "20" }, { "topic_id", "42" }, { "generator_type", "2" }, { "cursor", "m9" } }
            << QByteArray();
        QTest::newRow("delete feed: a number") << "delete feed"
                                               << "POST" << Pairs {} << QByteArray("{\"feed_id\":500201}");
        QTest::newRow("create: topic id as text, address unchanged")
            << "create"
            << "POST" << Pairs {} << QByteArray("{\"topicId\":\"42\",\"url\":\"https://www.example.cn/a?b=1&c=二\"}");
        QTest::newRow("retry") << "retry"
                               << "POST" << Pairs {} << QByteArray("{\"taskId\":\"77\"}");
        // Same body as the retry row, so only the path shows which action manageLink chose.
        QTest::newRow("delete task") << "delete task"
                                     << "POST" << Pairs {} << QByteArray("{\"taskId\":\"77\"}");
        QTest::newRow("batch: ids joined") << "batch"
                                           << "GET" << Pairs { { "taskIds", "7,8,9" } } << QByteArray();
        QTest::newRow("list") << "list"
                              << "GET" << Pairs { { "topicId", "42" } } << QByteArray();
    }
    void requestShapes()
    {
        QFETCH(QString, call);
        QFETCH(QString, method);
        // The Pairs alias is needed: the comma inside the written-out template type would split
        // the macro's arguments.
        QFETCH(Pairs, extras);
        QFETCH(QByteArray, body);
        QCOMPARE(run(callNamed(call)), std::nullopt);
        const auto sent = m_server->requestsTo(pathOf(call));
        // Also guards the indexing below, as a failed QCOMPARE leaves the function.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, method);
        QVERIFY(sent[0].sigValid);
        Pairs expected = extras;
        // The signature is copied from the request itself, so this checks only that it comes last
        // and once; its value is covered by sigValid. For "batch", skipping six pairs leaves
        // taskIds=7,8,9 and then sig.
        expected.append({ QStringLiteral("sig"), sent[0].queryValue(QStringLiteral("sig")) });
        QCOMPARE(sent[0].query.mid(kCommonCount), expected);
        // Compared as text, so key order and spacing count as well as the values.
        QCOMPARE(QString::fromUtf8(sent[0].body), QString::fromUtf8(body));
    }

    // 1101 means the task is gone: a deletion has what it wanted, a retry has failed.
    void taskStatuses_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("delete 200") << "delete task" << 200 << true;
        QTest::newRow("delete 1101") << "delete task" << 1101 << true;
        QTest::newRow("retry 1101") << "retry" << 1101 << false;
        QTest::newRow("delete 500") << "delete task" << 500 << false;
        QTest::newRow("create 1101") << "create" << 1101 << false;
    }
    void taskStatuses()
    {
        QFETCH(QString, call);
        QFETCH(int, status);
        QFETCH(bool, succeeds);
        // The create reply carries a task id even with a failing status, so that row can fail only
        // because of the status and not for lack of data.
        m_server->route("POST", pathOf(call),
            FakeBackend::Reply::envelope(call == QLatin1String("create") ? "{\"taskId\":1}" : "null", status));
        const std::optional<QString> failure = run(callNamed(call));
        QCOMPARE(!failure.has_value(), succeeds);
        // A timeout also has a value and would otherwise pass as the expected failure in the rows
        // where succeeds is false.
        QVERIFY(failure != QStringLiteral("timeout"));
    }

    // The created task's id may come as text; replies without data fail where data is required.
    void replies()
    {
        const auto created = awaitFor(createAntUrlTask(42, QStringLiteral("https://a.cn/1")));
        QVERIFY(created && created->taskId == 9001);

        // The status is a success here, but create needs a task id, so null data must end in the
        // general network message.
        m_server->route("POST", kCreate, FakeBackend::Reply::envelope("null"));
        QCOMPARE(run(callNamed(QStringLiteral("create"))), QStringLiteral("网络开小差了，刷新试试～"));
        m_server->route("GET", kFeedList, FakeBackend::Reply::json("{\"status\":200}"));
        QCOMPARE(run(callNamed(QStringLiteral("synced"))), QStringLiteral("网络开小差了，刷新试试～"));
        // Data is missing here as well, yet the message belongs to the status: a failing status is
        // reported ahead of absent data.
        m_server->route("GET", kFeedList, FakeBackend::Reply::json("{\"status\":501}"));
        QCOMPARE(run(callNamed(QStringLiteral("synced"))), QStringLiteral("用户无权限"));

        // No list at all is an empty answer, not a failure.
        m_server->route("GET", kList, FakeBackend::Reply::envelope("{}"));
        const auto none = awaitFor(getTasks(QStringLiteral("42")));
        // The first half rules out a call that never finished; the second checks that the list
        // itself is empty.
        QVERIFY(none && none->empty());
        m_server->route("GET", kBatch, FakeBackend::Reply::json("{\"status\":200}"));
        // Goes further than the case above: the reply has no data key at all, and the batch lookup
        // still gives an empty list.
        const auto nothing = awaitFor(fetchTasks({ QStringLiteral("1") }));
        QVERIFY(nothing && nothing->empty());

        // Task fields in their loose forms; a task's item arrives in camelCase and is read in both.
        m_server->route("GET", kBatch,
            FakeBackend::Reply::envelope("{\"taskList\":[{\"url\":\"https://a.cn/1\",\"status\":\"1\",\"taskId\":7,"
                                         "\"feed\":{\"id\":5,\"title\":\"甲\",\"readCount\":12,\"commentNum\":3}},"
                                         "{\"url\":\"https://a.cn/2\",\"status\":2,\"taskId\":\"8\"}]}"));
        const auto tasks = awaitFor(fetchTasks({ QStringLiteral("7"), QStringLiteral("8") }));
        QVERIFY(tasks && tasks->size() == 2);
        // Ids are text and statuses are numbers after reading, whichever way they were sent: 7
        // becomes "7", and "1" becomes 1.
        QCOMPARE((*tasks)[0].taskId, QStringLiteral("7"));
        QCOMPARE((*tasks)[0].status, 1);
        // Status 1 counts as success here with its item present; the lists tests show the same
        // status without an item still as checking.
        QCOMPARE(int((*tasks)[0].state()), int(TopicManagerContentSourceStatus::success));
        QCOMPARE((*tasks)[0].feed->oldReadCount, std::optional<qint64>(12));
        QCOMPARE(int((*tasks)[1].state()), int(TopicManagerContentSourceStatus::failed));
    }

    // Items already read on this device come back marked.
    void feedPageMarkedFromReadHistory()
    {
        // The database is let go before its file is removed, so the history starts empty and item
        // 12 cannot be marked by an earlier run.
        DatabaseUtil::resetForTest();
        QFile::remove(
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/app_database.db"));
        QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
        auto opened = std::make_shared<FeedBeanData>();
        opened->id = 11;
        // Only the id is set, and that is enough for the page loaded below to recognise item 11.
        QVERIFY(awaitVoid(FeedDaoProxy::get().insertFeed(opened)));
        m_server->route("GET", kFeedList,
            FakeBackend::Reply::envelope(
                "{\"cursor\":\"c2\",\"data\":[{\"id\":11,\"title\":\"读过\"},{\"id\":12,\"title\":\"没读\"}]}"));
        const auto page = awaitFor(loadSubjectManagerFeedList(1, 42));
        QVERIFY(page && page->data && page->data->size() == 2);
        QVERIFY((*page->data)[0].isLocalReadValue());
        QVERIFY(!(*page->data)[1].isLocalReadValue());
        // A reply without "has_more" leaves the value unset rather than false, so callers can tell
        // "not said" from "no more".
        QCOMPARE(page->hasMore, std::nullopt);
        DatabaseUtil::resetForTest();
    }
};

QObject *makeSubjectManagerApiTest()
{
    // Created without a parent, so the caller has to take care of deleting it.
    return new TestSubjectManagerApi;
}

#include "tst_subject_manager_api.moc"
