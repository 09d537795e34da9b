// The event topic: its timeline against the loopback back end (one merged request, then timeline
// requests in either order, busy drops, empty types), the chat-room sheet's states, the comment
// strip's rolling sequences, the vote (body, signature, overlay timing, the shared record) and the
// push settings sheet's rules (permission first, choices only while on).
#include "common/event_bus/event_bus_util.h"
#include "common/net/base_request_params.h"
#include "common/network_state/network_utils.h"
#include "common/permission/permission_manager.h"
#include "common/platform/host_platform.h"
#include "common/platform/platform_services.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/qz_loading/qz_loading.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "fake_backend.h"
#include "feature/subject/event/chat_room_holder.h"
#include "feature/subject/event/subject_auto_scroll_comments_state.h"
#include "feature/subject/event/subject_detail_event_list_vm.h"
#include "feature/subject/event/subject_event_comment_list_vm.h"
#include "feature/subject/event/subject_event_sheet_state.h"
#include "feature/subject/event/subject_notification_setting_state.h"
#include "feature/subject/event/subject_vote_vm.h"
#include "feature/subject/subject_detail_page_state.h"
#include "feature/subject/subject_detail_view_model.h"
#include "feature/subject/subject_header_vm.h"
#include "model/live/live_feed.h"
#include "subject_tests.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QtTest>
#include <nlohmann/json.hpp>

using TestSupport::awaitVoid;

namespace {
const QString kDetail = QStringLiteral("/tarvo/api/v1/topics/77/");
const QString kMerge = QStringLiteral("/tarvo/aggr/incidentTopic/v1/detail");
const QString kFeeds = QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list");
const QString kVote = QStringLiteral("/tarvo/vote/v1/vote");
const QString kPush = QStringLiteral("/tarvo/user/v1/topicPush");

QByteArray feeds(int from, int count, bool hasMore)
{
    QByteArray items;
    for (int i = 0; i < count; ++i) {
        items += (i ? "," : "")
            + QStringLiteral(R"({"id":%1,"title":"进展%1","readCount":5,"read_count":5,"topic":{"id":77}})")
                  .arg(from + i)
                  .toUtf8();
    }
    return "{\"cursor\":\"c" + QByteArray::number(from + count) + "\",\"hasMore\":" + (hasMore ? "true" : "false")
        + ",\"data\":[" + items + "]}";
}

QByteArray merged(int feedCount, int comments, bool vote)
{
    QByteArray list;
    for (int i = 0; i < comments; ++i) {
        list += (i ? "," : "")
            + QStringLiteral(R"({"commentId":"c%1","id":"c%1","content":"评论%1","user":{"userId":%1,"avatar":"a%1"}})")
                  .arg(i + 1)
                  .toUtf8();
    }
    QByteArray json = "{\"feedList\":" + feeds(1, feedCount, true) + ",\"topicCommentList\":{\"cursor\":\"m1\","
        + "\"hasMore\":false,\"commentList\":[" + list + "]}";
    if (vote) {
        json += R"(,"vote":{"id":"v9","title":"你怎么看？","isVoted":false,"votedVpId":"",)"
                R"("vps":[{"vpId":"1","vpText":"支持","vpNum":0},{"vpId":"2","vpText":"反对","vpNum":0}]})";
    }
    return json + "}";
}

ChatRoomData room(int comments, bool vote)
{
    ChatRoomData data;
    for (int i = 0; i < comments; ++i) {
        TopicCommentBean c;
        c.content = QStringLiteral("评论%1").arg(i + 1);
        data.comments.push_back(c);
    }
    if (vote) {
        VoteBean v;
        v.id = QStringLiteral("v9");
        v.title = QStringLiteral("投票");
        v.isVoted = false;
        v.vps = std::vector<VpBean>(2);
        (*v.vps)[0].vpId = QStringLiteral("1");
        (*v.vps)[0].vpText = QStringLiteral("支持");
        (*v.vps)[0].vpNum = 3;
        (*v.vps)[1].vpId = QStringLiteral("2");
        (*v.vps)[1].vpText = QStringLiteral("反对");
        (*v.vps)[1].vpNum = 1;
        data.vote = v;
    }
    return data;
}

class FakePermissions : public PermissionService
{
public:
    PermissionStatus state = PermissionStatus::granted;
    int asked = 0;
    QCoro::Task<PermissionStatus> status(PermissionKind) override
    {
        ++asked;
        co_return state;
    }
    QCoro::Task<PermissionStatus> request(PermissionKind) override { co_return state; }
    QCoro::Task<bool> openAppSettings() override { co_return true; }
};
} // namespace

