/*
 * Checks two comment lists, the feed's and the chat room's, against a fake back end. A test routes
 * an answer, calls a view model's coroutine, waits for it through run(), then compares the data,
 * the requests sent and the signals of the row model. The feed view model holds its own rows,
 * whereas the room's view models work on a ChatRoomHolder that belongs to the test and can be
 * shared or outlive them. Small rules such as the jump alignment, the footer and the panel drag
 * are tested as plain functions, without a server.
 */
#include "comment_test_util.h"
#include "common/event_bus/event_bus_util.h"
#include "common/theme/app_screen_media.h"
#include "fake_backend.h"
#include "feature/comment/comment_list_vm.h"
#include "feature/comment/panel_drag.h"
#include "feature/subject/event/chat_room_holder.h"
#include "feature/subject/event/event_comment_list_state.h"
#include "feature/subject/event/subject_event_comment_list_vm.h"
#include "test_support.h"

#include <QAbstractItemModelTester>
#include <QtTest>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

// One comment as the server writes it. The first arg() fills both places marked %1, so id 5 gives
// the content "评论5" and the time 1765600000005; larger ids are newer.
QByteArray feedComment(qint64 id, qint64 uid = 500)
{
    return QStringLiteral(
        R"({"comment_id":%1,"content":"评论%1","create_time":%2,"user":{"user_id":%3,"nickname":"n"}})")
        .arg(id)
        .arg(1765600000000 + id)
        .arg(uid)
        .toUtf8();
}

// A page of the feed list. max_cursor is fixed at 9000, the value feedCursors() asks for later.
// The comments are joined on after the arg() calls, so a percent sign in them could not be taken
// for a marker.
QByteArray feedPage(QList<qint64> ids, bool hasMore, qint64 minCursor, qint64 count, bool creator = false)
{
    QByteArray list;
    for (qint64 id : ids) {
        list += (list.isEmpty() ? "" : ",") + feedComment(id);
    }
    return QStringLiteral(
               R"({"has_more":%1,"max_cursor":9000,"min_cursor":%2,"comment_count":%3,"is_topic_creator":%4,"data":[)")
               .arg(hasMore ? "true" : "false")
               .arg(minCursor)
               .arg(count)
               .arg(creator ? "true" : "false")
               .toUtf8()
        + list + "]}";
}

// A top-level comment: id and commentId are the same. replyCount is the total the server would
// claim, not the number of replies present, and the tests use that difference.
TopicCommentBean topicComment(const QString &id, qint64 replyCount = 0, qint64 uid = 31000)
{
    TopicCommentBean c;
    c.commentId = id;
    c.id = id;
    TopicCommentUser author;
    author.userId = uid;
    c.user = author;
    c.replyCount = replyCount;
    return c;
}

// A reply in the thread of commentId. replyTo is either that comment's id or another reply's, and
// isReplyToReply() is expected to tell the two apart.
TopicCommentBean topicReply(const QString &commentId, const QString &id, const QString &replyTo)
{
    TopicCommentBean r;
    r.commentId = commentId;
    r.id = id;
    r.replyToId = replyTo;
    r.parentCommentId = commentId;
    TopicCommentUser author;
    author.userId = 2;
    r.user = author;
    TopicCommentUser to;
    to.userId = 1;
    r.replyToUser = to;
    return r;
}

// A page of replies; the number 3 becomes the id "r3". hasMore is false on each page, so it is the
// cursor that says whether another page follows.
QByteArray replyPage(const QString &commentId, QList<int> ids, const QString &cursor)
{
    QByteArray list;
    for (int id : ids) {
        list += QStringLiteral(
            R"(%1{"commentId":"%2","id":"r%3","content":"回复","user":{"userId":1},"replyToId":"%2"})")
                    .arg(list.isEmpty() ? "" : ",", commentId)
                    .arg(id)
                    .toUtf8();
    }
    return QStringLiteral(R"({"cursor":"%1","hasMore":false,"commentList":[],"replyList":[)").arg(cursor).toUtf8()
        + list + "]}";
}

// A comment without an entry gives an empty list, so this also serves to check that replies are
// gone.
QStringList shownReplyIds(ChatRoomHolder &holder, const QString &commentId)
{
    QStringList ids;
    for (const TopicCommentBean &r : holder.value().replies.value(commentId)) {
        ids << r.id;
    }
    return ids;
}

} // namespace

// The feed comment list's view model, the chat room's view model and page state, and the
// positioned list's rules, against the loopback back end.
class TestCommentLists : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Points the app at the server's address; it is released before the server it refers to.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

    static constexpr auto kFeedList = "/tarvo/comment/feed/comment/list";
    static constexpr auto kReplyList = "/tarvo/aggr/topic/comment/reply/v1/list";
    static constexpr auto kTopicList = "/tarvo/aggr/topic/comment/v1/list";

    // Runs the event loop until the task is done, for at most 8 seconds. A QCoro task starts
    // running when it is called, so a test can also hold one unfinished and pass it here later.
    void run(QCoro::Task<void> task) { QVERIFY(TestSupport::awaitVoid(std::move(task), 8000)); }
    QList<FakeBackend::Received> sent(const char *path) const
    {
        return m_server->requestsTo(QString::fromLatin1(path));
    }

