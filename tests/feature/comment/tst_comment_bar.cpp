/*
 * Tests the state behind the comment bar and the like button, with no widget built here. A test
 * hands a state object a shared record, calls its methods or fires events on the bus, then
 * compares both the texts it would show and the record it wrote into. Requests reach a local fake
 * server or replaceable hooks, so an answer can be held back while the state in between is
 * inspected. Session, drafts and hooks outlive a single test, so init() and cleanup() put them
 * back around each one, and a test needing another session changes it afterwards.
 */
#include "comment_test_util.h"
#include "common/event_bus/collection_event.h"
#include "common/event_bus/event_bus_util.h"
#include "common/session/login_event.h"
#include "common/theme/app_screen_media.h"
#include "common/utils/coro_utils.h"
#include "common/utils/sp_utils.h"
#include "fake_backend.h"
#include "feature/comment/comment_hooks.h"
#include "feature/comment/comment_like_state.h"
#include "feature/comment/comment_util.h"
#include "feature/comment/comment_widget_state.h"
#include "nav_fixture.h"
#include "state_tests.h"
#include "test_support.h"

#include <QtTest>

// The comment bar (counts, draft, favourite, share texts) and the like button.
class TestCommentBar : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Held by pointer because it needs the base URL of a server that is already running, and
    // because cleanup() has to end it before that server is deleted.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

    // Returns a shared pointer because the bar writes into the very record the test keeps. An
    // absent `comments` is a case of its own, distinct from 0.
    static std::shared_ptr<FeedBeanData> item(qint64 id, std::optional<qint64> comments)
    {
        auto feed = std::make_shared<FeedBeanData>();
        feed->id = id;
        feed->setCommentNum(comments);
        return feed;
    }

