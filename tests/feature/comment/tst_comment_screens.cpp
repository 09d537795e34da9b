#include "comment_test_util.h"
#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "common/session/login_event.h"
#include "common/theme/app_screen_media.h"
#include "fake_backend.h"
#include "feature/comment/comment_events.h"
#include "feature/comment/comment_half_screen_bottom_state.h"
#include "feature/comment/comment_hooks.h"
#include "feature/comment/comment_input_page.h"
#include "feature/comment/comment_like_state.h"
#include "feature/comment/comment_list_page.h"
#include "feature/comment/comment_list_vm.h"
#include "feature/comment/comment_util.h"
#include "feature/comment/comment_widget_state.h"
#include "feature/detail/qz_animation_view_state.h"
#include "scene_items.h"
#include "source_folder.h"
#include "test_support.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QSignalSpy>
#include <QStyleHints>
#include <QtTest>

// The comment bar, the like button and the input sheet in a real Qt Quick scene: what a tap does,
// and screenshots in both themes (written to <build>/tests/feature/comment/comment-screens/).
namespace {
// QTest::keyClicks takes widgets only; a Quick window gets its keys one at a time.
void typeText(QWindow *window, const char *text)
{
    for (const char *c = text; *c; ++c) {
        QTest::keyClick(window, *c);
    }
}
} // namespace

class TestCommentScreens : public QObject
{
    Q_OBJECT

    QString m_outDir;
    std::unique_ptr<QQuickView> m_view;
    std::shared_ptr<FeedBeanData> m_feed;
    std::unique_ptr<FakeBackend> m_server;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

    QQuickItem *item(const QString &name) const { return m_view->rootObject()->findChild<QQuickItem *>(name); }

    // The sheet lives in the window's content item, above the page.
    QQuickItem *sheet() const
    {
        return m_view->contentItem()->findChild<QQuickItem *>(QStringLiteral("commentHalfScreenBottom"));
    }

    QQuickItem *inSheet(const QString &name) const
    {
        QQuickItem *s = sheet();
        return s ? s->findChild<QQuickItem *>(name) : nullptr;
    }

    // The comment list sheet, in the window's content item like the input sheet.
    QQuickItem *listSheet() const
    {
        return m_view->contentItem()->findChild<QQuickItem *>(QStringLiteral("commentListPage"));
    }

    QQuickItem *visible(const QString &name) const
    {
        const QList<QQuickItem *> found = TestSupport::visibleItems(m_view->contentItem(), name);
        return found.isEmpty() ? nullptr : found.first();
    }

    // The feed's comments, all written by the logged-in user (uid 7), newest first: `total` of
    // them in pages of 10. Deleted ones leave every later answer. The pages after the first are
    // answered once `olderReleased` holds.
    void serveOwnComments(int total, std::shared_ptr<bool> olderReleased = std::make_shared<bool>(true))
    {
        auto deleted = std::make_shared<QSet<qint64>>();
        m_server->route(QStringLiteral("GET"), QStringLiteral("/tarvo/comment/feed/comment/list"),
            [total, deleted, olderReleased](const FakeBackend::Received &request) {
                bool older = false;
                const qint64 cursor = request.queryValue(QStringLiteral("min_cursor")).toLongLong(&older);
                QByteArray rows;
                qint64 last = 0;
                int shown = 0;
                bool more = false;
                for (qint64 id = total; id >= 1; --id) {
                    if (deleted->contains(id) || (older && id >= cursor)) {
                        continue;
                    }
                    if (shown == 10) {
                        more = true;
                        break;
                    }
                    rows += (rows.isEmpty() ? "" : ",")
                        + QStringLiteral(R"({"comment_id":%1,"content":"第%1条评论","create_time":%2,)"
                                         R"("user":{"user_id":7,"nickname":"小鱼"}})")
                              .arg(id)
                              .arg(1765600000000 + id)
                              .toUtf8();
                    last = id;
                    ++shown;
                }
                FakeBackend::Reply reply = FakeBackend::Reply::envelope(
                    QStringLiteral(R"({"has_more":%1,"min_cursor":%2,"comment_count":%3,"data":[)")
                        .arg(more ? "true" : "false")
                        .arg(last)
                        .arg(total - deleted->size())
                        .toUtf8()
                    + rows + "]}");
                if (older) {
                    reply.heldUntil = [olderReleased] { return *olderReleased; };
                }
                return reply;
            });
        m_server->route(QStringLiteral("POST"), QStringLiteral("/tarvo/comment/feed/comment/delete"),
            [deleted](const FakeBackend::Received &request) {
                const QJsonObject body = QJsonDocument::fromJson(request.body).object();
                deleted->insert(body.value(QStringLiteral("comment_id")).toVariant().toLongLong());
                return FakeBackend::Reply::envelope("null");
            });
    }