private Q_SLOTS:
    // Starts logged out; a test that needs a user logs in itself.
    void init()
    {
        CommentTest::logOut();
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
    }

    // The hosts go first, as they refer to the server deleted next.
    void cleanup()
    {
        m_hosts.reset();
        delete m_server;
    }

    // The first page sends no cursor; each older page sends the previous page's "min_cursor"; a
    // held newer cursor makes a refresh ask for "max_cursor" and put that page on top.
    void feedCursors()
    {
        // The cursor in the request picks the page: none gives comments 8 and 7, min_cursor 700
        // gives 3, max_cursor 9000 gives 9. A wrong cursor would therefore show as wrong rows.
        m_server->route(QStringLiteral("GET"), QString::fromLatin1(kFeedList), [](const FakeBackend::Received &r) {
            if (r.queryValue(QStringLiteral("max_cursor")) == QLatin1String("9000")) {
                return FakeBackend::Reply::envelope(feedPage({ 9 }, false, 0, 4));
            }
            if (r.queryValue(QStringLiteral("min_cursor")) == QLatin1String("700")) {
                return FakeBackend::Reply::envelope(feedPage({ 3 }, false, 600, 3));
            }
            return FakeBackend::Reply::envelope(feedPage({ 8, 7 }, true, 700, 3));
        });
        CommentListVM vm(42);
        // The rows are told of each page where it goes, never reset; a change redraws its row.
        QAbstractItemModelTester tester(vm.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(vm.rows(), &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(vm.rows(), &QAbstractItemModel::modelReset);
        QSignalSpy redrawn(vm.rows(), &QAbstractItemModel::dataChanged);
        run(vm.refresh());
        QCOMPARE(vm.count(), 2);
        QCOMPARE(vm.rows()->rowCount(), 2);
        QCOMPARE(vm.minCursor, std::optional<qint64>(700));
        // The page did carry max_cursor 9000, but a first load is expected not to keep it.
        QVERIFY(!vm.maxCursor);
        QVERIFY(!vm.noMore);
        const auto first = sent(kFeedList);
        QCOMPARE(first.size(), 1);
        QCOMPARE(first[0].queryValue(QStringLiteral("feed_id")), QStringLiteral("42"));
        QVERIFY(first[0].queryValue(QStringLiteral("min_cursor")).isEmpty());
        QVERIFY(first[0].queryValue(QStringLiteral("max_cursor")).isEmpty());

        run(vm.loadMore());
        QCOMPARE(vm.count(), 3);
        // Argument 1 of rowsInserted is the first new row: 2, just after the two rows already
        // there.
        QCOMPARE(inserted.last().at(1).toInt(), 2);
        QCOMPARE(vm.section.values.back().commentId.get(), 3);
        // The page carried min_cursor 600 but said there was no more, so the cursor is dropped.
        QVERIFY(!vm.minCursor);
        QVERIFY(vm.noMore);
        QCOMPARE(vm.title(), QStringLiteral("全部评论 3"));
        // No older cursor left: no request, the footer keeps its end text.
        run(vm.loadMore());
        QCOMPARE(sent(kFeedList).size(), 2);

        // Set by hand, as the loads above leave it empty. It turns the next refresh from a first
        // load into a request for newer comments.
        vm.maxCursor = 9000;
        run(vm.refresh());
        QCOMPARE(vm.count(), 4);
        // First and last new row are both 0: a single comment on top, with the older rows kept.
        QCOMPARE(inserted.last().at(1).toInt(), 0);
        QCOMPARE(inserted.last().at(2).toInt(), 0);
        QCOMPARE(vm.section.values.front().commentId.get(), 9);
        QVERIFY(!vm.maxCursor);
        QCOMPARE(vm.commentCount, 4);
        QCOMPARE(resets.count(), 0);

        // Forgets the signals of the loads above, so that the count is that of expand() alone.
        redrawn.clear();
        // The order is now 9, 8, 7, 3, so index 2 is comment 7.
        vm.expand(2);
        QCOMPARE(redrawn.count(), 1);
        QCOMPARE(redrawn.first().at(0).value<QModelIndex>().row(), 2);
        QVERIFY(vm.rows()
                    ->data(vm.rows()->index(2), vm.rows()->roleNames().key("comment"))
                    .value<CommentBean>()
                    .isExpanded);
        QCOMPARE(vm.rows()->data(vm.rows()->index(2), vm.rows()->roleNames().key("commentId")).toString(),
            QStringLiteral("7"));
    }

    // A first page with nothing, one that fails, and the empty view each one shows.
    void feedFirstPage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<int>("blank");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("noMore");
        QTest::addColumn<QString>("toast");
        QTest::newRow("empty") << 200 << QByteArray(R"({"has_more":false,"comment_count":0})")
                               << int(BlankPageStatus::noDataError) << "全部评论" << true << "";
        // A failure also ends paging and shows the network view instead of the empty one.
        QTest::newRow("failed") << 500 << QByteArray() << int(BlankPageStatus::noNetworkError) << "全部评论" << true
                                << "用户信息更新失败";
        // With a row present the blank status still reads noDataError, the same as for an empty
        // page.
        QTest::newRow("one page") << 200 << feedPage({ 5 }, false, 5, 1) << int(BlankPageStatus::noDataError)
                                  << "全部评论 1" << true << "";
    }
    // One refresh on a new view model. Whatever the outcome, both busy flags must be off
    // afterwards, or a later load could be held back.
    void feedFirstPage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, page);
        m_server->route(QStringLiteral("GET"), QString::fromLatin1(kFeedList),
            FakeBackend::Reply::envelope(page, status, status == 200 ? QString() : QStringLiteral("服务器开小差")));
        CommentTest::ToastLog toasts;
        QObject context;
        CommentListVM vm(1);
        // Set before the refresh, since a failed one shows its toast.
        vm.setContext(&context);
        run(vm.refresh());
        QFETCH(int, blank);
        QCOMPARE(int(vm.blankStatus), blank);
        QTEST(vm.title(), "title");
        QTEST(vm.noMore, "noMore");
        QFETCH(QString, toast);
        if (!toast.isEmpty()) {
            // The failed row's server message differs from this text, so the toast is not the
            // message from the answer.
            QTRY_VERIFY(toasts.texts.contains(toast));
        }
        QVERIFY(!vm.isRefreshing && !vm.isLoading);
        // Loading more is enabled by having rows, not by the success of the request.
        QCOMPARE(vm.loadEnabled(), vm.count() > 0);
    }

    // Who may delete: the author or the topic's creator; a logged-out user nobody.
    void feedDeleteRules_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<qint64>("author");
        QTest::addColumn<bool>("creator");
        QTest::addColumn<bool>("allowed");
        // Both grounds for deleting are given here, the user's own id and the creator flag, so
        // being logged out is the sole reason for the refusal.
        QTest::newRow("logged out") << false << qint64(7) << true << false;
        QTest::newRow("author") << true << qint64(7) << false << true;
        QTest::newRow("topic creator") << true << qint64(8) << true << true;
        QTest::newRow("somebody else") << true << qint64(8) << false << false;
    }
    // Puts the comment straight into the section, so no server answer is needed.
    void feedDeleteRules()
    {
        QFETCH(bool, loggedIn);
        QFETCH(qint64, author);
        QFETCH(bool, creator);
        if (loggedIn) {
            CommentTest::logIn();
        }
        CommentListVM vm(1);
        CommentBean c;
        c.commentId = 3;
        CommentUser user;
        user.userId = author;
        c.user = user;
        vm.section.values.push_back(c);
        vm.isTopicCreator = creator;
        QTEST(vm.canDelete(0), "allowed");
        // One past the last row is refused, not read.
        QVERIFY(!vm.canDelete(1));
    }

    // Deleting: success removes every row of that id, lowers the count and tells the cards;
    // failure keeps the row and its count and clears the highlight; a second delete while one
    // runs is ignored.
    void feedRemove()
    {
        // Counts the requests and switches the answer, so one route serves the failing and the
        // successful part.
        int calls = 0;
        bool fail = false;
        m_server->route(QStringLiteral("POST"), QStringLiteral("/tarvo/comment/feed/comment/delete"),
            [&](const FakeBackend::Received &) {
                ++calls;
                auto reply = fail ? FakeBackend::Reply::envelope({}, 500, QStringLiteral("删除失败"))
                                  : FakeBackend::Reply::envelope({}, 200);
                // Keeps a deletion running long enough for the next one to meet it.
                reply.delayMs = 100;
                return reply;
            });
        QList<CommentFeedEvent> events;
        QObject listener;
        EventBusUtil::listen<CommentFeedEvent>(&listener, [&](const CommentFeedEvent &e) { events << e; });
        CommentListVM vm(11);
        vm.commentCount = 2;
        for (qint64 id : { 1, 2 }) {
            CommentBean c;
            c.commentId = id;
            // Comment 1 starts highlighted, so that the failed deletion has a highlight to clear.
            c.isSelected = id == 1;
            vm.section.values.push_back(c);
        }
        fail = true;
        run(vm.remove(vm.section.values[0]));
        QCOMPARE(vm.count(), 2);
        QCOMPARE(vm.commentCount, 2);
        QVERIFY(!vm.section.values[0].isSelected);

        fail = false;
        // The task starts here and is waited for two lines down. Meanwhile the deletion of comment
        // 2 has to end without a request.
        auto first = vm.remove(vm.section.values[0]);
        run(vm.remove(vm.section.values[1]));
        run(std::move(first));
        // One failed and one successful request; the ignored deletion would have made it three.
        QCOMPARE(calls, 2);
        QCOMPARE(vm.count(), 1);
        QCOMPARE(vm.section.values[0].commentId.get(), 2);
        QCOMPARE(vm.commentCount, 1);
        // A single event in total, so the failed deletion announced nothing.
        QTRY_COMPARE(events.size(), 1);
        QCOMPARE(events[0].feedId, 11);
        QVERIFY(events[0].type == PostFeedCommentType::delete_);
    }

    // A comment posted into an empty sheet shows on top and the title counts it.
    void feedPostIntoEmpty()
    {
        // comment() receives a finished comment and needs no server. Besides the row and the title
        // it turns on loading more, which an empty list keeps off.
        CommentListVM vm(1);
        CommentBean c;
        c.commentId = 77;
        vm.comment(c);
        QCOMPARE(vm.count(), 1);
        QCOMPARE(vm.title(), QStringLiteral("全部评论 1"));
        QVERIFY(vm.loadEnabled());
    }

    // Replies page in fives: 5, then all 7; collapsing hides them and starts over at the first
    // page; a page repeating a shown reply adds it once, the first one keeping its place.
    void repliesExpandCollapseDedupe()
    {
        // The first page ends with cursor "5", and only a request carrying that cursor gets r6 and
        // r7. The second page's empty cursor ends the paging.
        m_server->route(QStringLiteral("GET"), QString::fromLatin1(kReplyList), [](const FakeBackend::Received &r) {
            if (r.queryValue(QStringLiteral("cursor")) == QLatin1String("5")) {
                return FakeBackend::Reply::envelope(replyPage(QStringLiteral("c1"), { 6, 7 }, QString()));
            }
            return FakeBackend::Reply::envelope(
                replyPage(QStringLiteral("c1"), { 1, 2, 3, 4, 5 }, QStringLiteral("5")));
        });
        // The room belongs to the test; the view model gets a pointer to it.
        ChatRoomHolder holder(ChatRoomData {});
        holder.value().comments = { topicComment(QStringLiteral("c1"), 7) };
        int notified = 0;
        connect(&holder, &ChatRoomHolder::changed, this, [&] { ++notified; });
        SubjectEventCommentListVM vm(&holder, QStringLiteral("42"));
        // A copy made before any reply is shown. Later checks pass this same old copy, so the
        // remaining count has to come from the replies in the room: 7 at first, then 7 - 5 = 2.
        const TopicCommentBean c1 = holder.value().comments[0];
        QCOMPARE(vm.getRestReplyCount(c1), 7);
        // Replies shown and hidden reach the list as rows inserted and removed after their
        // comment; the expand row redraws; nothing resets.
        QAbstractItemModelTester tester(vm.listRows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(vm.listRows(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(vm.listRows(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(vm.listRows(), &QAbstractItemModel::modelReset);
        QCOMPARE(vm.listRows()->rowCount(), 3); // the comment, its expand row, the footer

        // Five replies go in as rows 1 to 5, between the comment and its expand row: 3 rows become
        // 8, and the expand row moves to 6.
        run(vm.expandMoreReply(QStringLiteral("c1"), 0));
        QCOMPARE(vm.listRows()->rowCount(), 8);
        QCOMPARE(inserted.last().at(1).toInt(), 1);
        QCOMPARE(inserted.last().at(2).toInt(), 5);
        const QHash<int, QByteArray> roles = vm.listRows()->roleNames();
        QCOMPARE(vm.listRows()->data(vm.listRows()->index(6), roles.key("rest")).toInt(), 2);
        QCOMPARE(
            vm.listRows()->data(vm.listRows()->index(1), roles.key("rowType")).toInt(), int(ChatRoomRowType::Reply));
        QCOMPARE(shownReplyIds(holder, QStringLiteral("c1")), QStringList({ "r1", "r2", "r3", "r4", "r5" }));
        QVERIFY(vm.canExpand(c1));
        QCOMPARE(vm.getRestReplyCount(c1), 2);
        // The answer has no parentCommentId, so it must have been filled in from the comment that
        // was expanded.
        QCOMPARE(holder.value().replies.value(QStringLiteral("c1"))[0].parentCommentId, QStringLiteral("c1"));
        QVERIFY(!holder.value().comments[0].isLoadingReplies);

        run(vm.expandMoreReply(QStringLiteral("c1"), 0));
        QCOMPARE(shownReplyIds(holder, QStringLiteral("c1")).size(), 7);
        // All 7 of 7 are shown, so there is nothing left to expand.
        QVERIFY(!vm.canExpand(c1));
        QCOMPARE(sent(kReplyList).last().queryValue(QStringLiteral("cursor")), QStringLiteral("5"));
        QCOMPARE(sent(kReplyList).last().queryValue(QStringLiteral("limit")), QStringLiteral("5"));

        // Hides both pages in one step, rows 1 to 7, and leaves the comment, its expand row and
        // the footer.
        vm.shrinkMoreReply(QStringLiteral("c1"));
        QVERIFY(shownReplyIds(holder, QStringLiteral("c1")).isEmpty());
        QCOMPARE(removed.last().at(1).toInt(), 1);
        QCOMPARE(removed.last().at(2).toInt(), 7);
        QCOMPARE(vm.listRows()->rowCount(), 3);
        QCOMPARE(resets.count(), 0);
        // With the cursor forgotten, the next expansion begins at the first page again.
        QCOMPARE(holder.value().replyCursors.value(QStringLiteral("c1")), QString());

        // The user's own reply, then the first page again, which repeats it.
        vm.insertReply(topicReply(QStringLiteral("c1"), QStringLiteral("r3"), QStringLiteral("c1")));
        // The total rises from 7 to 8 with the user's own reply, and one of them is shown, which
        // leaves 7.
        QCOMPARE(holder.value().comments[0].replyCount, 8);
        QCOMPARE(vm.getRestReplyCount(holder.value().comments[0]), 7);
        run(vm.expandMoreReply(QStringLiteral("c1"), 0));
        QCOMPARE(sent(kReplyList).last().queryValue(QStringLiteral("cursor")), QString());
        // The page brings r1 to r5. r3 is already there and stays in front, and the other four
        // follow in their order.
        QCOMPARE(shownReplyIds(holder, QStringLiteral("c1")), QStringList({ "r3", "r1", "r2", "r4", "r5" }));
        // A lower bound: an action may announce more than one change.
        QVERIFY(notified >= 4);
    }

    // The flattened rows: the vote's two rows, each comment with its shown replies and, when it has
    // replies, its expand row, then the footer; and where a comment and a reply stand in them.
    void rowPositions_data()
    {
        QTest::addColumn<bool>("vote");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("thirdCommentRow");
        // Comment a takes rows 0 to 3: itself, two replies and its expand row. b is row 4 and the
        // third comment row 5.
        QTest::newRow("without vote") << false << "C R R E C C F" << 5;
        // The vote's two rows come first and push the rest down by two, from 5 to 7.
        QTest::newRow("with vote") << true << "V D C R R E C C F" << 7;
    }
    // Compares two kinds of position: those that count from the first comment and ignore the vote,
    // and those that are rows of the list and include it.
    void rowPositions()
    {
        QFETCH(bool, vote);
        ChatRoomData room;
        if (vote) {
            room.vote = VoteBean {};
        }
        // Comment a claims 4 replies while 2 are inserted below, so 2 remain. b and c have none
        // and get no expand row.
        room.comments = { topicComment(QStringLiteral("a"), 4), topicComment(QStringLiteral("b"), 0),
            topicComment(QStringLiteral("c"), 0) };
        room.replies.insert(QStringLiteral("a"),
            { topicReply(QStringLiteral("a"), QStringLiteral("ra1"), QStringLiteral("a")),
                topicReply(QStringLiteral("a"), QStringLiteral("ra2"), QStringLiteral("ra1")) });
        ChatRoomHolder holder(std::move(room));
        SubjectEventCommentListVM vm(&holder, QStringLiteral("1"));
        // Indexed by the numeric value of the row type, so the letters must stand in the order of
        // the enum's values.
        const char *letters = "VDCREF";
        QStringList layout;
        for (const ChatRoomRow &row : vm.rows()) {
            layout << QString(QLatin1Char(letters[int(row.type)]));
        }
        QTEST(layout.join(QLatin1Char(' ')), "layout");
        const auto &comments = holder.value().comments;
        // The example: 2 shown replies and an expand row before, then a comment without replies.
        QCOMPARE(vm.getRealCommentPositionInList(comments[2]), 5);
        QTEST(vm.commentRow(2), "thirdCommentRow");
        // A comment that is not in the room gives 5 here, the same as the last comment, and not a
        // negative number.
        QCOMPARE(vm.getRealCommentPositionInList(topicComment(QStringLiteral("gone"))), 5);
        const TopicCommentBean second = holder.value().replies.value(QStringLiteral("a"))[1];
        // Counted from 1: the second reply gives 2, and 0 is left to mean that the reply was not
        // found.
        QCOMPARE(vm.getRealReplyPositionInComment(second), 2);
        QCOMPARE(vm.getRealReplyPositionInComment(topicReply(QStringLiteral("b"), QStringLiteral("x"), "b")), 0);
        // ra2 answers ra1, another reply; ra1 answers the comment a.
        QVERIFY(SubjectEventCommentListVM::isReplyToReply(second));
        QVERIFY(!SubjectEventCommentListVM::isReplyToReply(holder.value().replies.value(QStringLiteral("a"))[0]));
        // Three comments and the two replies present; the 4 that comment a claims does not enter.
        QCOMPARE(vm.getTotalCommentAndReplyCount(), 5);
        // The row just after a new reply: P + R + 1, or + 3 with the vote.
        QCOMPARE(vm.replyJumpTarget(second), vote ? 5 : 3);
        // The row after the two replies is the expand row, which tells the remaining 4 - 2 = 2.
        QCOMPARE(vm.rowRestReplyCount(vote ? 5 : 3), 2);
    }

    // After a posted reply the list goes to the row just below it: at the top when most rows
    // are on screen, in the middle otherwise.
    void replyJumpAlignmentRule_data()
    {
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("total");
        QTest::addColumn<double>("alignment");
        QTest::newRow("all visible") << 10 << 10 << 0.0;
        // The bound belongs to the upper side: 8 of 10 still aligns at the top, 7 of 10 goes to
        // the middle.
        QTest::newRow("exactly 0.8") << 8 << 10 << 0.0;
        QTest::newRow("below 0.8") << 7 << 10 << 0.5;
        // Before the first layout both numbers are 0; the rule must answer 0.0 here and not the
        // result of 0 / 0.
        QTest::newRow("nothing yet") << 0 << 0 << 0.0;
    }
    void replyJumpAlignmentRule()
    {
        QFETCH(int, visible);
        QFETCH(int, total);
        QTEST(replyJumpAlignment(visible, total), "alignment");
    }

    // The end-of-list line: kept while the room is empty; shown when the rows do not all fit;
    // with all rows on screen only when they reach 95% of the viewport.
    void footerRule_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<double>>("edges");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("shown");
        // With count 0 the current value comes back as it is, whatever the edges say.
        QTest::newRow("empty room keeps it") << false << 0 << QList<double> { 0.1, 0.2 } << 2 << false;
        // Two edges for ten rows: not everything is on screen, so the line is shown.
        QTest::newRow("rows do not fit") << false << 9 << QList<double> { 0.5, 1.2 } << 10 << true;
        // While the line is shown it has an edge of its own, here 1.02, so the edge before it is
        // the one judged: 0.96 reaches 0.95.
        QTest::newRow("shown, last row at 0.96") << true << 2 << QList<double> { 0.5, 0.96, 1.02 } << 3 << true;
        QTest::newRow("shown, last row at 0.6") << true << 2 << QList<double> { 0.3, 0.6, 0.66 } << 3 << false;
        // While the line is hidden the last edge belongs to a real row and is judged itself;
        // exactly 0.95 is enough.
        QTest::newRow("hidden, rows reach 0.95") << false << 2 << QList<double> { 0.5, 0.95 } << 3 << true;
        QTest::newRow("hidden, rows short") << false << 2 << QList<double> { 0.5, 0.7 } << 3 << false;
    }
    // Passes the edges on as a std::vector, which the function takes, since the data column holds
    // a QList.
    void footerRule()
    {
        QFETCH(bool, current);
        QFETCH(int, count);
        QFETCH(QList<double>, edges);
        QFETCH(int, rows);
        QTEST(adjustFooterValue(current, count, std::vector<double>(edges.begin(), edges.end()), rows), "shown");
    }

    // Paging the room: a missing cursor ends it without a request; a page is appended and
    // marks a logged-out user's likes (comments only).
    void roomLoadMore()
    {
        m_server->route(QStringLiteral("GET"), QString::fromLatin1(kTopicList),
            FakeBackend::Reply::envelope(
                R"({"cursor":"","hasMore":false,"commentList":[{"commentId":"n1","id":"n1","user":{"userId":2}}]})"));
        // The likes are kept in static state and not in the room, so the test takes this one back
        // at its end.
        AppScreenMedia::addLike(QStringLiteral("n1"));
        ChatRoomHolder holder(ChatRoomData {});
        holder.value().comments = { topicComment(QStringLiteral("a")) };
        // hasMore is true but no cursor is set. loadMore() has to settle this by clearing the
        // flag, not by asking for the first page again.
        holder.value().hasMore = true;
        SubjectEventCommentListVM vm(&holder, QStringLiteral("1"));
        run(vm.loadMore());
        QVERIFY(!holder.value().hasMore);
        QCOMPARE(sent(kTopicList).size(), 0);

        holder.value().hasMore = true;
        holder.value().cursor = QStringLiteral("cm_1");
        run(vm.loadMore());
        QCOMPARE(sent(kTopicList).size(), 1);
        QCOMPARE(sent(kTopicList)[0].queryValue(QStringLiteral("cursor")), QStringLiteral("cm_1"));
        QCOMPARE(holder.value().comments.size(), size_t(2));
        // The answer says nothing of a like; the mark comes from the like added above.
        QVERIFY(holder.value().comments[1].liked);
        QVERIFY(!holder.value().hasMore);
        AppScreenMedia::removeLike(QStringLiteral("n1"));
    }

    // Deleting in the room: one at a time; a failed reply deletion changes nothing.
    void roomDelete()
    {
        // Starts with a failing answer; the route reads the flag at each request, so changing it
        // later is enough.
        bool fail = true;
        int calls = 0;
        m_server->route(QStringLiteral("POST"), QStringLiteral("/tarvo/topic/comment/reply/v1/delete"),
            [&](const FakeBackend::Received &) {
                ++calls;
                auto reply = fail ? FakeBackend::Reply::envelope({}, 500, QStringLiteral("删除失败"))
                                  : FakeBackend::Reply::envelope({}, 200);
                reply.delayMs = 100;
                return reply;
            });
        ChatRoomHolder holder(ChatRoomData {});
        holder.value().comments = { topicComment(QStringLiteral("a"), 1) };
        const TopicCommentBean reply = topicReply(QStringLiteral("a"), QStringLiteral("r1"), QStringLiteral("a"));
        holder.value().replies.insert(QStringLiteral("a"), { reply });
        CommentTest::ToastLog toasts;
        QObject context;
        SubjectEventCommentListVM vm(&holder, QStringLiteral("1"));
        vm.setContext(&context);
        // Neither the shown reply nor the comment's count may change before the server has agreed.
        run(vm.deleteReply(reply));
        QCOMPARE(shownReplyIds(holder, QStringLiteral("a")).size(), 1);
        QCOMPARE(holder.value().comments[0].replyCount, 1);
        QTRY_VERIFY(toasts.texts.contains(QStringLiteral("用户信息更新失败")));

        fail = false;
        auto first = vm.deleteReply(reply);
        // Tried while a reply deletion runs: one guard covers both kinds, so the comment survives
        // and no further request is counted.
        run(vm.deleteComment(holder.value().comments[0]));
        run(std::move(first));
        QCOMPARE(calls, 2);
        QVERIFY(shownReplyIds(holder, QStringLiteral("a")).isEmpty());
        QCOMPARE(holder.value().comments[0].replyCount, 0);
        QCOMPARE(holder.value().comments.size(), size_t(1));
    }

    // A deleted comment or reply leaves the room once and is announced on it: another panel on the
    // same room drops its rows too. A failed deletion announces nothing.
    void roomDeleteAnnounced_data()
    {
        QTest::addColumn<bool>("reply");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("rowsAfter");
        // Before: the comment, its reply, its expand row, the footer.
        QTest::newRow("reply") << true << "/tarvo/topic/comment/reply/v1/delete" << 2;
        // The replies and the expand row go with the comment, which leaves the footer.
        QTest::newRow("comment") << false << "/tarvo/topic/comment/v1/delete" << 1;
    }
    // Two view models share one room. The deletion goes through the first, and the second is
    // expected to follow by the room's signal alone.
    void roomDeleteAnnounced()
    {
        QFETCH(bool, reply);
        QFETCH(QString, path);
        QFETCH(int, rowsAfter);
        bool fail = true;
        m_server->route(QStringLiteral("POST"), path, [&](const FakeBackend::Received &) {
            return fail ? FakeBackend::Reply::envelope({}, 500, QStringLiteral("删除失败"))
                        : FakeBackend::Reply::envelope({}, 200);
        });
        ChatRoomHolder holder(ChatRoomData {});
        holder.value().comments = { topicComment(QStringLiteral("a"), 1) };
        const TopicCommentBean shownReply = topicReply(QStringLiteral("a"), QStringLiteral("r1"), QStringLiteral("a"));
        holder.value().replies.insert(QStringLiteral("a"), { shownReply });
        QSignalSpy announced(&holder, &ChatRoomHolder::changed);
        QObject context;
        SubjectEventCommentListVM vm(&holder, QStringLiteral("1"));
        vm.setContext(&context);
        SubjectEventCommentListVM other(&holder, QStringLiteral("1"));
        QAbstractItemModelTester tester(other.listRows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(other.listRows()->rowCount(), 4);
        // Reads the comment at the time of the call, so the second call deletes what the room
        // holds then.
        auto remove = [&] { return reply ? vm.deleteReply(shownReply) : vm.deleteComment(holder.value().comments[0]); };

        run(remove());
        // The failed deletion must leave the second panel's four rows alone, too.
        QCOMPARE(announced.count(), 0);
        QCOMPARE(other.listRows()->rowCount(), 4);

        fail = false;
        run(remove());
        // Exactly one announcement, although a reply deletion changes both the reply list and the
        // count.
        QCOMPARE(announced.count(), 1);
        QCOMPARE(other.listRows()->rowCount(), rowsAfter);
        if (reply) {
            QVERIFY(shownReplyIds(holder, QStringLiteral("a")).isEmpty());
            QCOMPARE(holder.value().comments[0].replyCount, 0);
        } else {
            QVERIFY(holder.value().comments.empty());
        }
    }

    // An answer that comes after the panel has gone still changes the room, rebuilds nothing and
    // touches nothing freed: neither the gone view model nor, when it has gone too, the room.
    void lateAnswerAfterDisposal()
    {
        auto delayed = [](QByteArray body) {
            auto reply = FakeBackend::Reply::envelope(body);
            reply.delayMs = 300;
            return reply;
        };
        m_server->route(QStringLiteral("GET"), QString::fromLatin1(kTopicList),
            delayed(
                R"({"cursor":"","hasMore":false,"commentList":[{"commentId":"n1","id":"n1","user":{"userId":2}}]})"));
        m_server->route(
            QStringLiteral("GET"), QString::fromLatin1(kReplyList), delayed(replyPage(QStringLiteral("a"), { 1 }, "")));

        // Held by a pointer so that the second part can destroy the room while a request is still
        // running.
        auto holder = std::make_unique<ChatRoomHolder>(ChatRoomData {});
        holder->value().comments = { topicComment(QStringLiteral("a"), 1) };
        holder->value().hasMore = true;
        holder->value().cursor = QStringLiteral("cm_1");
        int notified = 0;
        connect(holder.get(), &ChatRoomHolder::changed, this, [&] { ++notified; });

        auto *vm = new SubjectEventCommentListVM(holder.get(), QStringLiteral("1"));
        int rebuilds = 0;
        connect(vm, &SubjectEventCommentListVM::rebuilt, this, [&] { ++rebuilds; });
        // The returned tasks are dropped here; a QCoro task goes on without its handle, so both
        // requests outlive the panel.
        vm->loadMore();
        vm->expandMoreReply(QStringLiteral("a"), 0);
        vm->dispose();
        // Taken after dispose(), so that a rebuild during disposal itself would not count against
        // the check below.
        const int rebuildsAtDisposal = rebuilds;
        delete vm;
        QTRY_COMPARE(holder->value().comments.size(), size_t(2));
        QTRY_COMPARE(shownReplyIds(*holder, QStringLiteral("a")), QStringList({ "r1" }));
        // The flag lives in the room, so it has to be cleared even with the view model gone, or
        // the comment would seem to load forever.
        QVERIFY(!holder->value().comments[0].isLoadingReplies);
        // At least one notice for each of the two answers.
        QVERIFY(notified >= 2);
        QCOMPARE(rebuilds, rebuildsAtDisposal);

        // Now the room goes before the answer.
        auto *second = new SubjectEventCommentListVM(holder.get(), QStringLiteral("1"));
        // The answer above ended the paging, so a cursor and the flag are needed again for a
        // request to go out.
        holder->value().hasMore = true;
        holder->value().cursor = QStringLiteral("cm_2");
        const int before = int(sent(kTopicList).size());
        second->loadMore();
        second->dispose();
        // This time the room goes and the view model stays, so the late answer finds its owner but
        // not its data.
        holder.reset();
        QTRY_COMPARE(int(sent(kTopicList).size()), before + 1);
        // Let the answer arrive and be dropped.
        QTest::qWait(600);
        // The busy flag has to be cleared even though the room it loaded for is gone.
        QVERIFY(!second->isLoadingMore);
        delete second;
    }

    // The panel follows the finger only once the list is at its top, or while it is already
    // pulled; it never goes above its place. Beyond the threshold a release closes it.
    void panelDrag_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("delta");
        QTest::addColumn<bool>("atTop");
        QTest::addColumn<double>("expected"); // -1: the list takes the step
        QTest::newRow("down at top") << 0.0 << 12.0 << true << 12.0;
        QTest::newRow("down, list scrolled") << 0.0 << 12.0 << false << -1.0;
        // A panel in its place has nowhere to go upwards, so the list gets the step although it is
        // at its top.
        QTest::newRow("up at rest") << 0.0 << -12.0 << true << -1.0;
        QTest::newRow("up while pulled") << 30.0 << -12.0 << true << 18.0;
        // 5 - 12 would be -7; the result stops at 0.
        QTest::newRow("never above rest") << 5.0 << -12.0 << true << 0.0;
    }
    void panelDrag()
    {
        QFETCH(double, offset);
        QFETCH(double, delta);
        QFETCH(bool, atTop);
        QFETCH(double, expected);
        const auto next = PanelDrag::step(offset, delta, atTop);
        // -1 can stand for "no step" because a real offset is not below 0.
        QCOMPARE(next.value_or(-1), expected);
        // The threshold itself does not close the panel; it takes more than 200.
        QVERIFY(!PanelDrag::closesOnRelease(200, 200));
        QVERIFY(PanelDrag::closesOnRelease(201, 200));
    }
};

// Supplies main(); the .moc include has to follow the class, as its Q_OBJECT is in this .cpp.
QTEST_MAIN(TestCommentLists)
#include "tst_comment_lists.moc"
