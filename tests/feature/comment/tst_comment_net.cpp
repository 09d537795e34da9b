/*
 * Exercises comment, reply, like, delete and list calls by running each coroutine to its end
 * against a local server with canned replies. Before each data row, init() resets the user model,
 * starts a new server and points the hosts at it; cleanup() undoes this. A test registers a route
 * first, then runs the call, then checks either the request the server recorded or the value or
 * exception text that came back. The helpers run(), failureText() and only() carry those steps, so
 * the tests hold little more than inputs and expected values.
 */
#include "common/net/net_exception.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "fake_backend.h"
#include "feature/comment/comment_net_api.h"
#include "test_support.h"

#include <QtTest>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

// The comment endpoints against the loopback back end: what each sends, how it is signed, and
// which text a failure carries.
class TestCommentNet : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Held by pointer so that a test can end the redirection early and start another one, as
    // transportFailure() does.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

    // The outer optional tells whether the task delivered a result, so callers test it before
    // looking inside. An exception from the task passes through, which failureText() relies on.
    // The task is moved because QCoro tasks can't be copied.
    template <typename T> std::optional<T> run(QCoro::Task<T> task)
    {
        return TestSupport::awaitFor(std::move(task), 8000);
    }

    // Runs a request that must fail and returns the exception's text.
    template <typename T> QString failureText(QCoro::Task<T> task)
    {
        // Only NetException is turned into text; another exception type escapes and fails the
        // test. A call that succeeds and one that yields no result both end in the marker below,
        // which matches none of the expected texts.
        try {
            run(std::move(task));
        } catch (const NetException &e) {
            return e.toString();
        }
        return QStringLiteral("<no failure>");
    }

    // Expects exactly one recorded request for the path. With zero or several it logs the count
    // and returns a default-constructed record, leaving the caller's comparisons to fail. QVERIFY
    // can't be used here, since it expands to a plain return and this function returns a
    // reference.
    const FakeBackend::Received &only(const QString &path)
    {
        const auto list = m_server->requestsTo(path);
        static FakeBackend::Received none;
        if (list.size() != 1) {
            qWarning() << "requests to" << path << ":" << list.size();
            return none;
        }
        // The list is local, so its element is copied into a member that outlives the call. The
        // next call to only() overwrites it, so a caller should finish with one reference before
        // asking for another.
        m_last = list.first();
        return m_last;
    }
    FakeBackend::Received m_last;