class TestSubjectEvent : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    QStringList m_toasts;
    QObject m_page;

    struct Page {
        std::unique_ptr<SubjectDetailPageState> state = std::make_unique<SubjectDetailPageState>();
        std::unique_ptr<SubjectDetailEventListVM> list = std::make_unique<SubjectDetailEventListVM>();
    };
    std::unique_ptr<Page> openPage(bool autoShow = false)
    {
        auto page = std::make_unique<Page>();
        TopicBeanData brief(77, QStringLiteral("事件"), QStringLiteral("简介"));
        brief.kind = 1;
        page->state->setTopic(brief);
        page->list->setAutoShowComments(autoShow);
        page->list->setPageState(page->state.get());
        page->list->setContext(&m_page);
        page->state->start(&m_page);
        return page;
    }
    void routeMerge(const QByteArray &data, int status = 200)
    {
        m_server->route("GET", kMerge, FakeBackend::Reply::envelope(data, status, QStringLiteral("服务繁忙")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_server->setUnsignedPathPrefixes({ QStringLiteral("/tarvo-pingback/") });
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        QVERIFY(awaitVoid(SpUtils::init()));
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
        m_server->clearRequests();
        m_server->route("GET", kDetail,
            FakeBackend::Reply::envelope(R"({"id":77,"title":"事件","kind":1,"status":0,"is_subscribed":true})"));
        routeMerge(merged(3, 2, true));
        m_server->route("GET", kFeeds, FakeBackend::Reply::envelope(feeds(10, 2, false)));
        m_toasts.clear();
        QZToastUtils::resetForTest();
        QZToastUtils::setClockForTest([] { return qint64(0); }, [](int, std::function<void()>) {});
        connect(QZToastUtils::instance(), &QZToastUtils::toastChanged, this, [this] {
            if (QZToastUtils::instance()->showing()) {
                m_toasts.append(QZToastUtils::instance()->msg());
            }
        });
        SubjectEventSheetState::setDurationForTest(30);
    }
    void cleanup()
    {
        disconnect(QZToastUtils::instance(), nullptr, this, nullptr);
        SubjectEventSheetState::setDurationForTest(300);
        SubjectAutoScrollCommentsState::resetTimingForTest();
        SubjectVoteVm::setLoadingDelayForTest(1000);
        HostPlatform::resetForTest();
        PlatformServices::clearForTest();
    }

    // Opening makes one merged request and no timeline request; a pull then asks only for the
    // timeline, newest first, and the chat room keeps its object.
    void mergedThenTimeline()
    {
        auto page = openPage();
        QTRY_VERIFY(page->list->chatRoomData());
        QTRY_VERIFY(!page->state->vm()->isLoading());
        QCOMPARE(page->list->count(), 3);
        QCOMPARE(m_server->requestsTo(kMerge).size(), 1);
        QCOMPARE(m_server->requestsTo(kMerge).first().queryValue("topicId"), QStringLiteral("77"));
        QVERIFY(m_server->requestsTo(kMerge).first().sigValid);
        QCOMPARE(m_server->requestsTo(kFeeds).size(), 0);
        QCOMPARE(page->list->feeds().front().currentPage, CurrentPage::topicDetailPage);
        ChatRoomHolder *roomBefore = page->list->chatRoomData();
        QCOMPARE(roomBefore->commentCount(), 2);
        QVERIFY(roomBefore->hasVote());
        QCOMPARE(*page->list->cursor(), QStringLiteral("c4"));

        QVERIFY(awaitVoid(page->list->refreshData()));
        QCOMPARE(m_server->requestsTo(kMerge).size(), 1);
        const auto sent = m_server->requestsTo(kFeeds);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().queryValue("sort"), QStringLiteral("-1"));
        QCOMPARE(sent.first().queryValue("limit"), QStringLiteral("20"));
        QCOMPARE(sent.first().queryValue("cursor"), QString());
        QCOMPARE(page->list->count(), 2);
        QCOMPARE(page->list->chatRoomData(), roomBefore);
    }

    // A login on the page: the topic reloads, and so do the chat room and the vote, as the new
    // user's (the vote card shows that user's choice); the strip, the sheet and the card keep the
    // one room they hold.
    void loginBringsTheNewUsersRoom()
    {
        auto page = openPage();
        QTRY_VERIFY(page->list->chatRoomData());
        QTRY_VERIFY(!page->state->vm()->isLoading());
        ChatRoomHolder *room = page->list->chatRoomData();
        SubjectVoteVm vote;
        vote.setChatRoomData(room);
        QVERIFY(vote.hasVote() && !vote.isVoted());

        QByteArray voted = merged(3, 2, true);
        voted.replace(R"("isVoted":false,"votedVpId":"")", R"("isVoted":true,"votedVpId":"2")");
        voted.replace(R"("vpText":"反对","vpNum":0)", R"("vpText":"反对","vpNum":1)");
        routeMerge(voted);
        UserBeanData user;
        user.uid = 5;
        user.token = QStringLiteral("tok-5");
        UserModel::get().saveUserData(user);
        EventBusUtil::fire(LoginEvent { 1 });
        QTRY_COMPARE(m_server->requestsTo(kMerge).size(), 2);
        QTRY_VERIFY(vote.isVoted());
        QCOMPARE(page->list->chatRoomData(), room);
        QVERIFY(vote.option(1).value(QStringLiteral("selected")).toBool());
        QCOMPARE(m_server->requestsTo(kDetail).size(), 2);

        // A pull after that asks for the timeline only again.
        QVERIFY(awaitVoid(page->list->refreshData()));
        QCOMPARE(m_server->requestsTo(kMerge).size(), 2);
    }

    // Two switches send "1" then "-1"; the label follows; a load-more keeps the order and cursor.
    void orderSwitchAndPaging()
    {
        auto page = openPage();
        QTRY_VERIFY(page->list->chatRoomData());
        QVERIFY(page->list->desc());
        QVERIFY(awaitVoid(page->list->changeOrder()));
        QVERIFY(!page->list->desc());
        QVERIFY(awaitVoid(page->list->changeOrder()));
        QVERIFY(page->list->desc());
        const auto sent = m_server->requestsTo(kFeeds);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].queryValue("sort"), QStringLiteral("1"));
        QCOMPARE(sent[1].queryValue("sort"), QStringLiteral("-1"));

        m_server->route("GET", kFeeds, FakeBackend::Reply::envelope(feeds(10, 2, true)));
        QVERIFY(awaitVoid(page->list->refresh()));
        m_server->route("GET", kFeeds, FakeBackend::Reply::envelope(feeds(12, 3, false)));
        QVERIFY(awaitVoid(page->list->loadMore()));
        const auto more = m_server->requestsTo(kFeeds).last();
        QCOMPARE(more.queryValue("cursor"), QStringLiteral("c12"));
        QCOMPARE(more.queryValue("sort"), QStringLiteral("-1"));
        QCOMPARE(page->list->count(), 5);
        QVERIFY(!page->list->hasMore());
    }

    // While a request runs, refresh, order switch and load-more do nothing, not even flip the label.
    void busyDrops_data()
    {
        QTest::addColumn<int>("second");
        QTest::newRow("refresh") << 0;
        QTest::newRow("order switch") << 1;
        QTest::newRow("load-more") << 2;
    }
    void busyDrops()
    {
        QFETCH(int, second);
        auto page = openPage();
        QTRY_VERIFY(page->list->chatRoomData());
        m_server->route("GET", kFeeds, FakeBackend::Reply { 200, "", {}, 0, true });
        page->list->startChangeOrder();
        QTRY_VERIFY(page->list->isLoadingFeeds());
        QVERIFY(!page->list->desc());
        QCOMPARE(page->list->emptyType(), SubjectDetailEmptyType::HasContent);
        if (second == 0) {
            QVERIFY(awaitVoid(page->list->refresh()));
        } else if (second == 1) {
            QVERIFY(awaitVoid(page->list->changeOrder()));
        } else {
            QVERIFY(awaitVoid(page->list->loadMore()));
        }
        QVERIFY(!page->list->desc());
        // The held request may still be on its way to the server.
        QTRY_COMPARE(m_server->requestsTo(kFeeds).size(), 1);
        QCOMPARE(m_server->requestsTo(kMerge).size(), 1);
    }

    // What the page shows in place of rows after the first load and after a failed refresh.
    void emptyTypes_data()
    {
        QTest::addColumn<QByteArray>("merge");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("hasRoom");
        QTest::addColumn<int>("emptyType");
        QTest::newRow("rows") << merged(2, 0, false) << 200 << true << int(SubjectDetailEmptyType::HasContent);
        QTest::newRow("no rows") << merged(0, 0, false) << 200 << true << int(SubjectDetailEmptyType::NoContent);
        QTest::newRow("no feed list") << QByteArray("{}") << 200 << true << int(SubjectDetailEmptyType::NoContent);
        QTest::newRow("merge fails") << QByteArray("null") << 500 << false << int(SubjectDetailEmptyType::NoNet);
    }
    void emptyTypes()
    {
        QFETCH(QByteArray, merge);
        QFETCH(int, status);
        QFETCH(bool, hasRoom);
        QFETCH(int, emptyType);
        routeMerge(merge, status);
        auto page = openPage(true);
        QSignalSpy autoShow(page->list.get(), &SubjectDetailEventListVM::autoShowCommentsRequested);
        QTRY_VERIFY(!page->state->vm()->isLoading());
        QCOMPARE(page->list->loadMergeDataSuccess(), hasRoom);
        QCOMPARE(int(page->list->emptyType()), emptyType);
        QCOMPARE(m_toasts.isEmpty(), status == 200);
        // The open-comments flag is spent by the first load either way.
        QTRY_COMPARE(autoShow.size(), 1);
        QVERIFY(!page->list->autoShowComments());
        if (!hasRoom) {
            // No room: no load-more either.
            QVERIFY(awaitVoid(page->list->loadMore()));
            QCOMPARE(m_server->requestsTo(kFeeds).size(), 0);
            return;
        }
        // A failed timeline refresh after a good merged load keeps "no content" for an empty list.
        m_server->route("GET", kFeeds, FakeBackend::Reply::envelope("null", 500));
        QVERIFY(awaitVoid(page->list->refresh()));
        QVERIFY(!page->list->hasMore());
        QCOMPARE(int(page->list->emptyType()),
            page->list->count() ? int(SubjectDetailEmptyType::HasContent) : int(SubjectDetailEmptyType::NoContent));
    }

    // A tap raises the read count by one and marks the row read before it opens.
    void tapMarksRead()
    {
        auto page = openPage();
        QTRY_VERIFY(page->list->chatRoomData());
        QTRY_VERIFY(page->state->vm()->topicDetail());
        QSignalSpy open(page->list.get(), &SubjectDetailEventListVM::openFeedRequested);
        page->list->tapFeed(1);
        FeedBeanData feed = page->list->feeds()[1];
        QCOMPARE(*feed.readCount(), 6);
        QVERIFY(feed.isLocalReadValue());
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.first().at(2).toString(), QStringLiteral("2"));
        // The row's own live item opens, its topic's flag taken from the page.
        auto *opened = qobject_cast<LiveFeed *>(open.first().at(0).value<QObject *>());
        QCOMPARE(opened, page->list->feedAt(1));
        QVERIFY(opened->feed().topic->isSubscribedValue());
    }

    // The sheet: shown, shown with the keyboard, asked to close, and the drags.
    void sheetTransitions()
    {
        SubjectEventSheetState sheet;
        sheet.setScreenHeight(800);
        QCOMPARE(sheet.sheetTravel(), 800.0 - 256);
        sheet.showCommentList();
        QCOMPARE(sheet.commentListVisible(), false); // no chat room yet
        sheet.setProperty("hasChatRoom", true);

        sheet.tapStrip(); // empty room: the keyboard is asked for
        QCOMPARE(sheet.commentListShowType(), int(DetailPageCommentListShowType::showAnimating));
        QVERIFY(sheet.maskShown());
        sheet.dismissCommentList(); // ignored while animating
        QTRY_COMPARE(sheet.commentListShowType(), int(DetailPageCommentListShowType::showComplicateNeedShowKeyBoard));
        QCOMPARE(sheet.value(), 1.0);
        QCOMPARE(sheet.sheetTop(), 0.0);

        sheet.setCommentListShowType(DetailPageCommentListShowType::needDismissing);
        QTRY_COMPARE(sheet.commentListShowType(), int(DetailPageCommentListShowType::inactive));
        QVERIFY(!sheet.commentListVisible());
        QVERIFY(!sheet.maskShown());
        QCOMPARE(sheet.value(), 0.0);

        sheet.setProperty("roomHasContent", true);
        sheet.tapStrip();
        QTRY_COMPARE(sheet.commentListShowType(), int(DetailPageCommentListShowType::showComplicate));
        sheet.dismissCommentList();
        QTRY_VERIFY(!sheet.commentListVisible());

        // A drag: the layer shows at once, follows the finger, and a slow end closes it.
        sheet.dragStart();
        QVERIFY(sheet.commentListVisible());
        QCOMPARE(sheet.commentListShowType(), int(DetailPageCommentListShowType::inactive));
        sheet.dragUpdate(-sheet.sheetTravel() / 4);
        QCOMPARE(sheet.value(), 0.25);
        sheet.dragEnd(0);
        QTRY_VERIFY(!sheet.commentListVisible());
        // An upward fling opens it from where the drag left it.
        sheet.dragStart();
        sheet.dragUpdate(-sheet.sheetTravel() / 2);
        sheet.dragEnd(-800);
        QTRY_COMPARE(sheet.commentListShowType(), int(DetailPageCommentListShowType::showComplicate));
        QCOMPARE(sheet.value(), 1.0);
        sheet.dragUpdate(-5000); // nothing moves past the top
        QCOMPARE(sheet.value(), 1.0);

        // Scrolling past 180 shrinks the strip once; the closed sheet then sits 214 above the edge.
        sheet.scrolled(179);
        QVERIFY(sheet.stripExpanded());
        sheet.scrolled(180);
        QVERIFY(!sheet.stripExpanded());
        sheet.scrolled(0);
        QVERIFY(!sheet.stripExpanded());
        QCOMPARE(sheet.sheetTravel(), 800.0 - 214);
    }

    // The lines in view at rest after each step: (count, vote, collapse after step, expected).
    void stripSequences_data()
    {
        QTest::addColumn<int>("comments");
        QTest::addColumn<bool>("vote");
        QTest::addColumn<int>("collapseAfter"); // -1: never
        QTest::addColumn<QString>("expected");
        QTest::newRow("three expanded") << 2 << true << -1 << "01,20,12,01";
        QTest::newRow("two expanded: still") << 2 << false << -1 << "01";
        QTest::newRow("two, then collapsed") << 2 << false << 0 << "01,1,0,1";
        QTest::newRow("one: never rolls") << 1 << false << -1 << "0";
        QTest::newRow("four collapsed later") << 4 << false << 1 << "01,23,3,0";
    }
    void stripSequences()
    {
        QFETCH(int, comments);
        QFETCH(bool, vote);
        QFETCH(int, collapseAfter);
        QFETCH(QString, expected);
        SubjectAutoScrollCommentsState::setTimingForTest(30, 5, 5);
        ChatRoomHolder holder(room(comments, vote));
        SubjectAutoScrollCommentsState strip;
        strip.setChatRoomData(&holder);
        const QStringList steps = expected.split(QLatin1Char(','));
        auto shown = [&strip] {
            QString s;
            for (int i : strip.visibleIndexes()) {
                s += QString::number(i);
            }
            return s;
        };
        QSignalSpy stepped(&strip, &SubjectAutoScrollCommentsState::stepped);
        for (int i = 0; i < steps.size(); ++i) {
            QCOMPARE(shown(), steps[i]);
            if (i == collapseAfter) {
                strip.setStripExpanded(false);
            }
            if (i + 1 < steps.size()) {
                QVERIFY(stepped.wait(2000));
            }
        }
        if (collapseAfter >= 0) {
            QCOMPARE(strip.windowHeight(), 28.0);
        }
        if (steps.size() == 1) {
            QVERIFY(!strip.stepPending());
        }
    }

    // A room that started short stays one line tall; later lines roll two at a time while the host
    // still says expanded, so the one-line window rests on every second line.
    void stripStartedShort()
    {
        SubjectAutoScrollCommentsState::setTimingForTest(5, 5, 5);
        ChatRoomHolder holder(room(1, false));
        SubjectAutoScrollCommentsState strip;
        strip.setChatRoomData(&holder);
        QCOMPARE(strip.windowHeight(), 28.0);
        QVERIFY(!strip.stepPending());
        holder.value() = room(4, false);
        holder.execNotify();
        QCOMPARE(strip.windowHeight(), 28.0);
        QSignalSpy stepped(&strip, &SubjectAutoScrollCommentsState::stepped);
        QVERIFY(stepped.wait(2000));
        QCOMPARE(strip.offset(), 2);
        QVERIFY(stepped.wait(2000));
        QCOMPARE(strip.offset(), 4);
        QVERIFY(strip.visibleIndexes() == std::vector<int> { 0 });
        // Fewer lines afterwards: rolling goes on at offset modulo the new count.
        holder.value() = room(3, false);
        holder.execNotify();
        QCOMPARE(strip.count(), 3);
        QCOMPARE(strip.visibleIndexes().front(), strip.offset() % 3);
        strip.dispose();
        QVERIFY(!strip.stepPending());
    }

    // Held while it cannot be seen: no step starts, a roll under way stays where it is, and both
    // go on from there once the strip is seen again.
    void stripHeldWhileUnseen()
    {
        SubjectAutoScrollCommentsState::setTimingForTest(40, 200, 5);
        ChatRoomHolder holder(room(4, false));
        SubjectAutoScrollCommentsState strip;
        strip.setChatRoomData(&holder);
        QSignalSpy stepped(&strip, &SubjectAutoScrollCommentsState::stepped);
        strip.setRunning(false);
        QTest::qWait(120);
        QCOMPARE(stepped.count(), 0);
        QCOMPARE(strip.scrollProgress(), 0.0);
        strip.setRunning(true);
        QTRY_VERIFY(strip.scrollProgress() > 0);
        strip.setRunning(false);
        const qreal held = strip.scrollProgress();
        QTest::qWait(300);
        QCOMPARE(strip.scrollProgress(), held);
        QCOMPARE(stepped.count(), 0);
        strip.setRunning(true);
        QVERIFY(stepped.wait(2000));
        QCOMPARE(strip.offset(), 2);
    }

    // The body is signed in its key order; a success updates the shared record once, even after two
    // quick taps; a failure changes nothing and shows its text.
    void voteBodyAndRecord()
    {
        m_server->route("POST", kVote, FakeBackend::Reply::envelope(R"({"vpNums":[]})"));
        ChatRoomHolder holder(room(0, true));
        SubjectVoteVm vm;
        vm.setProperty("topicId", QStringLiteral("77"));
        vm.setChatRoomData(&holder);
        QSignalSpy finished(&vm, &SubjectVoteVm::voteFinished);
        vm.tapOption(&m_page, 1);
        vm.tapOption(&m_page, 0);
        QTRY_COMPARE(finished.size(), 1);
        const auto sent = m_server->requestsTo(kVote);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().body, QByteArray(R"({"voteId":"v9","vpId":"2","entityId":"77","entityType":1})"));
        QVERIFY(sent.first().sigValid);
        const VoteBean &vote = *holder.value().vote;
        QVERIFY(vote.isVotedValue());
        QCOMPARE(vote.votedVpIdText(), QStringLiteral("2"));
        QCOMPARE((*vote.vps)[0].vpNumValue(), 3);
        QCOMPARE((*vote.vps)[1].vpNumValue(), 2);
        QCOMPARE(vm.option(1).value("share").toReal(), 2.0 / 5.0);
        QVERIFY(vm.option(1).value("selected").toBool());
        QVERIFY(vm.takeAnimate(QStringLiteral("1")));
        QVERIFY(!vm.takeAnimate(QStringLiteral("1")));
        // Voted: a further tap sends nothing.
        vm.tapOption(&m_page, 0);
        QTest::qWait(20);
        QCOMPARE(m_server->requestsTo(kVote).size(), 1);

        ChatRoomHolder other(room(0, true));
        SubjectVoteVm failing;
        failing.setChatRoomData(&other);
        m_server->route("POST", kVote, FakeBackend::Reply::envelope("null", 500));
        QVERIFY(awaitVoid(failing.vote(&m_page, QStringLiteral("77"), QStringLiteral("1"))));
        QVERIFY(!other.value().vote->isVotedValue());
        QCOMPARE((*other.value().vote->vps)[0].vpNumValue(), 3);
        QCOMPARE(m_toasts.size(), 1);
        QVERIFY(!failing.isBusy());
    }

    // The room answered again for another user while a page of comments, a page of replies and
    // a vote of the user before were on their way: their answers belong to the room before and
    // leave the new one as it came (its comments, cursors and vote).
    void answersForTheRoomBefore()
    {
        bool release = false;
        const auto held = [&release](const QByteArray &body) {
            FakeBackend::Reply r = FakeBackend::Reply::envelope(body);
            r.heldUntil = [&release] { return release; };
            return r;
        };
        m_server->route("GET", QStringLiteral("/tarvo/aggr/topic/comment/v1/list"),
            held(R"({"cursor":"old2","hasMore":true,"commentList":[{"commentId":"o1","id":"o1","content":"旧页"}]})"));
        m_server->route("GET", QStringLiteral("/tarvo/aggr/topic/comment/reply/v1/list"),
            held(R"({"cursor":"r2","replyList":[{"id":"r1","commentId":"c1","content":"旧回复"}]})"));
        m_server->route("POST", kVote, held(R"({"vpNums":[]})"));
        ChatRoomData before = room(1, true);
        before.comments[0].id = QStringLiteral("c1");
        before.comments[0].commentId = QStringLiteral("c1");
        before.hasMore = true;
        before.cursor = QStringLiteral("old1");
        ChatRoomHolder holder(before);
        SubjectEventCommentListVM list(&holder, QStringLiteral("77"));
        SubjectVoteVm vote;
        vote.setChatRoomData(&holder);
        bool loaded = false;
        bool expanded = false;
        bool voted = false;
        const auto track = [](QCoro::Task<void> task, bool &done) {
            return [](QCoro::Task<void> t, bool &d) -> QCoro::Task<void> {
                co_await std::move(t);
                d = true;
            }(std::move(task), done);
        };
        auto a = track(list.loadMore(), loaded);
        auto b = track(list.expandMoreReply(QStringLiteral("c1"), 0), expanded);
        auto c = track(vote.vote(&m_page, QStringLiteral("77"), QStringLiteral("1")), voted);
        QTRY_COMPARE(m_server->requests().size(), 3);

        ChatRoomData after = room(2, true);
        after.comments[0].id = QStringLiteral("c1");
        after.comments[0].commentId = QStringLiteral("c1");
        after.hasMore = true;
        after.cursor = QStringLiteral("new1");
        holder.replace(after);
        release = true;
        QTRY_VERIFY(loaded && expanded && voted);
        const ChatRoomData &now = holder.value();
        QCOMPARE(int(now.comments.size()), 2);
        QCOMPARE(now.cursor, std::optional<QString>(QStringLiteral("new1")));
        QVERIFY(now.hasMore);
        QVERIFY(now.replies.value(QStringLiteral("c1")).empty());
        QVERIFY(!now.vote->isVotedValue());
        QCOMPARE((*now.vote->vps)[0].vpNumValue(), 3);
        QVERIFY(!list.isLoadingMore);
        QVERIFY(!vote.isBusy());
    }

    // Nobody voted yet: total 0, no bar; after this user's vote the option holds the whole bar.
    void voteFromZero()
    {
        m_server->route("POST", kVote, FakeBackend::Reply::envelope("{}"));
        ChatRoomData data = room(0, true);
        (*data.vote->vps)[0].vpNum = 0;
        (*data.vote->vps)[1].vpNum = 0;
        ChatRoomHolder holder(data);
        SubjectVoteVm vm;
        vm.setChatRoomData(&holder);
        QCOMPARE(vm.option(0).value("share").toReal(), 0.0);
        QVERIFY(awaitVoid(vm.vote(&m_page, QStringLiteral("77"), QStringLiteral("1"))));
        QCOMPARE(vm.option(0).value("share").toReal(), 1.0);
        QCOMPARE(vm.option(0).value("countText").toString(), QStringLiteral("1"));
    }

    // The overlay shows only when the answer comes after the (injected) delay.
    void voteOverlayTiming_data()
    {
        QTest::addColumn<int>("replyDelay");
        QTest::addColumn<bool>("overlay");
        QTest::newRow("fast answer") << 0 << false;
        QTest::newRow("slow answer") << 300 << true;
    }
    void voteOverlayTiming()
    {
        QFETCH(int, replyDelay);
        QFETCH(bool, overlay);
        // The fast case leaves the loopback answer ample room under a busy machine.
        SubjectVoteVm::setLoadingDelayForTest(overlay ? 20 : 3000);
        FakeBackend::Reply reply = FakeBackend::Reply::envelope("{}");
        reply.delayMs = replyDelay;
        m_server->route("POST", kVote, reply);
        ChatRoomHolder holder(room(0, true));
        SubjectVoteVm vm;
        vm.setChatRoomData(&holder);
        bool sawOverlay = false;
        connect(QZLoading::instance(), &QZLoading::loadingChanged, &vm,
            [&sawOverlay] { sawOverlay = sawOverlay || QZLoading::instance()->showing(); });
        QVERIFY(awaitVoid(vm.vote(&m_page, QStringLiteral("77"), QStringLiteral("1"))));
        QCOMPARE(sawOverlay, overlay);
        QVERIFY(!QZLoading::instance()->showing());
    }

    // The push sheet on a phone: switching on asks for the permission first (refused: nothing is
    // sent); an event topic's switch sends choice 3; switching off never asks; choices only while on.
    void pushSettings()
    {
        HostPlatform::setCurrentForTest(HostPlatform::Android);
        QVERIFY(SubjectHeaderVM::showsPushButton());
        FakePermissions fakePermissions;
        FakePermissions *permissions = &fakePermissions;
        PlatformServices::registerService(QString::fromLatin1(kPermissionServiceKey), permissions);
        m_server->route("POST", kPush, FakeBackend::Reply::envelope(R"({"push_type":1})"));

        SubjectHeaderVM header;
        auto topic = std::make_shared<TopicBeanData>(77, QStringLiteral("事件"));
        topic->kind = 1;
        topic->pushTypeNew = topic->pushTypeOld = 0;
        header.setTopic(topic);
        SubjectNotificationSettingState sheet;
        sheet.setHeaderVM(&header);
        QVERIFY(sheet.isEvent());
        QCOMPARE(sheet.pushChoice(), 1);

        permissions->state = PermissionStatus::denied;
        QVERIFY(awaitVoid(sheet.pushOn(nullptr, true)));
        QCOMPARE(permissions->asked, 1);
        QCOMPARE(m_server->requestsTo(kPush).size(), 0);
        QVERIFY(!sheet.isPushOn());

        permissions->state = PermissionStatus::granted;
        QVERIFY(awaitVoid(sheet.pushOn(nullptr, true)));
        QCOMPARE(m_server->requestsTo(kPush).size(), 1);
        QCOMPARE(
            m_server->requestsTo(kPush).last().body, QByteArray(R"({"pushType":1,"topicId":"77","pushChoice":3})"));
        QVERIFY(sheet.isPushOn());

        QVERIFY(awaitVoid(sheet.pushOn(nullptr, false)));
        QCOMPARE(permissions->asked, 2);
        QCOMPARE(
            m_server->requestsTo(kPush).last().body, QByteArray(R"({"pushType":0,"topicId":"77","pushChoice":3})"));

        // An interest topic: choices do nothing while off, the chosen one does nothing while on.
        auto interest = std::make_shared<TopicBeanData>(78, QStringLiteral("兴趣"));
        interest->kind = 0;
        interest->pushTypeNew = interest->pushTypeOld = 0;
        header.setTopic(interest);
        QVERIFY(!sheet.isEvent());
        QVERIFY(awaitVoid(sheet.choose(nullptr, 2)));
        QCOMPARE(m_server->requestsTo(kPush).size(), 2);
        interest->pushTypeNew = interest->pushTypeOld = 1;
        QVERIFY(awaitVoid(sheet.choose(nullptr, 1)));
        QCOMPARE(m_server->requestsTo(kPush).size(), 2);
        QVERIFY(awaitVoid(sheet.choose(nullptr, 2)));
        QCOMPARE(m_server->requestsTo(kPush).size(), 3);
        QCOMPARE(
            m_server->requestsTo(kPush).last().body, QByteArray(R"({"pushType":1,"topicId":"78","pushChoice":2})"));
        QCOMPARE(sheet.pushChoice(), 2);

        // A failed change keeps the record and shows its text.
        m_server->route("POST", kPush, FakeBackend::Reply::envelope("null", 500));
        QVERIFY(awaitVoid(sheet.choose(nullptr, 1)));
        QCOMPARE(sheet.pushChoice(), 2);
        QCOMPARE(m_toasts.size(), 1);

        HostPlatform::setCurrentForTest(HostPlatform::MacOS);
        QVERIFY(!SubjectHeaderVM::showsPushButton());
    }
};

QObject *makeSubjectEventTest()
{
    return new TestSubjectEvent;
}

#include "tst_subject_event.moc"
