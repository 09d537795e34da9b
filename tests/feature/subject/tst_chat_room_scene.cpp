// The topic's chat room in the client's main window: a room opened again on the same topic page
// starts where the last one was left (its first visible row at that row's last place), while a
// room on another topic page starts at its top.
#include "comment_routes.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/position_list/item_position.h"
#include "fake_backend.h"
#include "feature/subject/event/chat_room_holder.h"
#include "feature/subject/event/event_comment_list_state.h"
#include "feature/subject/event/subject_event_comment_list_vm.h"
#include "feature/subject/event/subject_event_sheet_state.h"
#include "model/topic/topic_bean_data.h"
#include "scene_harness.h"
#include "scene_items.h"
#include "scene_start.h"
#include "source_folder.h"
#include "test_support.h"
#include "topic_feed_route.h"

#include <QQuickItem>
#include <QtTest>

class TestChatRoomScene : public QObject
{
    Q_OBJECT

    std::unique_ptr<SceneBackend> m_server;

    // The topic page of event topic `id`, pushed as a tap on a topic opens it, with its items in.
    static QQuickItem *openTopic(SceneHarness &scene, qint64 id)
    {
        QQuickItem *page = TestSupport::openTopicPage(scene.window(), id);
        if (!page || !QTest::qWaitFor([&] { return scene.find(QStringLiteral("subjectAutoScrollComments")); }, 10000)) {
            return nullptr;
        }
        return page;
    }

    // The chat room of the topic page on top, opened by a tap on its strip.
    static EventCommentListState *openChatRoom(SceneHarness &scene, QQuickItem *page)
    {
        auto *sheet = page->findChild<SubjectEventSheetState *>();
        scene.tap(scene.find(QStringLiteral("subjectAutoScrollComments")));
        if (!QTest::qWaitFor(
                [&] { return sheet->commentListShowType() == int(DetailPageCommentListShowType::showComplicate); },
                10000)) {
            return nullptr;
        }
        auto *room = page->findChild<EventCommentListState *>();
        if (room && !QTest::qWaitFor([&] { return !room->itemPositionsListener()->positions().empty(); }, 10000)) {
            return nullptr;
        }
        return room;
    }

    static ItemPosition firstVisible(EventCommentListState *room)
    {
        return room->itemPositionsListener()->firstVisible().value<ItemPosition>();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        m_server = std::make_unique<SceneBackend>(SceneBackend::Fixtures);
        installTopicFeedRoute(*m_server, SourceFolder::sampleFixtures());
        installCommentRoutes(*m_server, SourceFolder::sampleFixtures());
        QVERIFY(m_server->startTrusted());
    }

    void cleanup() { m_server.reset(); }

    void reopenedRoomStartsWhereItWasLeft()
    {
        SceneHarness scene(QSize(1366, 768));
        QQuickItem *page = openTopic(scene, 1001);
        QVERIFY(page);
        auto *sheet = page->findChild<SubjectEventSheetState *>();
        EventCommentListState *room = openChatRoom(scene, page);
        QVERIFY(room);
        // A room opened the first time starts at its top; a row made ahead of need (not yet in its
        // place) is not taken for one on screen.
        QCOMPARE(firstVisible(room).index, 0);

        // Scrolled down by the wheel until the first rows are gone, then closed.
        QQuickItem *list = scene.find(QStringLiteral("chatRoomList"));
        QVERIFY(list);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                scene.wheelNotches(scene.centreOf(list), -2);
                return firstVisible(room).index >= 3;
            }(),
            10000);
        QObject *engine = list->property("engine").value<QObject *>();
        QVERIFY(engine);
        QTRY_VERIFY(!engine->property("scrolling").toBool()); // the wheel's motion has come to rest
        QTest::qWait(0);
        const ItemPosition left = firstVisible(room);
        scene.key(Qt::Key_Escape);
        QTRY_COMPARE(sheet->commentListShowType(), int(DetailPageCommentListShowType::inactive));
        QTRY_VERIFY(!page->findChild<EventCommentListState *>());

        room = openChatRoom(scene, page);
        QVERIFY(room);
        QTRY_COMPARE(firstVisible(room).index, left.index);
        QVERIFY2(qAbs(firstVisible(room).itemLeadingEdge - left.itemLeadingEdge) < 0.01,
            qPrintable(firstVisible(room).toString() + QStringLiteral(" for ") + left.toString()));
        QVERIFY(scene.grab().save(TestSupport::shotDir(QStringLiteral("chat-room")) + QStringLiteral("/reopened.png")));
        scene.key(Qt::Key_Escape);
        QTRY_COMPARE(sheet->commentListShowType(), int(DetailPageCommentListShowType::inactive));

        // Another topic page is another place: its room starts at the top.
        QQuickItem *other = openTopic(scene, 1001);
        QVERIFY(other);
        QVERIFY(other != page);
        EventCommentListState *otherRoom = openChatRoom(scene, other);
        QVERIFY(otherRoom);
        QTRY_COMPARE(firstVisible(otherRoom).index, 0);
        QCOMPARE(firstVisible(otherRoom).itemLeadingEdge, 0.0);
    }
};

QTEST_MAIN(TestChatRoomScene)
#include "tst_chat_room_scene.moc"
