/*
 * Drives the comment input sheet's state object against a fake back end. A test types through
 * textEdited(), posts through comment(), then checks the state, the requests the server recorded,
 * the drafts in CommentUtil, the toasts and the bus events. The drafts live in a shared
 * CommentUtil, outside the state object, so a sheet deleted and built again finds its text there.
 * Posts end in the event loop, so their results are checked after a wait or a short spin. init()
 * and cleanup() give each test and each data row its own server, listener and empty drafts.
 */
#include "comment_test_util.h"
#include "common/event_bus/event_bus_util.h"
#include "common/platform/host_platform.h"
#include "common/utils/time_util.h"
#include "fake_backend.h"
#include "feature/comment/comment_half_screen_bottom_state.h"
#include "feature/comment/comment_text_limit.h"
#include "feature/comment/comment_util.h"
#include "test_support.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

// The input sheet's state: drafts, the 300-character limit, the send and what follows it.
class TestCommentInput : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Built from the server's base URL, so it is made after the server has started and dropped
    // before the server is deleted.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    // The context object of the three bus subscriptions made in init(); cleanup() deletes it
    // before anything else.
    QObject *m_listener = nullptr;
    // Filled by the listeners in init() and emptied there too, so the counts a test compares are
    // its own.
    QList<CommentFeedEvent> m_feedEvents;
    int m_topicEvents = 0;
    // Kept as full events, not as a count, because the tests read the text, the type and the
    // presence of an id.
    QList<CommentDraftEvent> m_draftEvents;

    // The default id 7 is also the id under which the tests read the feed draft. The logged-in
    // user's id happens to be 7 as well; the two have nothing to do with each other.
    static CommentInputArgs feedArgs(qint64 feedId = 7)
    {
        CommentInputArgs args;
        args.type = CommentType::feed;
        args.feedId = feedId;
        return args;
    }

    // The thing being answered. With isReply false it is the comment c1 itself; with true it is
    // the reply r5 below c1. This decides the reply draft's key, c1 or r5, and the replyToId that
    // is sent.
    static std::shared_ptr<TopicCommentBean> target(bool isReply)
    {
        auto bean = std::make_shared<TopicCommentBean>();
        bean->commentId = QStringLiteral("c1");
        if (isReply) {
            bean->id = QStringLiteral("r5");
            bean->replyToId = QStringLiteral("c1");
            bean->parentCommentId = QStringLiteral("c1");
        }
        // The reply hint and the posted reply's replyToUser are both expected to show this author.
        TopicCommentUser author;
        author.userId = 99;
        author.nickname = QStringLiteral("阿木");
        bean->user = author;
        return bean;
    }

    // Runs the event loop until the post has ended, for at most 8 seconds, then 30 ms more so that
    // what the end of the post queued can arrive. A timeout marks the test as failed but returns
    // from this helper only, not from the calling test.
    void waitPosted(CommentHalfScreenBottomState &state)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!state.isPosting(), 8000);
        TestSupport::spin(30);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so state from
    // one row cannot carry over to the next through the members.
    void init()
    {
        CommentTest::logIn();
        // The drafts sit in a shared object that outlives a test. Without this, a draft for feed 7
        // left by one test would appear as typed text in the next.
        CommentUtil::get().clearForTest();
        CommentHalfScreenBottomState::setDelaysForTest(0, 0);
        // A fixed clock lets successPerType() compare a posted comment's createTime exactly.
        TimeUtil::setDeviceClockForTest([] { return qint64(1700000000000); });
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        m_feedEvents.clear();
        m_topicEvents = 0;
        m_draftEvents.clear();
        m_listener = new QObject;
        // The listeners are in place before a test builds its sheet, so events from the very first
        // action are counted.
        EventBusUtil::listen<CommentFeedEvent>(m_listener, [this](const CommentFeedEvent &e) { m_feedEvents << e; });
        EventBusUtil::listen<CommentTopicEvent>(m_listener, [this](const CommentTopicEvent &) { ++m_topicEvents; });
        EventBusUtil::listen<CommentDraftEvent>(m_listener, [this](const CommentDraftEvent &e) { m_draftEvents << e; });
    }

    // Runs after a failed test too, which is why the resets of static state belong here and not at
    // the end of a test.
    void cleanup()
    {
        delete m_listener;
        m_hosts.reset();
        delete m_server;
        // Undoes the platform that dismissal() sets; it is static and would otherwise hold for the
        // tests that follow.
        HostPlatform::resetForTest();
        TimeUtil::resetForTest();
    }

    // The draft is saved before the state is built, because the text is expected right after
    // construction, with no further call.
    void draftRestoredWithCounter()
    {
        CommentUtil::get().saveFeedDraft(7, QStringLiteral("这是一条没发出去的评论🙂"));
        CommentHalfScreenBottomState state(feedArgs());
        QCOMPARE(state.text(), QStringLiteral("这是一条没发出去的评论🙂"));
        QVERIFY(state.hasText());
        // Eleven Chinese characters and one emoji make 12. Counting UTF-16 units would give 13, as
        // the emoji takes two.
        QCOMPARE(state.counterText(), QStringLiteral("12/300"));
        QCOMPARE(state.hintText(), QStringLiteral("发表你的观点~"));
        // Another item starts empty.
        CommentHalfScreenBottomState other(feedArgs(8));
        QVERIFY(!other.hasText());
        QCOMPARE(other.counterText(), QStringLiteral("0/300"));
    }

    // Builds a new state for each hint, since the hint depends on the arguments: the type and, for
    // a reply, the nickname of the answered author.
    void hints()
    {
        CommentInputArgs topic;
        topic.type = CommentType::topic;
        topic.topicId = 42;
        QCOMPARE(CommentHalfScreenBottomState(topic).hintText(), QStringLiteral("一起聊天吧..."));
        CommentInputArgs reply;
        reply.type = CommentType::reply;
        reply.comment = target(true);
        QCOMPARE(CommentHalfScreenBottomState(reply).hintText(), QStringLiteral("回复 阿木"));
        // The bean is shared through a pointer, so this changes the one the next state gets.
        // Without a nickname the hint keeps its prefix and the trailing space, with no placeholder
        // name.
        reply.comment->user.raw()->nickname.reset();
        QCOMPARE(CommentHalfScreenBottomState(reply).hintText(), QStringLiteral("回复 "));
    }

    // 300 user-perceived characters: an emoji (also one built of several code points) is one.
    void graphemeLimit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("keptCount");
        QTest::addColumn<QString>("keptTail");
        // Three people joined by two zero-width joiners: five code points and eight UTF-16 units,
        // yet one character for the limit. 300 of them are 2400 units and must still pass.
        const QString family = QStringLiteral("👨‍👩‍👧");
        // A hand and a skin tone modifier, two code points. A cut between them would leave a hand
        // in another colour, so the pair stays or goes as one.
        const QString thumb = QStringLiteral("👍🏽");
        QTest::newRow("299 + emoji = 300, kept") << QString(299, u'字') + thumb << 300 << thumb;
        QTest::newRow("300 + emoji = 301, cut") << QString(300, u'字') + thumb << 300 << QStringLiteral("字");
        QTest::newRow("300 families kept") << family.repeated(300) << 300 << family;
        QTest::newRow("301 families cut") << family.repeated(301) << 300 << family;
        // A letter and a combining accent. 602 code points go in, and the 300 pairs that stay must
        // each keep their accent.
        QTest::newRow("accents are one") << QStringLiteral("e\u0301").repeated(301) << 300 << QStringLiteral("e\u0301");
        // A flag is a pair of regional indicators, so a long run has to be paired from its start.
        // 299 flags and "a" make 300; "b" is the one dropped.
        QTest::newRow("flags") << QStringLiteral("🇨🇳").repeated(299) + QStringLiteral("ab") << 300
                               << QStringLiteral("a");
    }

    // textEdited() returns the text as kept, and the counter and the saved draft have to agree
    // with that text, not with what was typed.
    void graphemeLimit()
    {
        QFETCH(QString, typed);
        QFETCH(int, keptCount);
        QFETCH(QString, keptTail);
        CommentHalfScreenBottomState state(feedArgs());
        const QString kept = state.textEdited(typed);
        QCOMPARE(graphemeCount(kept), keptCount);
        QVERIFY(kept.endsWith(keptTail));
        // Shows that the limit only takes characters off the end and changes nothing before the
        // cut.
        QVERIFY(typed.startsWith(kept));
        QCOMPARE(state.counterText(), QStringLiteral("%1/300").arg(keptCount));
        QCOMPARE(CommentUtil::get().getFeedDraft(7).value_or(QString()), kept);
    }

    // An edit writes the draft straight away. Blanks count as text here, although comment()
    // refuses to send them; an empty edit removes the draft instead of storing an empty one.
    void editsKeepTheDraft()
    {
        CommentHalfScreenBottomState state(feedArgs());
        state.textEdited(QStringLiteral("   "));
        QVERIFY(state.hasText());
        // The "-" stands for a missing draft, which would otherwise be hard to tell from a blank
        // one.
        QCOMPARE(CommentUtil::get().getFeedDraft(7).value_or("-"), QStringLiteral("   "));
        state.textEdited(QString());
        QVERIFY(!state.hasText());
        QVERIFY(!CommentUtil::get().getFeedDraft(7));
    }

    void blankTextIsNotSent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("three spaces") << QStringLiteral("   ");
        QTest::newRow("line feeds") << QStringLiteral("\n\n");
    }

    // A refused send costs nothing: no request, no closing, and the text stays as the draft.
    void blankTextIsNotSent()
    {
        QFETCH(QString, text);
        CommentTest::ToastLog toasts;
        CommentHalfScreenBottomState state(feedArgs());
        state.textEdited(text);
        state.comment();
        // Gives a request the time to reach the server, so the empty request list below means
        // something.
        TestSupport::spin(50);
        QCOMPARE(toasts.texts, QStringList { QStringLiteral("不可发布空白内容") });
        QVERIFY(m_server->requests().isEmpty());
        // For the empty row there is no draft, and value_or() turns that into the same empty
        // string.
        QCOMPARE(CommentUtil::get().getFeedDraft(7).value_or(QString()), text);
        QVERIFY(!state.closing());
    }

    // A successful post per kind: draft gone, toast, callback with the local user, event, close.
    void successPerType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("toast");
        // The toast here is the answer's "desc". The two rows below carry none and expect the
        // general success text. In all three the answer names user 1, which is not the local user,
        // so the test can tell whose data ends up in the comment.
        QTest::newRow("feed")
            << int(CommentType::feed) << "/tarvo/comment/feed/comment/add"
            << QByteArray(
                   R"({"status":200,"desc":"评论成功","data":{"comment_id":501,"content":"好文","user":{"user_id":1}}})")
            << "评论成功";
        QTest::newRow("topic")
            << int(CommentType::topic) << "/tarvo/topic/comment/v1/add"
            << QByteArray(R"({"status":200,"data":{"commentId":"c77","content":"好文","user":{"userId":1}}})")
            << "发布成功";
        // The "x" in replyToId is a wrong target on purpose: the result has to name r5, taken from
        // the answered bean.
        QTest::newRow("reply")
            << int(CommentType::reply) << "/tarvo/topic/comment/reply/v1/add"
            << QByteArray(
                   R"({"status":200,"data":{"commentId":"c1","id":"r88","replyToId":"x","content":"好文","user":{"userId":1}}})")
            << "发布成功";
    }

    // Follows one post from the typed text to the deleted sheet. Ids for all three kinds are
    // filled in, so the type alone must choose the path, the callback and the event.
    void successPerType()
    {
        QFETCH(int, type);
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        QFETCH(QString, toast);
        m_server->route("POST", path, FakeBackend::Reply::json(answer));
        CommentInputArgs args;
        args.type = CommentType(type);
        args.feedId = 7;
        args.topicId = 42;
        args.comment = target(true);
        std::optional<CommentBean> feedComment;
        std::optional<TopicCommentBean> topicComment;
        std::optional<TopicCommentBean> reply;
        bool dismissed = false;
        // The callbacks copy into locals held as optionals, so a callback that did not run shows
        // up as an empty optional.
        args.onFeedComment = [&](const CommentBean &c) { feedComment = c; };
        args.onTopicComment = [&](const TopicCommentBean &c) { topicComment = c; };
        args.onCommentReply = [&](const TopicCommentBean &c) { reply = c; };
        args.onDismissed = [&] { dismissed = true; };
        CommentTest::ToastLog toasts;
        // On the heap, because deleting the state is itself a step whose event is checked at the
        // end.
        auto *state = new CommentHalfScreenBottomState(args);
        QSignalSpy dismissStarted(state, &CommentHalfScreenBottomState::dismissStarted);
        QSignalSpy closeRequested(state, &CommentHalfScreenBottomState::closeRequested);
        state->textEdited(QStringLiteral("好文"));
        state->comment();
        waitPosted(*state);

        QCOMPARE(m_server->requestsTo(path).size(), 1);
        QCOMPARE(toasts.texts.last(), toast);
        QVERIFY(state->text().isEmpty());
        QVERIFY(!state->hasText());
        QVERIFY(!CommentUtil::get().getFeedDraft(7));
        QVERIFY(!CommentUtil::get().getTopicDraft(42));
        QVERIFY(!CommentUtil::get().getReplyDraft(QStringLiteral("r5")));
        // Closing has two steps: a successful post starts the dismissal, and the close request
        // comes once the view reports that its background has faded. The test plays the view's
        // part.
        QCOMPARE(dismissStarted.size(), 1);
        state->backgroundFadedOut();
        QTRY_COMPARE(closeRequested.size(), 1);
        QVERIFY(dismissed);

        switch (CommentType(type)) {
        case CommentType::feed:
            QVERIFY(feedComment);
            // 7 is the logged-in user, put in place of the answer's user 1.
            QCOMPARE(feedComment->user.get().userId.get(), qint64(7));
            QCOMPARE(feedComment->user.get().nicknameText(), QStringLiteral("小鱼"));
            QCOMPARE(m_feedEvents.size(), 1);
            QCOMPARE(m_feedEvents[0].feedId, qint64(7));
            QCOMPARE(m_topicEvents, 0);
            break;
        case CommentType::topic:
            QVERIFY(topicComment);
            QCOMPARE(topicComment->user.get().nicknameText(), QStringLiteral("小鱼"));
            // The answer has no creation time; the value is that of the clock fixed in init().
            QCOMPARE(topicComment->createTime.value_or(0), qint64(1700000000000));
            QCOMPARE(m_topicEvents, 1);
            QVERIFY(m_feedEvents.isEmpty());
            break;
        case CommentType::reply:
            QVERIFY(reply);
            QCOMPARE(reply->user.get().userId.get(), qint64(7));
            // The answered user comes from the target bean, as the answer says nothing about it.
            QCOMPARE(reply->replyToUser->nicknameText(), QStringLiteral("阿木"));
            QCOMPARE(reply->replyToUser->userId.get(), qint64(99));
            QCOMPARE(reply->replyToId, QStringLiteral("r5"));
            QCOMPARE(reply->parentCommentId, QStringLiteral("c1"));
            // A posted reply raises neither the feed nor the topic event.
            QCOMPARE(m_topicEvents, 0);
            QVERIFY(m_feedEvents.isEmpty());
            break;
        }
        // Closing after a post tells the bar that no text is left.
        delete state;
        // The draft event is expected from the event loop, not during the delete itself.
        TestSupport::spin(30);
        if (CommentType(type) == CommentType::reply) {
            QVERIFY(m_draftEvents.isEmpty());
        } else {
            QCOMPARE(m_draftEvents.size(), 1);
            QVERIFY(m_draftEvents[0].text.isEmpty());
        }
    }

    // The answered id: a reply's own id for a reply, the comment id for a comment.
    void replyTargets_data()
    {
        QTest::addColumn<bool>("toReply");
        QTest::addColumn<QString>("replyToId");
        QTest::newRow("reply to a comment") << false << "c1";
        QTest::newRow("reply to a reply") << true << "r5";
    }

    // The draft is saved under the id expected in the request, so one test shows that the draft's
    // key and the replyToId agree. The answer has no "data", and that still counts as a success
    // that removes the draft.
    void replyTargets()
    {
        QFETCH(bool, toReply);
        QFETCH(QString, replyToId);
        m_server->route("POST", "/tarvo/topic/comment/reply/v1/add", FakeBackend::Reply::json(R"({"status":200})"));
        CommentUtil::get().saveReplyDraft(replyToId, QStringLiteral("我也这么想"));
        CommentInputArgs args;
        args.type = CommentType::reply;
        args.comment = target(toReply);
        CommentHalfScreenBottomState state(args);
        QCOMPARE(state.text(), QStringLiteral("我也这么想"));
        state.comment();
        waitPosted(state);
        const auto sent = m_server->requestsTo(QStringLiteral("/tarvo/topic/comment/reply/v1/add"));
        QCOMPARE(sent.size(), 1);
        // No topic id given: 0 is sent.
        QCOMPARE(sent[0].body,
            QStringLiteral(R"({"topicId":"0","content":"我也这么想","replyToId":"%1"})").arg(replyToId).toUtf8());
        QVERIFY(!CommentUtil::get().getReplyDraft(replyToId));
    }

    // What is sent ends at the last line with something on it: an Enter typed after the text
    // (as the field takes Shift+Enter) is no empty last line, the breaks between lines stay.
    // The sheet closes with its draft gone, as after any post.
    void sentTextEndsAtTheLastTypedLine_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        const int reply = int(CommentType::reply);
        QTest::newRow("reply, Enter at the end") << reply << "我也这么想\n" << "我也这么想";
        // Three line breaks follow the text, with blanks between them; lines of blanks alone count
        // as empty and go too.
        QTest::newRow("reply, blank lines with spaces") << reply << "我也这么想\n  \n\t\n" << "我也这么想";
        QTest::newRow("reply, Windows line ends") << reply << "我也这么想\r\n\r\n" << "我也这么想";
        QTest::newRow("reply, inner breaks stay") << reply << "第一行\n\n第二行\n" << "第一行\n\n第二行";
        // No line break follows, so this is the last typed line and its trailing space is part of
        // the text.
        QTest::newRow("reply, the last line keeps its blanks") << reply << "我也这么想 " << "我也这么想 ";
        QTest::newRow("topic comment") << int(CommentType::topic) << "一起聊\n" << "一起聊";
        QTest::newRow("feed comment") << int(CommentType::feed) << "好文\n\n" << "好文";
    }

    // Reads the "content" field from the parsed body, since the three kinds send different fields
    // around it.
    void sentTextEndsAtTheLastTypedLine()
    {
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        const QString path = type == int(CommentType::feed) ? QStringLiteral("/tarvo/comment/feed/comment/add")
            : type == int(CommentType::topic)               ? QStringLiteral("/tarvo/topic/comment/v1/add")
                                                            : QStringLiteral("/tarvo/topic/comment/reply/v1/add");
        m_server->route("POST", path, FakeBackend::Reply::json(R"({"status":200,"data":{}})"));
        CommentInputArgs args;
        args.type = CommentType(type);
        args.feedId = 7;
        args.topicId = 42;
        // The answered item is the comment itself, so the reply draft checked below is the one for
        // c1.
        args.comment = target(false);
        CommentHalfScreenBottomState state(args);
        state.textEdited(typed);
        state.comment();
        waitPosted(state);
        const auto requests = m_server->requestsTo(path);
        QCOMPARE(requests.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(requests[0].body).object();
        QCOMPARE(body.value(QStringLiteral("content")).toString(), sent);
        QVERIFY(state.closing());
        QVERIFY(!CommentUtil::get().getFeedDraft(7));
        QVERIFY(!CommentUtil::get().getTopicDraft(42));
        QVERIFY(!CommentUtil::get().getReplyDraft(QStringLiteral("c1")));
    }

    // The refusal is the 700 in the answer's body. The sheet stays open with text and draft, and
    // the same state can post again.
    void failureKeepsTheText()
    {
        m_server->route("POST", "/tarvo/comment/feed/comment/add", FakeBackend::Reply::json(R"({"status":700})"));
        CommentTest::ToastLog toasts;
        CommentHalfScreenBottomState state(feedArgs());
        state.textEdited(QStringLiteral("好文"));
        state.comment();
        waitPosted(state);
        QCOMPARE(toasts.texts.last(), QStringLiteral("内容不见啦，先看看其他内容吧~"));
        QCOMPARE(state.text(), QStringLiteral("好文"));
        QCOMPARE(CommentUtil::get().getFeedDraft(7).value_or("-"), QStringLiteral("好文"));
        QVERIFY(!state.closing());
        QVERIFY(m_feedEvents.isEmpty());
        // And it can be sent again.
        m_server->route("POST", "/tarvo/comment/feed/comment/add", FakeBackend::Reply::json(R"({"status":200})"));
        state.comment();
        waitPosted(state);
        // Two requests: the refused one and the one sent again.
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/comment/feed/comment/add")).size(), 2);
        QVERIFY(state.closing());
    }

    // isPosting() is true as soon as comment() returns, which is what stops the second call. The
    // 300 ms delay keeps the first post running meanwhile, and the single toast shows that the
    // ignored tap is silent.
    void secondTapWhilePostingIsIgnored()
    {
        FakeBackend::Reply slow = FakeBackend::Reply::json(R"({"status":200})");
        slow.delayMs = 300;
        m_server->route("POST", "/tarvo/comment/feed/comment/add", slow);
        CommentTest::ToastLog toasts;
        CommentHalfScreenBottomState state(feedArgs());
        state.textEdited(QStringLiteral("好文"));
        state.comment();
        QVERIFY(state.isPosting());
        state.comment();
        waitPosted(state);
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/comment/feed/comment/add")).size(), 1);
        QCOMPARE(toasts.texts, QStringList { QStringLiteral("发布成功") });
    }

    // A sheet that goes away while its post runs: the comment exists, so counts follow and the
    // draft goes.
    void sheetGoneWhilePosting()
    {
        FakeBackend::Reply slow = FakeBackend::Reply::json(R"({"status":200})");
        slow.delayMs = 200;
        m_server->route("POST", "/tarvo/comment/feed/comment/add", slow);
        auto *state = new CommentHalfScreenBottomState(feedArgs());
        state->textEdited(QStringLiteral("好文"));
        state->comment();
        // Deleted in the middle of the post, so the event and the removal of the draft must not
        // need the state object.
        delete state;
        QTRY_COMPARE_WITH_TIMEOUT(m_feedEvents.size(), 1, 8000);
        QVERIFY(!CommentUtil::get().getFeedDraft(7));
    }

    // A sheet closed while its post runs: the post still ends with its toast and the comment in
    // the caller's list; a sheet opened again on the same target meanwhile sends nothing and waits
    // for that post; the draft stays until the post succeeded, and a text written since is kept.
    void dismissWhilePosting_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("reopen");
        QTest::addColumn<QString>("editedTo"); // "" for no edit in the reopened sheet
        QTest::addColumn<int>("status");
        QTest::newRow("feed, closed") << int(CommentType::feed) << false << "" << 200;
        QTest::newRow("feed, reopened") << int(CommentType::feed) << true << "" << 200;
        QTest::newRow("feed, reopened and edited") << int(CommentType::feed) << true << "还想说" << 200;
        QTest::newRow("topic, reopened") << int(CommentType::topic) << true << "" << 200;
        QTest::newRow("reply, closed") << int(CommentType::reply) << false << "" << 200;
        QTest::newRow("reply, reopened and edited") << int(CommentType::reply) << true << "还想说" << 200;
        QTest::newRow("feed, closed, refused") << int(CommentType::feed) << false << "" << 700;
        QTest::newRow("topic, reopened, refused") << int(CommentType::topic) << true << "" << 700;
    }

    // Ends in one of three ways: a refused post, a post after which a newer text remains, or a
    // post that leaves nothing behind. The first two return early.
    void dismissWhilePosting()
    {
        QFETCH(int, type);
        QFETCH(bool, reopen);
        QFETCH(QString, editedTo);
        QFETCH(int, status);
        const QString path = CommentType(type) == CommentType::feed ? QStringLiteral("/tarvo/comment/feed/comment/add")
            : CommentType(type) == CommentType::topic               ? QStringLiteral("/tarvo/topic/comment/v1/add")
                                                      : QStringLiteral("/tarvo/topic/comment/reply/v1/add");
        // One body serves topic comments and replies, as it carries both ids.
        const QByteArray data = CommentType(type) == CommentType::feed
            ? QByteArray(R"({"comment_id":501,"content":"好文"})")
            : QByteArray(R"({"commentId":"c77","id":"r88","content":"好文"})");
        FakeBackend::Reply slow = FakeBackend::Reply::json(
            QByteArray(R"({"status":)") + QByteArray::number(status) + R"(,"data":)" + data + "}");
        slow.delayMs = 300;
        m_server->route("POST", path, slow);
        CommentInputArgs args;
        args.type = CommentType(type);
        args.feedId = 7;
        args.topicId = 42;
        args.comment = target(false);
        int listed = 0; // comments the caller put into its list
        args.onFeedComment = [&listed](const CommentBean &) { ++listed; };
        args.onTopicComment = [&listed](const TopicCommentBean &) { ++listed; };
        args.onCommentReply = [&listed](const TopicCommentBean &) { ++listed; };
        // Looks through the three draft stores in turn. The test writes to one of them, so the
        // first hit is the right one, and an empty string means that no draft is left.
        const auto draft = [] {
            CommentUtil &drafts = CommentUtil::get();
            return drafts.getFeedDraft(7).value_or(
                drafts.getTopicDraft(42).value_or(drafts.getReplyDraft(QStringLiteral("c1")).value_or(QString())));
        };
        CommentTest::ToastLog toasts;
        QObject caller; // the toast's context: the page that opened the sheet stays

        auto *first = new CommentHalfScreenBottomState(args, &caller);
        first->textEdited(QStringLiteral("好文"));
        first->comment();
        QVERIFY(first->isPosting());
        delete first; // the dimming layer closed it
        // The post has not been answered yet, so closing the sheet must leave the draft in place.
        QCOMPARE(draft(), QStringLiteral("好文"));

        std::unique_ptr<CommentHalfScreenBottomState> second;
        if (reopen) {
            second = std::make_unique<CommentHalfScreenBottomState>(args, &caller);
            QCOMPARE(second->text(), QStringLiteral("好文"));
            // This object has not posted anything itself. It has to learn of the running post from
            // somewhere that outlives the first sheet.
            QVERIFY(second->isPosting());
            second->comment(); // the same text again: nothing is sent
            if (!editedTo.isEmpty()) {
                second->textEdited(editedTo);
            }
        }
        // Exactly one toast: the end of the post shows it, and comment() on the reopened sheet
        // adds none.
        QTRY_COMPARE_WITH_TIMEOUT(toasts.texts.size(), 1, 8000);
        TestSupport::spin(30);
        QCOMPARE(m_server->requestsTo(path).size(), 1);

        if (status != 200) {
            QCOMPARE(toasts.texts.last(), QStringLiteral("内容不见啦，先看看其他内容吧~"));
            QCOMPARE(listed, 0);
            QCOMPARE(draft(), QStringLiteral("好文"));
            if (second) {
                QVERIFY(!second->isPosting());
                QVERIFY(!second->closing());
                QCOMPARE(second->text(), QStringLiteral("好文"));
            }
            return;
        }
        QCOMPARE(toasts.texts.last(), QStringLiteral("发布成功"));
        // Both sheets were given the same callbacks, so 1 also means that the reopened sheet does
        // not list the comment a second time.
        QCOMPARE(listed, 1);
        QCOMPARE(m_feedEvents.size(), CommentType(type) == CommentType::feed ? 1 : 0);
        if (!editedTo.isEmpty()) {
            // The text written since stays, in the sheet and as its draft, and goes out on its own.
            QCOMPARE(draft(), editedTo);
            // The reopened sheet must be free to post again, or the newer text could not be sent.
            QVERIFY(!second->isPosting());
            QVERIFY(!second->closing());
            QCOMPARE(second->text(), editedTo);
            second->comment();
            QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo(path).size(), 2, 8000);
            QVERIFY(m_server->requestsTo(path)[1].body.contains(editedTo.toUtf8()));
            QTRY_VERIFY_WITH_TIMEOUT(second->closing(), 8000);
            QCOMPARE(listed, 2);
            return;
        }
        QVERIFY(draft().isEmpty());
        if (second) {
            // The reopened sheet closes as the sender would have.
            QVERIFY(second->closing());
            QVERIFY(second->text().isEmpty());
            // Closes the reopened sheet first, so that its draft event is among those looked at
            // below.
            second.reset();
        }
        if (CommentType(type) != CommentType::reply) {
            // The comment bar's last word on the target is that no text is left.
            TestSupport::spin(30);
            QVERIFY(!m_draftEvents.isEmpty());
            // The last event alone is compared; earlier ones may still carry the text.
            QVERIFY(m_draftEvents.last().text.isEmpty());
        }
    }

    void closingAnnouncesTheText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("fired");
        QTest::newRow("feed") << int(CommentType::feed) << true;
        QTest::newRow("topic") << int(CommentType::topic) << true;
        QTest::newRow("reply") << int(CommentType::reply) << false;
    }

    // Closing without a post announces the unsent text. Replies announce nothing, and of the two
    // kinds that do, only the feed's event carries an id.
    void closingAnnouncesTheText()
    {
        QFETCH(int, type);
        QFETCH(bool, fired);
        CommentInputArgs args;
        args.type = CommentType(type);
        args.feedId = 7;
        args.topicId = 42;
        args.comment = target(false);
        {
            // The inner block ends the state's life here; its destruction is what should raise the
            // event.
            CommentHalfScreenBottomState state(args);
            state.textEdited(QStringLiteral("没写完"));
        }
        TestSupport::spin(30);
        QCOMPARE(m_draftEvents.size(), fired ? 1 : 0);
        if (fired) {
            QCOMPARE(m_draftEvents[0].text, QStringLiteral("没写完"));
            QCOMPARE(int(m_draftEvents[0].type), type);
            QCOMPARE(m_draftEvents[0].id.has_value(), CommentType(type) == CommentType::feed);
        }
    }

    // The dimming layer closes the desktop sheet even without focus; phones need the focus.
    void dismissal_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<bool>("focus");
        QTest::addColumn<bool>("closes");
        QTest::newRow("desktop, no focus") << int(HostPlatform::MacOS) << false << true;
        QTest::newRow("windows, no focus") << int(HostPlatform::Windows) << false << true;
        QTest::newRow("android, no focus") << int(HostPlatform::Android) << false << false;
        QTest::newRow("android, focus") << int(HostPlatform::Android) << true << true;
    }

    // Each call is made twice: repeated dismissals and repeated fade reports must still give one
    // close request. In the row that does not close, a fade report alone must request nothing.
    void dismissal()
    {
        QFETCH(int, platform);
        QFETCH(bool, focus);
        QFETCH(bool, closes);
        // The platform is set before the state is built, so it holds for the construction too.
        HostPlatform::setCurrentForTest(HostPlatform::Kind(platform));
        CommentHalfScreenBottomState state(feedArgs());
        QSignalSpy closeRequested(&state, &CommentHalfScreenBottomState::closeRequested);
        state.dismissCommentHalfScreen(focus);
        state.dismissCommentHalfScreen(focus);
        QCOMPARE(state.closing(), closes);
        state.backgroundFadedOut();
        state.backgroundFadedOut();
        TestSupport::spin(30);
        QCOMPARE(closeRequested.size(), closes ? 1 : 0);
    }
};

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is declared in a
// .cpp.
QTEST_MAIN(TestCommentInput)
#include "tst_comment_input.moc"