    // Opens the comment list from the bar's comment button; answers its view model once the first
    // page is in.
    CommentListVM *openList()
    {
        tap(item(QStringLiteral("bar"))->findChild<QQuickItem *>(QStringLiteral("commentButton")));
        if (!QTest::qWaitFor([this] { return listSheet() != nullptr; }, 5000)) {
            return nullptr;
        }
        auto *vm = listSheet()->property("vm").value<CommentListVM *>();
        if (!vm || !QTest::qWaitFor([vm] { return vm->count() > 0 && vm->firstPageAnswered(); }, 8000)) {
            return nullptr;
        }
        QTest::qWait(300); // the sheet slides in
        return vm;
    }

    // The comment list sheet's entry and the text it shows.
    QQuickItem *listEntry() const
    {
        const QList<QQuickItem *> found = TestSupport::visibleItems(listSheet(), QStringLiteral("commentEntry"));
        return found.isEmpty() ? nullptr : found.last();
    }
    QString listEntryText() const
    {
        QQuickItem *entry = listEntry();
        QQuickItem *text = entry ? entry->findChild<QQuickItem *>(QStringLiteral("commentEntryText")) : nullptr;
        return text ? text->property("text").toString() : QString();
    }
    void closeList()
    {
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!listSheet());
    }

    void longPress(QQuickItem *target)
    {
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, at);
        QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 300);
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, at);
    }

    void tap(QQuickItem *target, QPointF at = QPointF(-1, -1))
    {
        QVERIFY(target);
        const QPointF local = at.x() < 0 ? QPointF(target->width() / 2, target->height() / 2) : at;
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, target->mapToScene(local).toPoint());
    }

    void grab(const QString &name)
    {
        QTest::qWait(50);
        const QImage image = m_view->grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(m_outDir + QLatin1Char('/') + name));
    }

    void openScene(bool dark)
    {
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_view->setSource(
            QUrl::fromLocalFile(SourceFolder::path(QStringLiteral("tests/feature/comment/qml/CommentScene.qml"))));
        QCOMPARE(m_view->status(), QQuickView::Ready);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));

        m_feed = std::make_shared<FeedBeanData>();
        m_feed->id = 7;
        m_feed->setCommentNum(128);
        m_feed->zols = 12860;
        m_feed->setIsCollected(true);
        m_feed->setCollectedNum(36);
        item(QStringLiteral("bar"))->findChild<CommentWidgetState *>()->setFeedBeanData(m_feed);
        item(QStringLiteral("listBar"))->findChild<CommentWidgetState *>()->setFeedBeanData(m_feed);
        auto like = std::make_shared<TopicCommentBean>();
        like->commentId = QStringLiteral("c1");
        like->liked = true;
        like->likeCount = 3;
        item(QStringLiteral("likeWidget"))->findChild<CommentLikeState *>()->setComment(like);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_outDir = TestSupport::shotDir(QStringLiteral("comment-screens"));
        QDir().mkpath(m_outDir);
        CommentHalfScreenBottomState::setDelaysForTest(0, 0);
    }

    void init()
    {
        CommentTest::logIn();
        CommentUtil::get().clearForTest();
        m_server = std::make_unique<FakeBackend>();
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
    }

    void cleanup()
    {
        CommentHooks::reset();
        QZAnimationViewState::resetForTest();
        m_view.reset();
        m_hosts.reset();
        m_server.reset();
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screenshots()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
        CommentUtil::get().saveFeedDraft(7, QStringLiteral("这是一条没发出去的评论🙂"));
        openScene(dark);
        QCOMPARE(item(QStringLiteral("commentCount"))->property("text").toString(), QStringLiteral("128"));
        QCOMPARE(item(QStringLiteral("zolCount"))->property("text").toString(), QStringLiteral("1.3万"));
        grab(QStringLiteral("comment-bar-%1.png").arg(suffix));

        // The user's way in: a tap on the entry passes the gate and opens the sheet.
        tap(item(QStringLiteral("commentEntry")));
        QTRY_VERIFY(sheet());
        QTRY_VERIFY(sheet()->property("inputState").value<CommentHalfScreenBottomState *>()->showMask());
        QCOMPARE(inSheet(QStringLiteral("commentCounter"))->property("text").toString(), QStringLiteral("12/300"));
        QCOMPARE(inSheet(QStringLiteral("commentField"))->property("text").toString(),
            QStringLiteral("这是一条没发出去的评论🙂"));
        QTest::qWait(150); // the background fade
        grab(QStringLiteral("input-sheet-%1.png").arg(suffix));
    }

    // Typing counts, a blank send is refused, and a tap on the dimming layer closes the sheet and
    // leaves the text in the bar.
    void sheetBehaviour()
    {
        openScene(false);
        auto *bar = item(QStringLiteral("bar"))->findChild<CommentWidgetState *>();
        QVERIFY(showCommentInputPage(CommentType::feed, item(QStringLiteral("bar")), std::nullopt, [] {
            CommentInputArgs a;
            a.feedId = 7;
            return a;
        }()));
        QTRY_VERIFY(sheet());
        QQuickItem *field = inSheet(QStringLiteral("commentField"));
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(m_view.get(), "   ");
        QCOMPARE(inSheet(QStringLiteral("commentCounter"))->property("text").toString(), QStringLiteral("3/300"));
        CommentTest::ToastLog toasts;
        tap(inSheet(QStringLiteral("commentSendButton")));
        QTRY_COMPARE(toasts.texts, QStringList { QStringLiteral("不可发布空白内容") });

        typeText(m_view.get(), "ok");
        QCOMPARE(inSheet(QStringLiteral("commentCounter"))->property("text").toString(), QStringLiteral("5/300"));
        tap(inSheet(QStringLiteral("commentDimLayer")), QPointF(20, 20));
        QTRY_VERIFY(!sheet());
        QTRY_COMPARE(bar->entryText(), QStringLiteral("   ok"));
        QCOMPARE(item(QStringLiteral("commentEntryText"))->property("text").toString(), QStringLiteral("   ok"));
        // Reopened, the text is back.
        tap(item(QStringLiteral("commentEntry")));
        QTRY_VERIFY(sheet());
        QCOMPARE(inSheet(QStringLiteral("commentField"))->property("text").toString(), QStringLiteral("   ok"));
    }

    // Enter sends, as in every form; Shift+Enter breaks the line, and that break is sent.
    void enterSendsShiftEnterBreaksLine()
    {
        m_server->route("POST", "/tarvo/comment/feed/comment/add",
            FakeBackend::Reply::json(R"({"status":200,"data":{"comment_id":501,"content":"one\ntwo"}})"));
        openScene(false);
        tap(item(QStringLiteral("commentEntry")));
        QTRY_VERIFY(sheet());
        QQuickItem *field = inSheet(QStringLiteral("commentField"));
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(m_view.get(), "one");
        QTest::keyClick(m_view.get(), Qt::Key_Return, Qt::ShiftModifier);
        typeText(m_view.get(), "two");
        QCOMPARE(field->property("text").toString(), QStringLiteral("one\ntwo"));
        QVERIFY(m_server->requestsTo(QStringLiteral("/tarvo/comment/feed/comment/add")).isEmpty());
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/tarvo/comment/feed/comment/add")).size(), 1);
        const auto sent = m_server->requestsTo(QStringLiteral("/tarvo/comment/feed/comment/add"));
        QCOMPARE(QJsonDocument::fromJson(sent[0].body).object().value(QStringLiteral("content")).toString(),
            QStringLiteral("one\ntwo"));
        QTRY_VERIFY(!sheet());
    }

    // The sheet closed by a tap on the dimming layer while its post runs: the text stays in the
    // bar until the answer; then the toast, the comment handed to the bar's owner, the count up
    // by one and the bar empty; one request in all, also after the sheet was opened again.
    void dismissWhilePostingInScene()
    {
        // The answer waits until the test has checked what shows while the post runs.
        auto released = std::make_shared<bool>(false);
        FakeBackend::Reply held
            = FakeBackend::Reply::json(R"({"status":200,"data":{"comment_id":501,"content":"ok"}})");
        held.heldUntil = [released] { return *released; };
        m_server->route("POST", "/tarvo/comment/feed/comment/add", held);
        openScene(false);
        auto *bar = item(QStringLiteral("bar"))->findChild<CommentWidgetState *>();
        QSignalSpy commented(bar, &CommentWidgetState::feedCommented);
        CommentTest::ToastLog toasts;
        tap(item(QStringLiteral("commentEntry")));
        QTRY_VERIFY(sheet());
        QTRY_VERIFY(inSheet(QStringLiteral("commentField"))->hasActiveFocus());
        typeText(m_view.get(), "ok");
        tap(inSheet(QStringLiteral("commentSendButton")));
        QTRY_VERIFY(sheet()->property("inputState").value<CommentHalfScreenBottomState *>()->isPosting());
        tap(inSheet(QStringLiteral("commentDimLayer")), QPointF(20, 20));
        QTRY_VERIFY(!sheet());
        // The closed sheet hands its text to the bar through the event bus, a turn later.
        QTRY_COMPARE(bar->entryText(), QStringLiteral("ok")); // kept until the post succeeds

        // Opened again at once: the text is there, the send waits for the first post.
        tap(item(QStringLiteral("commentEntry")));
        QTRY_VERIFY(sheet());
        QCOMPARE(inSheet(QStringLiteral("commentField"))->property("text").toString(), QStringLiteral("ok"));
        tap(inSheet(QStringLiteral("commentSendButton")));
        QVERIFY(toasts.texts.isEmpty());
        QCOMPARE(commented.size(), 0);

        *released = true;
        QTRY_COMPARE_WITH_TIMEOUT(toasts.texts, QStringList { QStringLiteral("发布成功") }, 8000);
        QCOMPARE(commented.size(), 1);
        QTRY_COMPARE(item(QStringLiteral("commentCount"))->property("text").toString(), QStringLiteral("129"));
        QTRY_VERIFY(!sheet()); // the reopened sheet closed as the sender would have
        QTRY_COMPARE(bar->entryText(), QStringLiteral("发表你的观点~"));
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/comment/feed/comment/add")).size(), 1);
        QVERIFY(!CommentUtil::get().getFeedDraft(7));
    }

    // The user deletes their own comments from the sheet, one by one through the delete sheet: no
    // page is asked for while the rest fills the list; once it no longer does, the next page is.
    void listLoadsMoreWhenDeletesLeaveItShort()
    {
        auto released = std::make_shared<bool>(false);
        serveOwnComments(24, released);
        const QString pages = QStringLiteral("/tarvo/comment/feed/comment/list");
        openScene(false);
        CommentListVM *vm = openList();
        QVERIFY(vm);
        QCOMPARE(vm->count(), 10);
        auto *refresh = listSheet()->property("refreshList").value<QQuickItem *>();
        auto *list = refresh->property("listView").value<QQuickItem *>();
        QVERIFY(list->property("contentHeight").toDouble() > refresh->height());

        int deletes = 0;
        while (list->property("contentHeight").toDouble() >= refresh->height()) {
            QVERIFY(deletes < 10);
            QCOMPARE(m_server->requestsTo(pages).size(), 1);
            const int before = vm->count();
            QQuickItem *row = nullptr;
            QTRY_VERIFY((row = visible(QStringLiteral("commentListCell"))) != nullptr);
            longPress(row);
            QQuickItem *choice = nullptr;
            QTRY_VERIFY((choice = visible(QStringLiteral("sheetItem0"))) != nullptr);
            QTest::qWait(300); // the sheet slides up
            tap(choice);
            QTRY_COMPARE(vm->count(), before - 1);
            QTRY_VERIFY(!visible(QStringLiteral("sheetItem0")));
            ++deletes;
            QTest::qWait(100); // the rows settle
        }
        QVERIFY(deletes > 0);
        QTRY_COMPARE(m_server->requestsTo(pages).size(), 2);
        QCOMPARE(m_server->requestsTo(pages).last().queryValue(QStringLiteral("min_cursor")), QStringLiteral("15"));
        *released = true;
        QTRY_COMPARE(vm->count(), 10 - deletes + 10);
        QTRY_VERIFY(list->property("contentHeight").toDouble() > refresh->height());
        QCOMPARE(vm->title(), QStringLiteral("全部评论 %1").arg(24 - deletes));
    }

    // Escape closes the top sheet only, wherever the keyboard went: the input sheet, the comment
    // list, and the list after its own input sheet or delete sheet was opened and closed.
    void escapeClosesTheTopSheet_data()
    {
        QTest::addColumn<QString>("used");
        QTest::newRow("input sheet") << QStringLiteral("input");
        QTest::newRow("list") << QString();
        QTest::newRow("list after its input sheet") << QStringLiteral("listInput");
        QTest::newRow("list after its delete sheet") << QStringLiteral("listDelete");
    }
    void escapeClosesTheTopSheet()
    {
        QFETCH(QString, used);
        serveOwnComments(3);
        openScene(false);
        if (used == QLatin1String("input")) {
            tap(item(QStringLiteral("commentEntry")));
            QTRY_VERIFY(sheet());
            QTRY_VERIFY(inSheet(QStringLiteral("commentField"))->hasActiveFocus());
            QTest::keyClick(m_view.get(), Qt::Key_Escape);
            QTRY_VERIFY(!sheet());
            return;
        }
        QVERIFY(openList());
        if (used == QLatin1String("listInput")) {
            QQuickItem *entry = nullptr;
            for (QQuickItem *found : TestSupport::visibleItems(listSheet(), QStringLiteral("commentEntry"))) {
                entry = found;
            }
            QVERIFY(entry);
            tap(entry);
            QTRY_VERIFY(sheet());
            QTRY_VERIFY(inSheet(QStringLiteral("commentField"))->hasActiveFocus());
            QTest::keyClick(m_view.get(), Qt::Key_Escape);
            QTRY_VERIFY(!sheet());
            QVERIFY(listSheet());
        } else if (used == QLatin1String("listDelete")) {
            QQuickItem *row = nullptr;
            QTRY_VERIFY((row = visible(QStringLiteral("commentListCell"))) != nullptr);
            longPress(row);
            QTRY_VERIFY(visible(QStringLiteral("sheetItem0")));
            QTest::keyClick(m_view.get(), Qt::Key_Escape);
            QTRY_VERIFY(!visible(QStringLiteral("sheetItem0")));
            QVERIFY(listSheet());
            QVERIFY(!listSheet()->property("closing").toBool());
        }
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!listSheet());
    }

    // An item whose id needs all 64 bits: the comment posted, the comment list opened and the zol
    // given from the bar each name it with every digit (a JavaScript number would send ...992).
    void idAbove2Pow53InScene()
    {
        const QString bigId = QStringLiteral("9007199254740993");
        m_server->route("POST", "/tarvo/comment/feed/comment/add",
            FakeBackend::Reply::json(R"({"status":200,"data":{"comment_id":501,"content":"ok"}})"));
        m_server->route("GET", "/tarvo/comment/feed/comment/list",
            FakeBackend::Reply::envelope(R"({"has_more":false,"comment_count":0,"data":[]})"));
        m_server->route("POST", "/tarvo/api/v1/feed/zol/", FakeBackend::Reply::envelope("null"));
        QZAnimationViewState::useTestClockForTest(0);
        openScene(false);
        m_feed->id = bigId.toLongLong();
        auto *bar = item(QStringLiteral("bar"))->findChild<CommentWidgetState *>();
        bar->setFeedBeanData(m_feed);
        QCOMPARE(bar->feedIdText(), bigId);

        tap(item(QStringLiteral("commentEntry")));
        QTRY_VERIFY(sheet());
        QTRY_VERIFY(inSheet(QStringLiteral("commentField"))->hasActiveFocus());
        typeText(m_view.get(), "ok");
        tap(inSheet(QStringLiteral("commentSendButton")));
        QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/tarvo/comment/feed/comment/add")).size(), 1);
        QVERIFY(m_server->requestsTo(QStringLiteral("/tarvo/comment/feed/comment/add"))
                    .first()
                    .body.contains("\"feed_id\":" + bigId.toUtf8()));
        QTRY_VERIFY(!sheet());

        QQuickItem *zol = item(QStringLiteral("bar"))->findChild<QQuickItem *>(QStringLiteral("zolTapArea"));
        QVERIFY(zol);
        tap(zol);
        QZAnimationViewState::advanceForTest(5000);
        QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/tarvo/api/v1/feed/zol/")).size(), 1);
        QVERIFY(m_server->requestsTo(QStringLiteral("/tarvo/api/v1/feed/zol/"))
                    .first()
                    .body.contains("\"feed_id\":\"" + bigId.toUtf8() + "\""));

        tap(item(QStringLiteral("bar"))->findChild<QQuickItem *>(QStringLiteral("commentButton")));
        QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/tarvo/comment/feed/comment/list")).size(), 1);
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/comment/feed/comment/list"))
                     .first()
                     .queryValue(QStringLiteral("feed_id")),
            bigId);
    }

    // The comment list sheet's own bar: the post names the sheet's item, the comment leads the
    // list, and the sheet's title and the item's count (a row elsewhere holds the item) grow by one.
    // An unsent text stays with its item and with its user: another item's sheet starts empty, and
    // so does the first item's sheet once another user has logged in.
    void listSheetPostsOnItsItemAndKeepsDraftsApart()
    {
        serveOwnComments(3);
        m_server->route("POST", "/tarvo/comment/feed/comment/add",
            FakeBackend::Reply::json(R"({"status":200,"data":{"comment_id":501,"content":"ok"}})"));
        FeedBeanData shown;
        shown.id = 7;
        shown.setCommentNum(3);
        const QSharedPointer<LiveFeed> row = LiveRecords::get().updateFeed(shown);
        openScene(false);

        CommentListVM *vm = openList();
        QVERIFY(vm);
        QCOMPARE(vm->title(), QStringLiteral("全部评论 3"));
        tap(listEntry());
        QTRY_VERIFY(sheet());
        QTRY_VERIFY(inSheet(QStringLiteral("commentField"))->hasActiveFocus());
        typeText(m_view.get(), "ok");
        tap(inSheet(QStringLiteral("commentSendButton")));
        const QString add = QStringLiteral("/tarvo/comment/feed/comment/add");
        QTRY_COMPARE(m_server->requestsTo(add).size(), 1);
        QVERIFY(m_server->requestsTo(add).first().body.contains("\"feed_id\":7"));
        QTRY_VERIFY(!sheet());
        QTRY_COMPARE(vm->title(), QStringLiteral("全部评论 4"));
        QCOMPARE(vm->count(), 4);
        QCOMPARE(vm->commentIdAt(0), QStringLiteral("501"));
        QTRY_COMPARE(row->record()->commentNum().value_or(0), 4);

        // A text left unsent on item 7 ...
        tap(listEntry());
        QTRY_VERIFY(sheet());
        QTRY_VERIFY(inSheet(QStringLiteral("commentField"))->hasActiveFocus());
        typeText(m_view.get(), "draft");
        tap(inSheet(QStringLiteral("commentDimLayer")), QPointF(20, 20));
        QTRY_VERIFY(!sheet());
        QTRY_COMPARE(listEntryText(), QStringLiteral("draft"));
        closeList();

        // ... is not item 8's.
        QVERIFY(showCommentListPage(item(QStringLiteral("bar")), 8));
        QTRY_VERIFY(listSheet());
        QTest::qWait(300); // the sheet slides in
        QCOMPARE(listEntryText(), QStringLiteral("发表你的观点~"));
        tap(listEntry());
        QTRY_VERIFY(sheet());
        QCOMPARE(inSheet(QStringLiteral("commentField"))->property("text").toString(), QString());
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet());
        closeList();

        // Another user: item 7's text was the first user's. The bar still on screen drops it too.
        QCOMPARE(item(QStringLiteral("commentEntryText"))->property("text").toString(), QStringLiteral("draft"));
        CommentTest::logOut();
        EventBusUtil::fire(LoginEvent { 0 });
        CommentTest::logIn(true, 8);
        EventBusUtil::fire(LoginEvent { 1 });
        QTRY_COMPARE(
            item(QStringLiteral("commentEntryText"))->property("text").toString(), QStringLiteral("发表你的观点~"));
        QVERIFY(!CommentUtil::get().getFeedDraft(7));
        QVERIFY(openList());
        QCOMPARE(listEntryText(), QStringLiteral("发表你的观点~"));
        tap(listEntry());
        QTRY_VERIFY(sheet());
        QCOMPARE(inSheet(QStringLiteral("commentField"))->property("text").toString(), QString());
    }

    // An empty comment list invites a first comment; only a failed first page offers a retry.
    void emptyListOffersRetryOnlyAfterAFailure_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("no comments") << false;
        QTest::newRow("failed") << true;
    }
    void emptyListOffersRetryOnlyAfterAFailure()
    {
        QFETCH(bool, fails);
        m_server->route("GET", "/tarvo/comment/feed/comment/list",
            fails ? FakeBackend::Reply::json(R"({"status":500,"desc":"服务繁忙"})", 500)
                  : FakeBackend::Reply::envelope(R"({"has_more":false,"comment_count":0,"data":[]})"));
        openScene(false);
        tap(item(QStringLiteral("bar"))->findChild<QQuickItem *>(QStringLiteral("commentButton")));
        QTRY_VERIFY(listSheet());
        auto *vm = listSheet()->property("vm").value<CommentListVM *>();
        QTRY_VERIFY(vm->firstPageAnswered());
        QQuickItem *blank = nullptr;
        QTRY_VERIFY((blank = visible(QStringLiteral("commentListBlank"))) != nullptr);
        QCOMPARE(!TestSupport::visibleItems(blank, QStringLiteral("blankButton")).isEmpty(), fails);
    }

    void likeTapInScene()
    {
        openScene(false);
        auto *like = item(QStringLiteral("likeWidget"))->findChild<CommentLikeState *>();
        QQuickItem *count = item(QStringLiteral("likeWidget"))->findChild<QQuickItem *>(QStringLiteral("likeCount"));
        QCOMPARE(count->property("text").toString(), QStringLiteral("3"));
        tap(item(QStringLiteral("likeWidget")));
        QCOMPARE(count->property("text").toString(), QStringLiteral("2"));
        QVERIFY(!like->liked());
    }
};

QTEST_MAIN(TestCommentScreens)
#include "tst_comment_screens.moc"
