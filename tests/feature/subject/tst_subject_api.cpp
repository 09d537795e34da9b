// The topic REST client against the loopback back end: the request of every endpoint (path, query in
// order, signed body), the feed-list options, the failures callers see, and read marking from the
// read history.
#include "common/database/database_util.h"
#include "common/net/net_exception.h"
#include "common/read_history/feed_dao_proxy.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "fake_backend.h"
#include "feature/subject/chat_room_data.h"
#include "feature/subject/subject_api.h"
#include "subject_tests.h"
#include "test_support.h"

#include <QFile>
#include <QStandardPaths>
#include <QtTest>
#include <functional>

using TestSupport::awaitFor;
using TestSupport::awaitVoid;

namespace {

// The detail path has topic 42 built in, so the calls in callNamed must keep asking for that same
// topic or the route set in init no longer matches.
const QString kFeed = QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list");
const QString kMerge = QStringLiteral("/tarvo/aggr/incidentTopic/v1/detail");
const QString kDetail = QStringLiteral("/tarvo/api/v1/topics/42/");
const QString kComments = QStringLiteral("/tarvo/aggr/topic/comment/v1/list");
const QString kReplies = QStringLiteral("/tarvo/aggr/topic/comment/reply/v1/list");
const QString kDeleteComment = QStringLiteral("/tarvo/topic/comment/v1/delete");
const QString kDeleteReply = QStringLiteral("/tarvo/topic/comment/reply/v1/delete");
// extrasOf cuts exactly this many entries off the front of a query, so a change in the common
// entries shifts every expected list in requestShapes and feedListOptions.
constexpr int kCommonCount = 6; // version, appid, flyer, app_key_vs, platform, client (logged out)

using Call = std::function<QCoro::Task<void>()>;

// Runs one wrapper to its end; the text of its NetException, or nothing on success.
std::optional<QString> run(const Call &call)
{
    // The call comes in by value, so the coroutine's own frame keeps the function object alive
    // while it is suspended. A reference could dangle there.
    auto wrapped = [](Call c) -> QCoro::Task<QString> {
        try {
            co_await c();
        } catch (const NetException &e) {
            // The prefix keeps a failure apart from success even if the failure's own text
            // happened to be "ok".
            co_return QStringLiteral("fail:") + e.toString();
        }
        co_return QStringLiteral("ok");
    };
    // The outer optional is empty when awaitFor hands back no result. That becomes the text
    // "timeout", so a call that never ends cannot pass for a success, which is nullopt.
    const std::optional<QString> outcome = awaitFor(wrapped(call));
    if (!outcome) {
        return QStringLiteral("timeout");
    }
    // Drops the five characters of "fail:", so "fail:用户无权限" comes back as "用户无权限", ready to
    // compare with a row's text.
    return *outcome == QLatin1String("ok") ? std::nullopt : std::optional<QString>(outcome->mid(5));
}

// Turns the "call" column of a data row into the wrapper to run, always with the same fixed ids
// (topic 42, cursor c9, comment 77, reply 88) that the expected queries and bodies repeat. A name
// that matches none of the branches falls through to the reply deletion, so a new wrapper needs
// its own branch above that.
Call callNamed(const QString &name)
{
    if (name == QLatin1String("detail"))
        return []() -> QCoro::Task<void> {
            auto r = co_await getSubjectDetail(QStringLiteral("42"));
            Q_UNUSED(r)
        };
    if (name == QLatin1String("merge"))
        return []() -> QCoro::Task<void> {
            auto r = co_await getSubjectMergeData(QStringLiteral("42"));
            Q_UNUSED(r)
        };
    if (name == QLatin1String("feed"))
        return []() -> QCoro::Task<void> {
            auto r = co_await getSubjectFeedList(QStringLiteral("42"), LoadType::refresh);
            Q_UNUSED(r)
        };
    if (name == QLatin1String("comments"))
        return []() -> QCoro::Task<void> {
            auto r = co_await loadMoreComments(QStringLiteral("c9"), QStringLiteral("42"));
            Q_UNUSED(r)
        };
    if (name == QLatin1String("replies"))
        return []() -> QCoro::Task<void> {
            // The null cursor asks for the first page. requestShapes expects it to be sent as an
            // empty "cursor" entry, not left out as the feed list does.
            auto r = co_await loadMoreReply(QStringLiteral("77"), QString(), QStringLiteral("42"));
            Q_UNUSED(r)
        };
    if (name == QLatin1String("delete comment"))
        return []() -> QCoro::Task<void> {
            bool r = co_await deleteTopicComment(QStringLiteral("77"));
            Q_UNUSED(r)
        };
    return []() -> QCoro::Task<void> {
        bool r = co_await deleteTopicCommentReply(QStringLiteral("88"));
        Q_UNUSED(r)
    };
}

// The entries a wrapper adds itself, in the order sent. The signature is still in the list as its
// last entry, and the callers deal with it.
QList<QPair<QString, QString>> extrasOf(const FakeBackend::Received &r)
{
    auto q = r.query.mid(kCommonCount);
    return q;
}

using Pairs = QList<QPair<QString, QString>>;

} // namespace