private Q_SLOTS:
    // The store loads asynchronously, so it is awaited once before any test; loggedOutLikeList()
    // later reads and removes a key in it directly.
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    // Qt Test runs this before every data row, so each row starts logged in as uid 7 with no draft
    // left by the row before. The server must be started before its base URL is read.
    void init()
    {
        CommentTest::logIn();
        CommentUtil::get().clearForTest();
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
    }

    // Runs after a failed test too. The hooks set in favourite() capture that test's locals by
    // reference, so they must not survive it; the hosts go before the server they point to.
    void cleanup()
    {
        CommentHooks::reset();
        m_hosts.reset();
        delete m_server;
    }

    // Each bar follows CommentFeedEvent only for its own item.
    void countsFollowOwnEvents_data()
    {
        QTest::addColumn<std::optional<qint64>>("start");
        QTest::addColumn<qint64>("eventFeed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("absent + comment")
            << std::optional<qint64>() << qint64(7) << int(PostFeedCommentType::comment) << qint64(1) << "1";
        QTest::newRow("0 + comment") << std::optional<qint64>(0) << qint64(7) << int(PostFeedCommentType::comment)
                                     << qint64(1) << "1";
        // 9999 + 1 = 10000 is where the shown text changes from plain digits to the 万 unit, while
        // the count itself stays exact.
        QTest::newRow("9999 + comment") << std::optional<qint64>(9999) << qint64(7) << int(PostFeedCommentType::comment)
                                        << qint64(10000) << "1万";
        QTest::newRow("5 - delete") << std::optional<qint64>(5) << qint64(7) << int(PostFeedCommentType::delete_)
                                    << qint64(4) << "4";
        // The event names item 8 but the bar holds item 7, so the count stays 5.
        QTest::newRow("other item") << std::optional<qint64>(5) << qint64(8) << int(PostFeedCommentType::comment)
                                    << qint64(5) << "5";
    }

    void countsFollowOwnEvents()
    {
        QFETCH(std::optional<qint64>, start);
        QFETCH(qint64, eventFeed);
        QFETCH(int, kind);
        QFETCH(qint64, count);
        QFETCH(QString, shown);
        CommentWidgetState bar;
        auto feed = item(7, start);
        bar.setFeedBeanData(feed);
        EventBusUtil::fire(CommentFeedEvent { eventFeed, PostFeedCommentType(kind) });
        // Gives the fired event its chance to reach the bar before anything is compared.
        drain();
        QCOMPARE(bar.commentCount(), count);
        QCOMPARE(bar.commentShow(), shown);
        // Written into the shared record, both fields.
        QCOMPARE(feed->commentNumOld.value_or(-1), eventFeed == 7 ? count : start.value_or(-1));
        // -1 stands for an absent value, which no expected count equals. In the "other item" row
        // both fields must still read 5, as item() set them.
        QCOMPARE(feed->commentNumNew.value_or(-1), eventFeed == 7 ? count : start.value_or(-1));
    }

    // The draft is saved before the bar gets its record, so this first part covers the lookup made
    // by setFeedBeanData(). The later parts cover changes that arrive as events while the bar is
    // alive.
    void draftInTheEntry()
    {
        CommentUtil::get().saveFeedDraft(7, QStringLiteral("上次没发的"));
        CommentWidgetState bar;
        bar.setFeedBeanData(item(7, 3));
        QVERIFY(bar.hasDraft());
        QCOMPARE(bar.entryText(), QStringLiteral("上次没发的"));

        // A sheet of another item, then a topic sheet, change nothing.
        EventBusUtil::fire(CommentDraftEvent { CommentType::feed, 8, QStringLiteral("别的") });
        // A topic draft carries no item id, so the bar must not take it for its own.
        EventBusUtil::fire(CommentDraftEvent { CommentType::topic, std::nullopt, QStringLiteral("聊天") });
        drain();
        QCOMPARE(bar.entryText(), QStringLiteral("上次没发的"));
        EventBusUtil::fire(CommentDraftEvent { CommentType::feed, 7, QStringLiteral("改过的") });
        drain();
        QCOMPARE(bar.entryText(), QStringLiteral("改过的"));
        // Closed after a post: the hint comes back.
        EventBusUtil::fire(CommentDraftEvent { CommentType::feed, 7, QString() });
        drain();
        QVERIFY(!bar.hasDraft());
        QCOMPARE(bar.entryText(), QStringLiteral("发表你的观点~"));
        // A posted comment also clears it.
        EventBusUtil::fire(CommentDraftEvent { CommentType::feed, 7, QStringLiteral("再写") });
        // A new draft is fired just before, so there is something to clear. Both events wait for
        // the same drain, which means the draft has to be handled before the post for the entry to
        // end up empty.
        EventBusUtil::fire(CommentFeedEvent { 7, PostFeedCommentType::comment });
        drain();
        QVERIFY(!bar.hasDraft());
    }

    // The bar's draft follows the account: a logout keeps it in the entry, another account's login
    // brings the hint back (and the same account's login after a logout keeps the draft).
    void draftInTheEntryFollowsTheAccount_data()
    {
        QTest::addColumn<qint64>("next"); // the account logged in after the logout, 0 none
        QTest::addColumn<QString>("shown");
        QTest::newRow("logout") << qint64(0) << QStringLiteral("上次没发的");
        QTest::newRow("logout, the same account") << qint64(7) << QStringLiteral("上次没发的");
        QTest::newRow("logout, another account") << qint64(8) << QStringLiteral("发表你的观点~");
    }
    // Every row goes through the logout and checks that the draft is still shown; only then do the
    // rows part. With uid 7 the text stays, with uid 8 the hint replaces it.
    void draftInTheEntryFollowsTheAccount()
    {
        QFETCH(qint64, next);
        QFETCH(QString, shown);
        EventBusUtil::fire(LoginEvent { 1 }); // uid 7, the draft's writer
        drain();
        CommentUtil::get().saveFeedDraft(7, QStringLiteral("上次没发的"));
        CommentWidgetState bar;
        bar.setFeedBeanData(item(7, 3));
        QCOMPARE(bar.entryText(), QStringLiteral("上次没发的"));
        CommentTest::logOut();
        EventBusUtil::fire(LoginEvent { 0 });
        drain();
        QCOMPARE(bar.entryText(), QStringLiteral("上次没发的"));
        // 0 skips the login, so the "logout" row compares the same logged-out state again.
        if (next) {
            CommentTest::logIn(true, next);
            EventBusUtil::fire(LoginEvent { 1 });
            drain();
        }
        QCOMPARE(bar.entryText(), shown);
        // The expected flag is derived from the expected text: true when the row shows the draft,
        // false when it shows the hint.
        QCOMPARE(bar.hasDraft(), shown == QStringLiteral("上次没发的"));
    }

    // The login question is answered with a refusal, and the coroutine must still run to its end
    // after asking exactly once.
    void refusedGateOpensNoSheet()
    {
        CommentTest::logOut();
        LoginAsks logins;
        logins.answer = false;
        CommentWidgetState bar;
        bar.setFeedBeanData(item(7, 0));
        QVERIFY(TestSupport::awaitVoid(bar._clickCommentBar(nullptr)));
        QCOMPARE(logins.size(), 1);
    }

    // item() sets no zols, so two calls must lead to 2 in the record and in the text, with the
    // callback told once per call.
    void zolAdd()
    {
        CommentWidgetState bar;
        auto feed = item(7, 0);
        bar.setFeedBeanData(feed);
        int told = 0;
        bar.onZolAdd = [&told] { ++told; };
        bar.zolAdd();
        bar.zolAdd();
        QCOMPARE(feed->zols.value_or(0), qint64(2));
        QCOMPARE(bar.zolShow(), QStringLiteral("2"));
        QCOMPARE(told, 2);
    }

    // The favourite: logged out only asks for login; otherwise one request at a time, and the
    // toast and event follow the action that was sent.
    void favourite_data()
    {
        QTest::addColumn<bool>("collected");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("event"); // -1 none, else the new state
        QTest::newRow("add ok") << false << true << "收藏成功" << 1;
        QTest::newRow("add fails") << false << false << "收藏失败" << -1;
        QTest::newRow("remove ok") << true << true << "移除收藏成功" << 0;
        QTest::newRow("remove fails") << true << false << "移除失败，请稍后重试" << -1;
    }

    // Holds the request open, flips the record's flag and taps again, then releases the answer.
    // With `collected` false, the one call must be "add" and the toast must speak of adding,
    // although the flag reads true by the time the answer arrives.
    void favourite()
    {
        QFETCH(bool, collected);
        QFETCH(bool, succeeds);
        QFETCH(QString, toast);
        QFETCH(int, event);
        QStringList calls;
        bool released = false;
        // This lambda is itself a coroutine and reaches its captures through the lambda object, so
        // it must stay alive until the request ends. `name` is taken by value to live in the
        // coroutine's own frame.
        auto answer = [&](QString name) -> QCoro::Task<bool> {
            calls << name;
            // Looks at `released` every 10 ms, which keeps the request pending for as long as the
            // test wants.
            while (!released) {
                Delay wait { qApp, 10 };
                co_await wait;
            }
            co_return succeeds;
        };
        CommentHooks::addCollection = [&](qint64) { return answer(QStringLiteral("add")); };
        CommentHooks::deleteCollection = [&](qint64) { return answer(QStringLiteral("delete")); };
        QList<QPair<qint64, bool>> events;
        // Declared after `events`, so it is destroyed first and the list outlives the object the
        // listener is tied to.
        QObject listening;
        EventBusUtil::listen<CollectionEvent>(
            &listening, [&](const CollectionEvent &e) { events << qMakePair(e.feedId, e.isCollection); });
        CommentTest::ToastLog toasts;
        CommentWidgetState bar;
        auto feed = item(7, 0);
        feed->setIsCollected(collected);
        bar.setFeedBeanData(feed);

        bar.collect(nullptr);
        // The flag flips elsewhere while the request runs (the detail view heard another event).
        feed->setIsCollected(!collected);
        // With the flag flipped, a second request would go to the opposite hook, so `calls` would
        // show a second, different name.
        bar.collect(nullptr);
        QVERIFY(bar.isCollecting());
        released = true;
        QTRY_VERIFY(!bar.isCollecting());
        QCOMPARE(calls, QStringList { collected ? QStringLiteral("delete") : QStringLiteral("add") });
        QCOMPARE(toasts.texts, QStringList { toast });
        // Drained before the failure rows check for emptiness too, so that an event still on its
        // way would be noticed.
        drain();
        if (event < 0) {
            QVERIFY(events.isEmpty());
        } else {
            QCOMPARE(events, (QList<QPair<qint64, bool>> { qMakePair(qint64(7), bool(event)) }));
        }
    }

    // Even though the login question is answered with yes, no request may follow: the tap is spent
    // on the login.
    void favouriteLoggedOut()
    {
        CommentTest::logOut();
        LoginAsks asked;
        asked.answer = true;
        int requests = 0;
        CommentHooks::addCollection = [&](qint64) -> QCoro::Task<bool> {
            ++requests;
            co_return true;
        };
        CommentWidgetState bar;
        bar.setFeedBeanData(item(7, 0));
        QVERIFY(TestSupport::awaitVoid(bar._collect(nullptr)));
        QCOMPARE(asked.size(), 1);
        QVERIFY(!asked[0].options.isFromSubscribeBtn);
        QCOMPARE(asked[0].options.eventPage, TrackPage::contentDetail);
        QCOMPARE(requests, 0);
    }

    void shareTexts_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("sentTitle");
        QTest::addColumn<QString>("sentText");
        QTest::addColumn<QString>("sentDesc");
        const QString longTitle(600, u'长');
        // The two texts cross over: the record's description becomes the request's content, and
        // the record's content becomes the request's desc.
        QTest::newRow("all given") << qint64(0) << "标题"
                                   << "描述"
                                   << "正文"
                                   << "标题"
                                   << "描述"
                                   << "正文";
        // For a type other than 0 the given description is not used; a fixed sentence fills both
        // texts, while the title is still taken from the record.
        QTest::newRow("type not 0") << qint64(1) << "标题"
                                    << "描述"
                                    << ""
                                    << "标题"
                                    << "来自Lumozol的内容分享"
                                    << "来自Lumozol的内容分享";
        // The description stands in for both the missing title and the missing content.
        QTest::newRow("only desc") << qint64(0) << ""
                                   << "描述"
                                   << ""
                                   << "描述"
                                   << "描述"
                                   << "描述";
        QTest::newRow("nothing") << qint64(0) << ""
                                 << ""
                                 << ""
                                 << "这篇内容超适合Lumo"
                                 << "Lumo的灵魂是有趣的"
                                 << "Lumo的灵魂是有趣的";
        // A title of 600 characters is cut to 500.
        QTest::newRow("600 title") << qint64(0) << longTitle << "描述"
                                   << "" << QString(500, u'长') << "描述"
                                   << "描述";
    }

    // shareRequestFor() is static and needs no bar. The callback returns a constant, so the
    // outcome cannot vary between runs.
    void shareTexts()
    {
        QFETCH(qint64, type);
        QFETCH(QString, title);
        QFETCH(QString, desc);
        QFETCH(QString, content);
        QFETCH(QString, sentTitle);
        QFETCH(QString, sentText);
        QFETCH(QString, sentDesc);
        FeedBeanData feed;
        feed.id = 7;
        feed.type = type;
        ShareInfoBean info;
        info.newShareUrl = QStringLiteral("https://web.example/f/7");
        info.newShareTitle = title;
        info.newShareDesc = desc;
        info.newShareContent = content;
        feed.shareInfoNew = info;
        const auto request = CommentWidgetState::shareRequestFor(feed, [] { return 2; });
        QVERIFY(request);
        QCOMPARE(request->title, sentTitle);
        QCOMPARE(request->content, sentText);
        QCOMPARE(request->desc, sentDesc);
        QCOMPARE(request->url, QStringLiteral("https://web.example/f/7"));
        QCOMPARE(request->feedId, qint64(7));
        QVERIFY(request->showReport);

        // Without a share URL there is no request at all, whatever texts are present.
        feed.shareInfoNew->newShareUrl = QString();
        QVERIFY(!CommentWidgetState::shareRequestFor(feed, [] { return 0; }));
    }

    // The like button: the change shows first, then the request follows.
    void likeToggles_data()
    {
        QTest::addColumn<bool>("isReply");
        QTest::addColumn<bool>("liked");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("countAfter");
        QTest::addColumn<QString>("textAfter");
        QTest::newRow("like a comment at 0") << false << false << qint64(0) << "/tarvo/like/v1/like"
                                             << QByteArray(R"({"entityId":"c1","entityType":1})") << qint64(1) << "1";
        // A reply is sent by its own id with entityType 2, a comment by its commentId with
        // entityType 1.
        QTest::newRow("unlike a reply at 1") << true << true << qint64(1) << "/tarvo/like/v1/cancelLike"
                                             << QByteArray(R"({"entityId":"r5","entityType":2})") << qint64(0) << "";
        // Removing a like from a count of 0 would give -1; it is held at 0, which is shown as no
        // text.
        QTest::newRow("liked with 0 stays 0") << false << true << qint64(0) << "/tarvo/like/v1/cancelLike"
                                              << QByteArray(R"({"entityId":"c1","entityType":1})") << qint64(0) << "";
    }

    void likeToggles()
    {
        QFETCH(bool, isReply);
        QFETCH(bool, liked);
        QFETCH(qint64, count);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(qint64, countAfter);
        QFETCH(QString, textAfter);
        // The 150 ms delay keeps the request running while the immediate state is checked and the
        // second tap is made.
        FakeBackend::Reply slow = FakeBackend::Reply::json(R"({"status":500})");
        slow.delayMs = 150;
        m_server->route("POST", path, slow);
        auto bean = std::make_shared<TopicCommentBean>();
        bean->commentId = QStringLiteral("c1");
        // The reply also carries the commentId c1, so the expected body shows that r5 is the id
        // chosen.
        if (isReply) {
            bean->id = QStringLiteral("r5");
            bean->replyToId = QStringLiteral("c1");
        }
        bean->liked = liked;
        bean->likeCount = count;
        CommentLikeState like;
        like.setComment(bean);
        QCOMPARE(like.countText(), count < 1 ? QString() : QString::number(count));
        like.tap();
        // Shown at once, before any answer.
        QCOMPARE(bean->liked, !liked);
        QCOMPARE(bean->likeCount, countAfter);
        QCOMPARE(like.countText(), textAfter);
        QVERIFY(like.isRequesting());
        // Had this tap counted, the like would have flipped back and the server would have seen
        // another request.
        like.tap(); // ignored while the request runs
        QTRY_VERIFY_WITH_TIMEOUT(!like.isRequesting(), 8000);
        // The failure (status 500) leaves the shown state.
        QCOMPARE(bean->liked, !liked);
        const auto sent = m_server->requestsTo(path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].body, body);
        QVERIFY(sent[0].sigValid);
    }

    // Logged out, likes are also kept on this device, by the liked entity's id.
    void loggedOutLikeList()
    {
        CommentTest::logOut();
        AppScreenMedia::resetForTest();
        // The stored list is compared exactly below, so ids left by an earlier run must go first.
        SpUtils::remove(QString::fromLatin1(AppScreenMedia::kUnLoginLikeIdsKey));
        m_server->route("POST", "/tarvo/like/v1/like", FakeBackend::Reply::json(R"({"status":200})"));
        m_server->route("POST", "/tarvo/like/v1/cancelLike", FakeBackend::Reply::json(R"({"status":200})"));
        auto reply = std::make_shared<TopicCommentBean>();
        reply->commentId = QStringLiteral("c1");
        reply->id = QStringLiteral("r5");
        reply->replyToId = QStringLiteral("c1");
        auto comment = std::make_shared<TopicCommentBean>();
        comment->commentId = QStringLiteral("c2");
        CommentLikeState a;
        a.setComment(reply);
        CommentLikeState b;
        b.setComment(comment);
        a.tap();
        b.tap();
        // Both requests must be over before `a` is tapped again, since a tap during a request is
        // ignored.
        QTRY_VERIFY(!a.isRequesting() && !b.isRequesting());
        QCOMPARE(
            SpUtils::getStringList(QString::fromLatin1(AppScreenMedia::kUnLoginLikeIdsKey)).value_or(QStringList()),
            (QStringList { "r5", "c2" }));
        // Both requests went out although logged out.
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/like/v1/like")).size(), 2);
        // This tap takes the like back, so only r5 leaves the list and c2 stays.
        a.tap();
        QTRY_VERIFY(!a.isRequesting());
        QCOMPARE(
            SpUtils::getStringList(QString::fromLatin1(AppScreenMedia::kUnLoginLikeIdsKey)).value_or(QStringList()),
            QStringList { "c2" });
    }
};

// Creates the application object that the timers, the event loop and qApp in favourite() depend
// on. The moc output is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCommentBar)
#include "tst_comment_bar.moc"