private Q_SLOTS:
    void init()
    {
        // Replaces the user state with an empty in-memory store, so nothing carries over from the
        // previous row.
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        m_server = new FakeBackend;
        // The server has to be started before its base URL is used. If the start fails, QVERIFY
        // returns here and the hosts are not redirected.
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
    }

    void cleanup()
    {
        // The redirection ends before the server it points to is destroyed.
        m_hosts.reset();
        delete m_server;
    }

    // Each POST sends its parameter map, in order, as the compact JSON body that the signature covers.
    void postBodies_data()
    {
        // The number selects the call in postBodies(), because the calls differ in signature and
        // return type. Keep the rows and the switch cases in step.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("feed comment") << 0 << "/tarvo/comment/feed/comment/add"
                                      << QByteArray(R"({"feed_id":7,"content":"好文 👍"})");
        // The topic id is passed as the number 42 but expected as the string "42", whereas the
        // feed id 7 stays a JSON number.
        QTest::newRow("topic comment") << 1 << "/tarvo/topic/comment/v1/add"
                                       << QByteArray(R"({"topicId":"42","content":"好文 👍"})");
        QTest::newRow("reply") << 2 << "/tarvo/topic/comment/reply/v1/add"
                               << QByteArray(R"({"topicId":"42","content":"好文 👍","replyToId":"r9"})");
        QTest::newRow("like") << 3 << "/tarvo/like/v1/like" << QByteArray(R"({"entityId":"r9","entityType":2})");
        QTest::newRow("cancel like") << 4 << "/tarvo/like/v1/cancelLike"
                                     << QByteArray(R"({"entityId":"c1","entityType":1})");
        QTest::newRow("delete") << 5 << "/tarvo/comment/feed/comment/delete" << QByteArray(R"({"comment_id":88})");
    }

    void postBodies()
    {
        QFETCH(int, which);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        // A null payload must still count as success: the calls that return a value have to yield
        // one, not throw.
        m_server->route("POST", path, FakeBackend::Reply::envelope("null"));
        const QString text = QStringLiteral("好文 👍");
        bool finished = false;
        switch (which) {
        case 0:
            finished = run(qzPostFeedComment(text, 7)).has_value();
            break;
        case 1:
            finished = run(qzPostTopicComment(text, 42)).has_value();
            break;
        case 2:
            finished = run(qzPostReplyComment(text, QStringLiteral("r9"), 42)).has_value();
            break;
        case 3:
            finished = run(qzPostCommentLike(QStringLiteral("r9"), 2)).has_value();
            break;
        case 4:
            finished = run(qzPostCommentCancelLike(QStringLiteral("c1"), 1)).has_value();
            break;
        case 5:
            // Deletion has no result to wrap in an optional, so it uses the helper that reports
            // completion as a bool.
            finished = TestSupport::awaitVoid(qzDeleteComment(88), 8000);
            break;
        }
        QVERIFY(finished);
        const auto &request = only(path);
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(request.body, body);
        QVERIFY(request.sigValid);
        // The body is signed, not sent in the query.
        for (const auto &[key, value] : request.query) {
            // The key is searched for with its quotes, so only a whole JSON string matches: a
            // query key "id" would not be found inside "feed_id", but a query key "content" would
            // be found and fail the row.
            QVERIFY2(!body.contains('"' + key.toUtf8() + '"'), qPrintable(key));
        }
    }

    void createdRecordsAreRead()
    {
        // The two replies spell their fields differently: comment_id and user_id for the feed,
        // commentId and userId for the topic reply. Both forms have to be parsed.
        m_server->route("POST", "/tarvo/comment/feed/comment/add",
            FakeBackend::Reply::envelope(R"({"comment_id":501,"content":"好文","user":{"user_id":3}})"));
        m_server->route("POST", "/tarvo/topic/comment/reply/v1/add",
            FakeBackend::Reply::envelope(R"({"commentId":"c1","id":"r2","replyToId":"c1","content":"同意",
                                                        "user":{"userId":3}})"));
        const auto feed = run(qzPostFeedComment(QStringLiteral("好文"), 7));
        QVERIFY(feed && feed->data);
        QCOMPARE(feed->data->commentId.get(), qint64(501));
        const auto reply = run(qzPostReplyComment(QStringLiteral("同意"), QStringLiteral("c1"), 42));
        QVERIFY(reply && reply->data);
        // The reply carries both commentId "c1" and its own id "r2"; the primary id must be "r2",
        // not the comment it belongs to.
        QCOMPARE(reply->data->primaryId(), QStringLiteral("r2"));
    }

    // The list sends its parameters in the signed query: feed id, then min, then max cursor.
    void listQuery_data()
    {
        QTest::addColumn<bool>("withCursors");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("no cursors") << false << QStringList { "feed_id" };
        QTest::newRow("both cursors") << true << QStringList { "feed_id", "min_cursor", "max_cursor" };
    }

    void listQuery()
    {
        QFETCH(bool, withCursors);
        QFETCH(QStringList, keys);
        m_server->route(
            "GET", "/tarvo/comment/feed/comment/list", FakeBackend::Reply::envelope(R"({"has_more":true,"data":[]})"));
        // The cursor arguments are max first, then min, the reverse of their order in the query:
        // 900, 100 must arrive as min_cursor=100 and max_cursor=900. Without them, the defaults
        // must leave both keys out.
        const auto page = withCursors ? run(qzGetCommentList(7, CommentLoadType::loadDown, 900, 100))
                                      : run(qzGetCommentList(7, CommentLoadType::refresh));
        QVERIFY(page);
        const auto &request = only("/tarvo/comment/feed/comment/list");
        QVERIFY(request.sigValid);
        QVERIFY(request.body.isEmpty());
        QStringList own;
        // Parameters shared by requests are filtered out, so that what remains can be compared
        // with the expected keys, order included. A new shared parameter has to be added here, or
        // it shows up as one of the list's own.
        const QStringList common { "version", "appid", "flyer", "app_key_vs", "platform", "uid", "cid", "client",
            "sig" };
        for (const auto &[key, value] : request.query) {
            if (!common.contains(key)) {
                own << key;
            }
        }
        QCOMPARE(own, keys);
        QCOMPARE(request.queryValue("feed_id"), QStringLiteral("7"));
        if (withCursors) {
            QCOMPARE(request.queryValue("min_cursor"), QStringLiteral("100"));
            QCOMPARE(request.queryValue("max_cursor"), QStringLiteral("900"));
        }
    }

    // "has_more" goes to exactly one flag, chosen by the kind of load.
    void hasMoreFlags_data()
    {
        // The enum travels as an int, so it needs no meta-type registration for the test table;
        // hasMoreFlags() casts it back.
        QTest::addColumn<int>("loadType");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::newRow("loadUp, more") << int(CommentLoadType::loadUp) << QByteArray(R"({"has_more":true})") << true
                                      << false;
        QTest::newRow("refresh, more") << int(CommentLoadType::refresh) << QByteArray(R"({"has_more":true})") << false
                                       << true;
        QTest::newRow("loadDown, more") << int(CommentLoadType::loadDown) << QByteArray(R"({"has_more":true})") << false
                                        << true;
        QTest::newRow("loadUp, no has_more")
            << int(CommentLoadType::loadUp) << QByteArray(R"({"data":[]})") << false << false;
        // With has_more absent both flags stay false, and an empty object still gives a page.
        QTest::newRow("refresh, no has_more") << int(CommentLoadType::refresh) << QByteArray(R"({})") << false << false;
    }

    void hasMoreFlags()
    {
        QFETCH(int, loadType);
        QFETCH(QByteArray, data);
        QFETCH(bool, up);
        QFETCH(bool, down);
        m_server->route("GET", "/tarvo/comment/feed/comment/list", FakeBackend::Reply::envelope(data));
        const auto page = run(qzGetCommentList(7, CommentLoadType(loadType)));
        QVERIFY(page);
        QCOMPARE(page->hasMoreUp, up);
        QCOMPARE(page->hasMoreDown, down);
    }

    // A status other than 200 carries that status's text; anything else the network text.
    void failureTexts_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        // The first column is the HTTP status, while 700 sits in the JSON body: the transport
        // succeeds and the failure comes from the body alone.
        QTest::newRow("status 700") << 200 << QByteArray(R"({"status":700})")
                                    << QStringLiteral("内容不见啦，先看看其他内容吧~");
        QTest::newRow("status 501") << 200 << QByteArray(R"({"status":501})") << QStringLiteral("用户无权限");
        // A message in the reply is what the user sees for this status.
        QTest::newRow("own message") << 200 << QByteArray(R"({"status":530,"message":"评论含敏感词"})")
                                     << QStringLiteral("评论含敏感词");
        QTest::newRow("http 502") << 502 << QByteArray("bad gateway") << QStringLiteral("网络开小差了，刷新试试～");
        QTest::newRow("not json") << 200 << QByteArray("<html>") << QStringLiteral("网络开小差了，刷新试试～");
    }

    void failureTexts()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        m_server->route("POST", "/tarvo/comment/feed/comment/add", FakeBackend::Reply::json(reply, httpStatus));
        QCOMPARE(failureText(qzPostFeedComment(QStringLiteral("好文"), 7)), text);
        // The same reply is served to a second endpoint, to show that the text doesn't depend on
        // which call failed.
        m_server->route("POST", "/tarvo/like/v1/like", FakeBackend::Reply::json(reply, httpStatus));
        QCOMPARE(failureText(qzPostCommentLike(QStringLiteral("c1"), 1)), text);
    }

    void listWithoutDataFails()
    {
        // Sent as raw JSON with a status but no data member. Despite the 200 this has to fail,
        // unlike the empty object in hasMoreFlags(), which is a payload.
        m_server->route("GET", "/tarvo/comment/feed/comment/list", FakeBackend::Reply::json(R"({"status":200})"));
        QCOMPARE(
            failureText(qzGetCommentList(7, CommentLoadType::refresh)), QStringLiteral("网络开小差了，刷新试试～"));
    }

    void transportFailure()
    {
        // Assigning directly would construct the new redirection before destroying the old one.
        // Resetting first keeps the two from overlapping.
        m_hosts.reset();
        // Points at a loopback port where no server is expected, so the request fails before there
        // is any HTTP status or body to read.
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(QStringLiteral("https://127.0.0.1:1"));
        QCOMPARE(
            failureText(qzPostTopicComment(QStringLiteral("好文"), 42)), QStringLiteral("网络开小差了，刷新试试～"));
    }
};

// Supplies main() and runs the private slots as tests. The generated moc file is included after it
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestCommentNet)
#include "tst_comment_net.moc"