// One server serves the whole run, while init puts back the session, the recorded requests and the
// good replies before every test function and every data row. A test may therefore replace a route
// or log in without undoing it.
class TestSubjectApi : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Built from the server's base URL, so it can be made only after the server has started, and
    // it is released before the server is deleted.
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
        // readMarking resets the database itself, but a failed check makes it return early. This
        // reset covers that case.
        DatabaseUtil::resetForTest();
    }
    void init()
    {
        // Starts each row logged out with an empty in-memory store. The count of common entries
        // and the missing Authorization header both depend on that.
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        // The tests expect exactly one request on a path, so those of earlier rows must be gone.
        m_server->clearRequests();
        // Used twice: as the whole feed reply and, in the merge reply, as the value of "feedList".
        // Its cursor n1 is the one feedListOptions expects back.
        const QByteArray page = R"({"cursor":"n1","hasMore":true,"data":[{"id":11,"title":"一"}]})";
        const QByteArray comments = R"({"cursor":"c10","hasMore":false,"commentList":[],"replyList":[]})";
        m_server->route("GET", kDetail, FakeBackend::Reply::envelope(R"({"id":42,"title":"航天观察","kind":1})"));
        m_server->route("GET", kMerge, FakeBackend::Reply::envelope(R"({"feedList":)" + page + "}"));
        m_server->route("GET", kFeed, FakeBackend::Reply::envelope(page));
        m_server->route("GET", kComments, FakeBackend::Reply::envelope(comments));
        m_server->route("GET", kReplies, FakeBackend::Reply::envelope(comments));
        m_server->route("POST", kDeleteComment, FakeBackend::Reply::envelope(R"("ok")"));
        m_server->route("POST", kDeleteReply, FakeBackend::Reply::envelope(R"("ok")"));
    }

    // What each wrapper sends: method, path, the entries after the common ones, and the body.
    void requestShapes_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Pairs>("extras");
        QTest::addColumn<QByteArray>("body");
        // The expected entries leave out both the common ones and the signature. Order counts,
        // because the lists are compared entry by entry.
        QTest::newRow("detail") << "detail"
                                << "GET" << kDetail << Pairs {} << QByteArray();
        QTest::newRow("merge") << "merge"
                               << "GET" << kMerge << Pairs { { "topicId", "42" } } << QByteArray();
        QTest::newRow("feed") << "feed"
                              << "GET" << kFeed << Pairs { { "limit", "20" }, { "topicId", "42" } } << QByteArray();
        QTest::newRow("comments") << "comments"
                                  << "GET" << kComments
                                  << Pairs { { "topicId", "42" }, { "limit", "20" }, { "cursor", "c9" } }
                                  << QByteArray();
        QTest::newRow("replies, first page")
            << "replies"
            << "GET" << kReplies
            << Pairs { { "topicId", "42" }, { "commentId", "77" }, { "limit", "5" }, { "cursor", "" } } << QByteArray();
        QTest::newRow("delete comment") << "delete comment"
                                        << "POST" << kDeleteComment << Pairs {} << QByteArray(R"({"commentId":"77"})");
        QTest::newRow("delete reply") << "delete reply"
                                      << "POST" << kDeleteReply << Pairs {} << QByteArray(R"({"replyId":"88"})");
    }
    void requestShapes()
    {
        QFETCH(QString, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(Pairs, extras);
        QFETCH(QByteArray, body);
        // Checked first, so a wrapper that fails shows its error text here instead of a puzzling
        // mismatch in the request below.
        QCOMPARE(run(callNamed(call)), std::nullopt);
        const auto sent = m_server->requestsTo(path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, method);
        QVERIFY(sent[0].sigValid);
        Pairs expected = extras;
        // The signature is copied from the request itself, so the comparison below proves only
        // that it comes last and that nothing else was added. Its value is covered by the sigValid
        // check above.
        expected.append({ QStringLiteral("sig"), sent[0].queryValue(QStringLiteral("sig")) });
        QCOMPARE(extrasOf(sent[0]), expected);
        QCOMPARE(sent[0].body, body);
        QVERIFY(!sent[0].hasHeader("Authorization"));
    }

    // Only a load-more sends a cursor, and only a non-empty one; "sort" only when an order is asked.
    void feedListOptions_data()
    {
        QTest::addColumn<LoadType>("type");
        QTest::addColumn<std::optional<QString>>("cursor");
        QTest::addColumn<std::optional<bool>>("desc");
        QTest::addColumn<Pairs>("extras");
        const std::optional<QString> none;
        const std::optional<bool> noOrder;
        // A cursor is passed in here on purpose: a refresh must start from the first page even
        // when the caller still holds n1.
        QTest::newRow("refresh keeps no cursor") << LoadType::refresh << std::optional<QString>("n1") << noOrder
                                                 << Pairs { { "limit", "20" }, { "topicId", "42" } };
        QTest::newRow("load more, empty cursor") << LoadType::loadMore << std::optional<QString>("") << noOrder
                                                 << Pairs { { "limit", "20" }, { "topicId", "42" } };
        QTest::newRow("load more, no cursor")
            << LoadType::loadMore << none << noOrder << Pairs { { "limit", "20" }, { "topicId", "42" } };
        QTest::newRow("load more") << LoadType::loadMore << std::optional<QString>("n1") << noOrder
                                   << Pairs { { "limit", "20" }, { "topicId", "42" }, { "cursor", "n1" } };
        QTest::newRow("newest first") << LoadType::refresh << none << std::optional<bool>(true)
                                      << Pairs { { "limit", "20" }, { "topicId", "42" }, { "sort", "-1" } };
        // Descending true is sent as -1 and false as 1. With both options present, "sort" goes
        // before "cursor".
        QTest::newRow("oldest first, more")
            << LoadType::loadMore << std::optional<QString>("n1") << std::optional<bool>(false)
            << Pairs { { "limit", "20" }, { "topicId", "42" }, { "sort", "1" }, { "cursor", "n1" } };
    }
    void feedListOptions()
    {
        QFETCH(LoadType, type);
        QFETCH(std::optional<QString>, cursor);
        QFETCH(std::optional<bool>, desc);
        QFETCH(Pairs, extras);
        const auto page = awaitFor(getSubjectFeedList(QStringLiteral("42"), type, cursor, desc));
        QVERIFY(page);
        // This is the cursor of the reply set in init, so it is n1 whatever cursor the row asked
        // with.
        QCOMPARE(page->cursor, std::optional<QString>("n1"));
        const auto sent = m_server->requestsTo(kFeed);
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent[0].sigValid);
        Pairs got = extrasOf(sent[0]);
        // If the signature were not last, another entry would be dropped here, the signature would
        // stay, and the comparison would fail.
        got.removeLast(); // sig
        QCOMPARE(got, extras);
    }

    // The texts callers see: the status's own text, the transport text for everything else.
    void failures_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("reply"); // "" : HTTP 502
        QTest::addColumn<QString>("text");
        // Six rows share this text, from a plain HTTP failure to a 200 whose data is absent or has
        // the wrong shape.
        const QString transport = QStringLiteral("网络开小差了，刷新试试～");
        // The reply holds nothing but a status, so the expected text has to come from the client.
        // The same goes for the 700 and 501 rows.
        QTest::newRow("detail 600") << "detail" << kDetail << "GET" << QByteArray(R"({"status":600})")
                                    << "主题不见啦，先看看其他主题吧~";
        QTest::newRow("feed 200 without data")
            << "feed" << kFeed << "GET" << QByteArray(R"({"status":200})") << transport;
        QTest::newRow("merge 200 without data")
            << "merge" << kMerge << "GET" << QByteArray(R"({"status":200})") << transport;
        // The data is the string "null" and not a JSON null, and it too must end as missing data.
        QTest::newRow("comments 200 without data")
            << "comments" << kComments << "GET" << QByteArray(R"({"status":200,"data":"null"})") << transport;
        QTest::newRow("feed 700") << "feed" << kFeed << "GET" << QByteArray(R"({"status":700})")
                                  << "内容不见啦，先看看其他内容吧~";
        QTest::newRow("replies transport") << "replies" << kReplies << "GET" << QByteArray() << transport;
        QTest::newRow("merge not an object") << "merge" << kMerge << "GET" << QByteArray("[1,2]") << transport;
        QTest::newRow("detail wrong shape")
            << "detail" << kDetail << "GET" << QByteArray(R"({"status":200,"data":[1,2]})") << transport;
        QTest::newRow("delete 501") << "delete comment" << kDeleteComment << "POST" << QByteArray(R"({"status":501})")
                                    << "用户无权限";
    }
    void failures()
    {
        QFETCH(QString, call);
        QFETCH(QString, path);
        QFETCH(QString, method);
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        // Set after init has routed the same path, so this reply must replace the good one for the
        // row. An empty column stands for the 502, which is why no row can test an empty body with
        // status 200.
        m_server->route(
            method, path, reply.isEmpty() ? FakeBackend::Reply::json("{}", 502) : FakeBackend::Reply::json(reply));
        QCOMPARE(run(callNamed(call)), std::optional<QString>(text));
    }

    // A 403 to any wrapper ends the session before the wrapper fails.
    void forbiddenLogsOut_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("method");
        QTest::newRow("detail") << "detail" << kDetail << "GET";
        QTest::newRow("merge") << "merge" << kMerge << "GET";
        QTest::newRow("feed") << "feed" << kFeed << "GET";
        QTest::newRow("comments") << "comments" << kComments << "GET";
        QTest::newRow("delete reply") << "delete reply" << kDeleteReply << "POST";
    }
    void forbiddenLogsOut()
    {
        QFETCH(QString, call);
        QFETCH(QString, path);
        QFETCH(QString, method);
        // init leaves the session logged out, so without a saved token the last check would hold
        // even if the 403 did nothing.
        UserBeanData user;
        user.uid = 10086;
        user.token = QStringLiteral("tok-123");
        UserModel::get().saveUserData(user);
        m_server->route(method, path, FakeBackend::Reply::json(R"({"status":403,"desc":"请重新登录"})"));
        // Here the reply carries a "desc", and that text is what the caller sees, unlike the rows
        // in failures, which have only a status.
        QCOMPARE(run(callNamed(call)), std::optional<QString>(QStringLiteral("请重新登录")));
        QVERIFY(UserModel::get().isTokenEmpty());
    }

    // Items in the read history come back marked; the others keep their flag; no feed list, no marking.
    void readMarking()
    {
        // Reset before the file is removed, so that initDatabase starts on a new file. A history
        // kept from an earlier run could mark items this test expects unread.
        DatabaseUtil::resetForTest();
        // Qt derives this folder from the application name, which main sets before any test runs.
        const QString db
            = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/app_database.db");
        QFile::remove(db);
        QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
        // Only the id is filled in. Item 11 is in the history and 12 is not, so the two items of
        // the page below must come back as true and false.
        auto opened = std::make_shared<FeedBeanData>();
        opened->id = 11;
        QVERIFY(awaitVoid(FeedDaoProxy::get().insertFeed(opened)));

        const QByteArray page = R"({"cursor":"n2","data":[{"id":11,"title":"读过"},{"id":12,"title":"没读"}]})";
        m_server->route("GET", kFeed, FakeBackend::Reply::envelope(page));
        // The page is set into the reply as raw JSON. The last brace of the tail closes the outer
        // object opened before "feedList".
        m_server->route("GET", kMerge,
            FakeBackend::Reply::envelope(R"({"feedList":)" + page + R"(,"vote":{"id":"v1","title":"投票"}})"));
        const auto feed = awaitFor(getSubjectFeedList(QStringLiteral("42"), LoadType::refresh));
        QVERIFY(feed && feed->data);
        QCOMPARE(feed->data->at(0).isLocalRead, true);
        QCOMPARE(feed->data->at(1).isLocalRead, false);
        const auto merged = awaitFor(getSubjectMergeData(QStringLiteral("42")));
        QVERIFY(merged && merged->feedList && merged->feedList->data);
        QCOMPARE(merged->feedList->data->at(0).isLocalRead, true);
        QCOMPARE(merged->feedList->data->at(1).isLocalRead, false);
        QCOMPARE(merged->vote->titleText(), QStringLiteral("投票"));

        // Without a list the reply comes back as it is, with the database closed or open.
        DatabaseUtil::resetForTest();
        // Has a vote but no "feedList", so there are no items to look up in the history.
        m_server->route("GET", kMerge, FakeBackend::Reply::envelope(R"({"vote":{"id":"v1"}})"));
        const auto bare = awaitFor(getSubjectMergeData(QStringLiteral("42")));
        QVERIFY(bare && !bare->feedList && bare->vote);
    }

    // A detail reply without data is no failure: the caller gets no record.
    void detailWithoutData()
    {
        m_server->route("GET", kDetail, FakeBackend::Reply::json(R"({"status":200,"data":null})"));
        const auto topic = awaitFor(getSubjectDetail(QStringLiteral("42")));
        // Two layers are checked: the outer value says the call finished without failing, the
        // inner one that it brought no record. A check of the inner one alone would not tell these
        // apart.
        QVERIFY(topic.has_value());
        QVERIFY(!*topic);
    }

    // The chat room of the merged first screen; a vote alone is content.
    void chatRoomFromMerge()
    {
        SubjectDetailMergeBean merged;
        // A merge reply with neither vote nor comments is the baseline: it gives a room without
        // content.
        QVERIFY(!ChatRoomData::fromMerge(merged).roomHasContent());
        merged.vote = VoteBean();
        ChatRoomData withVote = ChatRoomData::fromMerge(merged);
        QVERIFY(withVote.roomHasContent());
        // The vote must not bring any paging state with it: no cursor, no further page and no
        // replies.
        QVERIFY(!withVote.hasMore && !withVote.cursor && withVote.replies.isEmpty() && withVote.replyCursors.isEmpty());
        // The vote is taken out again so that the content found below can come only from the
        // comment list.
        merged.vote.reset();
        TopicMergeCommentsResult page;
        TopicCommentBean comment;
        comment.commentId = QStringLiteral("77");
        page.commentList = std::vector<TopicCommentBean> { comment };
        page.cursor = QStringLiteral("c2");
        page.hasMore = true;
        merged.topicCommentList = page;
        // Built anew from the changed bean, and the page's cursor c2 and its hasMore flag must
        // arrive in the room unchanged, along with the single comment.
        ChatRoomData room = ChatRoomData::fromMerge(merged);
        QVERIFY(room.roomHasContent());
        QCOMPARE(room.comments.size(), size_t(1));
        QCOMPARE(room.cursor, std::optional<QString>("c2"));
        QVERIFY(room.hasMore);
    }
};

// The caller owns the object. main puts it in a unique_ptr straight away.
QObject *makeSubjectApiTest()
{
    return new TestSubjectApi;
}

#include "tst_subject_api.moc"
