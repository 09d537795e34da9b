// The topic page in a real scene: pushed through the router's openSubject on the real navigator,
// as the discover tab opens it, against the fake back end serving the sample fixtures. Its
// screens in both themes, immersive and scrolled (PNG files for review), and what its QML does:
// the subscribe button, the description toggle, the bar over a scrolled list.
#include "comment_routes.h"
#include "common/event_bus/event_bus_util.h"
#include "common/permission/permission_manager.h"
#include "common/platform/host_platform.h"
#include "common/platform/platform_services.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/theme/app_screen_media.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "fake_backend.h"
#include "feature/comment/comment_like_state.h"
#include "feature/subject/event/event_comment_list_state.h"
#include "feature/subject/event/subject_auto_scroll_comments_state.h"
#include "feature/subject/event/subject_detail_event_list_vm.h"
#include "feature/subject/event/subject_event_comment_list_vm.h"
#include "feature/subject/event/subject_event_sheet_state.h"
#include "feature/subject/event/subject_vote_vm.h"
#include "feature/subject/subject_app_bar_state.h"
#include "feature/subject/subject_detail_list_vm.h"
#include "feature/subject/subject_detail_page_state.h"
#include "feature/subject/subject_detail_view_model.h"
#include "feature/subject/subject_header_vm.h"
#include "nav_fixture.h"
#include "scene_harness.h"
#include "scene_items.h"
#include "scene_start.h"
#include "shell/agreement/agreement_util.h"
#include "shell/router/qz_navigator.h"
#include "source_folder.h"
#include "test_support.h"
#include "topic_feed_route.h"
#include "track_records.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyleHints>
#include <QtTest>
#include <nlohmann/json.hpp>

class TestSubjectScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<SceneBackend> m_server;

    static QString outDir() { return TestSupport::shotDir(QStringLiteral("subject-shots")); }

    static QList<QQuickItem *> sceneItems(QQuickItem *root) { return TestSupport::sceneItems(root); }

    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        for (QQuickItem *item : sceneItems(root)) {
            if (item->objectName() == name && item->isVisible()) {
                return item;
            }
        }
        return nullptr;
    }

    static QRectF sceneRect(QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    static bool imagesSettled(QQuickItem *root)
    {
        for (QQuickItem *item : sceneItems(root)) {
            if (item->inherits("QQuickImageBase") && item->isVisible() && item->property("status").toInt() == 2) {
                return false;
            }
        }
        return true;
    }

    // The header's picture, once loaded, has faded in to the end (it fades in over a second; a
    // loaded machine may take longer to draw the last of it).
    static bool pictureFadedIn(QQuickItem *root)
    {
        for (QQuickItem *item : sceneItems(root)) {
            if (item->objectName() == QLatin1String("subjectHeaderPictureImage") && item->isVisible()
                && item->property("status").toInt() == 1 && item->opacity() < 1.0) {
                return false;
            }
        }
        return true;
    }

    // The item is where it stays: the popup holding it has finished opening and two frames drawn
    // since have shown the item in the same place. A tap on an item still on its way (a sheet
    // laid out in the frames after it opens) presses where the item is not yet.
    static bool inOpenedPopup(QQuickItem *item)
    {
        for (QQuickItem *p = item; p; p = p->parentItem()) {
            if (p->inherits("QQuickPopupItem")) {
                return !p->parent() || p->parent()->property("opened").toBool();
            }
        }
        return true;
    }
    static bool waitSettled(QQuickItem *item)
    {
        QPointer<QQuickItem> guard(item);
        QQuickWindow *window = item->window();
        QRectF last;
        int stillFrames = 0;
        const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
            if (!guard) {
                return;
            }
            const QRectF now = sceneRect(guard);
            stillFrames = now == last && !now.isEmpty() && inOpenedPopup(guard) ? stillFrames + 1 : 0;
            last = now;
        });
        const bool still = QTest::qWaitFor(
            [&] {
                window->update();
                return stillFrames >= 2;
            },
            10000);
        QObject::disconnect(connection);
        return still && guard;
    }

    // An item of any window (sheets are shown in an overlay of the window or their own popup).
    static QQuickItem *findAnywhere(const QString &name)
    {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (auto *quick = qobject_cast<QQuickWindow *>(window)) {
                if (QQuickItem *item = find(quick->contentItem(), name)) {
                    return item;
                }
            }
        }
        return nullptr;
    }

    static bool findTextAnywhere(const QString &text)
    {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (auto *quick = qobject_cast<QQuickWindow *>(window)) {
                for (QQuickItem *item : sceneItems(quick->contentItem())) {
                    if (item->isVisible() && item->property("text").toString() == text) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    static void tap(QQuickWindow *window, QQuickItem *item)
    {
        QTest::mouseClick(
            window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    // A turn of the mouse wheel over `item` (120 units a notch; negative scrolls down).
    static void wheel(SceneHarness &nav, QQuickItem *item, int angle)
    {
        nav.wheel(SceneHarness::centreOf(item), QPoint(0, angle));
    }

    // Presses on `item`, moves down by `distance` in steps of 10 and lets go.
    static void pull(QQuickWindow *window, QQuickItem *item, int distance)
    {
        const QPoint start = item->mapToScene(QPointF(item->width() / 2, 60)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        for (int moved = 10; moved <= distance; moved += 10) {
            QTest::mouseMove(window, start + QPoint(0, moved), 10);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(0, distance), 10);
    }

    // The chat room of the event topic, opened by a tap on its strip and settled.
    static EventCommentListState *openChatRoom(SceneHarness &nav, QQuickItem *page)
    {
        QQuickItem *strip = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (strip = find(page, QStringLiteral("subjectAutoScrollComments"))); }, 10000)) {
            return nullptr;
        }
        auto *sheet = page->findChild<SubjectEventSheetState *>();
        tap(nav.window(), strip);
        if (!QTest::qWaitFor(
                [&] { return sheet->commentListShowType() == int(DetailPageCommentListShowType::showComplicate); },
                10000)) {
            return nullptr;
        }
        return page->findChild<EventCommentListState *>();
    }

    // The client's window at its narrowest, shown.
    static bool showWindow(SceneHarness &nav)
    {
        nav.resize(QSize(500, 800));
        return QTest::qWaitForWindowExposed(nav.window());
    }

    // The topic page the router pushed for `id`, loaded with its first page of items.
    QQuickItem *openTopic(SceneHarness &nav, qint64 id) { return openTopic(nav.window(), id); }
    QQuickItem *openTopic(QQuickWindow *window, qint64 id)
    {
        QQuickItem *page = TestSupport::openTopicPage(window, id);
        if (!page || !QTest::qWaitFor([page] { return TestSupport::topicPageLoaded(page); }, 10000)) {
            return nullptr;
        }
        return page;
    }

    // How far apart the lightest and the darkest pixel of `rect` (scene coordinates) of `shot` are,
    // 0 to 1: a control drawn in the colour of what lies under it leaves nothing apart.
    static qreal spreadIn(const QImage &shot, const QRectF &rect)
    {
        const qreal ratio = shot.devicePixelRatio();
        const QRect pixels = QRectF(rect.topLeft() * ratio, rect.size() * ratio).toAlignedRect() & shot.rect();
        int lightest = 0;
        int darkest = 255;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                const int grey = qGray(shot.pixel(x, y));
                lightest = std::max(lightest, grey);
                darkest = std::min(darkest, grey);
            }
        }
        return pixels.isEmpty() ? 0 : (lightest - darkest) / 255.0;
    }

    // Every named control of the page stands out from what is drawn under it.
    void expectVisible(SceneHarness &nav, QQuickItem *page, const QStringList &names, const QString &shotName)
    {
        QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(nav.window()->contentItem()), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(pictureFadedIn(nav.window()->contentItem()), 10000);
        const QImage shot = nav.window()->grabWindow();
        QVERIFY(shot.save(outDir() + QLatin1Char('/') + shotName + QStringLiteral(".png")));
        for (const QString &name : names) {
            QQuickItem *control = find(page, name);
            QVERIFY2(control, qPrintable(name));
            const qreal spread = spreadIn(shot, sceneRect(control));
            QVERIFY2(spread > 0.3, qPrintable(QStringLiteral("%1 in %2: %3").arg(name, shotName).arg(spread)));
        }
    }

    void shoot(SceneHarness &nav, const QString &name)
    {
        QQuickItem *root = nav.window()->contentItem();
        QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(root), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(pictureFadedIn(root), 10000);
        const QImage shot = nav.window()->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(outDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        SubjectHeaderVM::setStepDurationForTest(30);
        m_server = std::make_unique<SceneBackend>(SceneBackend::Fixtures);
        // A topic's items are the ones the sample lists file under it.
        installTopicFeedRoute(*m_server, SourceFolder::sampleFixtures());
        QVERIFY(m_server->startTrusted());
    }

    void cleanup()
    {
        AppScreenMedia::setTheme(Brightness::light);
        HostPlatform::resetForTest();
        PlatformServices::clearForTest();
        m_server.reset();
    }

    // An interest topic and an event topic, immersive at the top and opaque when scrolled.
    void screenshots_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("dark");
        QTest::newRow("interest-light") << qint64(1002) << false;
        QTest::newRow("interest-dark") << qint64(1002) << true;
        QTest::newRow("event-light") << qint64(1001) << false;
        QTest::newRow("event-dark") << qint64(1001) << true;
    }
    void screenshots()
    {
        QFETCH(qint64, id);
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        SceneHarness nav(QSize(500, 800));
        QVERIFY(showWindow(nav));
        QQuickItem *page = openTopic(nav, id);
        QVERIFY(page);
        auto *state = page->property("pageState").value<SubjectDetailPageState *>();
        QCOMPARE(state->vm()->isEvent(), id == 1001);
        auto *bar = page->findChild<SubjectAppBarState *>();
        QVERIFY(bar && bar->immerse());
        QVERIFY(find(page, QStringLiteral("subjectSubscribeRow")));
        const bool event = id == 1001;
        QVERIFY(find(page, event ? QStringLiteral("subjectDetailEventFeedCell") : QStringLiteral("subjectFeedCell")));
        QCOMPARE(find(page, QStringLiteral("subjectIcon")) != nullptr, id != 1001);
        shoot(nav, QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-immersive"));

        // Scrolled past the header: opaque bar with the title and the compact subscribe button.
        auto *refresh
            = find(page, event ? QStringLiteral("subjectDetailEventListPage") : QStringLiteral("subjectDetailListPage"))
                  ->property("refreshList")
                  .value<QQuickItem *>();
        QObject *engine = refresh->property("engine").value<QObject *>();
        QMetaObject::invokeMethod(engine, "jumpTo", Q_ARG(double, 400.0));
        QTRY_VERIFY(!bar->immerse());
        QTRY_COMPARE(bar->alpha(), 1.0);
        QVERIFY(!find(page, QStringLiteral("subjectSubscribeRow")));
        QVERIFY(find(page, QStringLiteral("subjectCompactSubscribe")) != nullptr || state->actionVM()->isSubscribed());
        shoot(nav, QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-opaque"));
    }

    // The bar's title fades in only once the header's own title has left the page: at no offset
    // are both drawn in the same place, and scrolled on the bar's title does show.
    void barTitleNeverOverHeaderTitle_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::newRow("interest topic") << qint64(1002);
        QTest::newRow("event topic") << qint64(1001);
    }
    void barTitleNeverOverHeaderTitle()
    {
        QFETCH(qint64, id);
        const bool event = id == 1001;
        // No input: the list is moved by its engine, in a window shorter than the client's can be
        // so that the first page of either topic scrolls the header's title well out.
        NavFixture nav(false);
        nav.window()->resize(420, 520);
        nav.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(nav.window()));
        QQuickItem *page = openTopic(nav.window(), id);
        QVERIFY(page);
        auto *bar = page->findChild<SubjectAppBarState *>();
        QQuickItem *barTitle = find(page, QStringLiteral("subjectAppBarTitle"));
        QQuickItem *fill = find(page, QStringLiteral("subjectAppBarFill"));
        QQuickItem *headerTitle
            = find(page, event ? QStringLiteral("subjectEventTitle") : QStringLiteral("subjectInterestTitleRow"));
        QVERIFY(bar && barTitle && headerTitle && fill);
        QObject *engine
            = find(page, event ? QStringLiteral("subjectDetailEventListPage") : QStringLiteral("subjectDetailListPage"))
                  ->property("refreshList")
                  .value<QQuickItem *>()
                  ->property("engine")
                  .value<QObject *>();
        // The rows take their heights over a few frames after their answer; the offsets are asked
        // of a list already long enough for the largest of them.
        QTRY_VERIFY_WITH_TIMEOUT(engine->property("maxScrollExtent").toDouble() >= 240, 10000);
        bool shown = false;
        for (int offset = 0; offset <= 240; offset += 4) {
            QMetaObject::invokeMethod(engine, "jumpTo", Q_ARG(double, offset));
            // A jump past the list's end settles at the end, as any scroll does; the titles are
            // checked where the list rests, not in the passing frame of the way back.
            QTRY_COMPARE(bar->scrollValue(), std::min(qreal(offset), engine->property("maxScrollExtent").toReal()));
            if (barTitle->opacity() > 0) {
                QVERIFY2(!sceneRect(barTitle).intersects(sceneRect(headerTitle)),
                    qPrintable(QStringLiteral("both titles at offset %1").arg(offset)));
                // Nothing of the header (its description) shows through the bar under its title.
                QVERIFY2(fill->opacity() == 1.0,
                    qPrintable(QStringLiteral("the bar's fill at %1 under its title at offset %2")
                                   .arg(fill->opacity())
                                   .arg(offset)));
            }
            shown = shown || barTitle->opacity() > 0.99;
        }
        QVERIFY(shown);
    }

    // The creator's "管理" and the back button stand out on every background the bar has: over the
    // header's picture, and on the bar once it has turned opaque, in both themes.
    void barButtonsStandOut_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("opaque");
        QTest::newRow("light, over the picture") << false << false;
        QTest::newRow("light, opaque bar") << false << true;
        QTest::newRow("dark, over the picture") << true << false;
        QTest::newRow("dark, opaque bar") << true << true;
    }
    void barButtonsStandOut()
    {
        QFETCH(bool, dark);
        QFETCH(bool, opaque);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        TestSupport::logInAs(20002); // the creator of topic 1002, which the fixture has subscribed
        TestSupport::spin(100); // the login's events reload a page; none is open yet
        SceneHarness nav(QSize(500, 800));
        QVERIFY(showWindow(nav));
        QQuickItem *page = openTopic(nav, 1002);
        QVERIFY(page);
        auto *bar = page->findChild<SubjectAppBarState *>();
        QObject *engine = find(page, QStringLiteral("subjectDetailListPage"))
                              ->property("refreshList")
                              .value<QQuickItem *>()
                              ->property("engine")
                              .value<QObject *>();
        // Scrolled as the wheel does, within the list's range, until the bar is opaque.
        if (opaque) {
            QTRY_VERIFY([&] {
                QMetaObject::invokeMethod(engine, "scrollBy", Q_ARG(double, 40.0));
                return bar->alpha() == 1.0;
            }());
        }
        QTRY_VERIFY(bar->showManage());
        const QString shotName = QStringLiteral("bar-buttons-")
            + QString::fromLatin1(QTest::currentDataTag())
                  .replace(QStringLiteral(", "), QStringLiteral("-"))
                  .replace(QLatin1Char(' '), QLatin1Char('-'));
        expectVisible(
            nav, page, { QStringLiteral("subjectBackButton"), QStringLiteral("subjectManageButton") }, shotName);
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(bar->alpha(), opaque ? 1.0 : 0.0); // still where the shot was taken
    }

    // An empty list shows the empty view under the header and a failed one the error view, whose
    // retry loads again: to the error view when the list fails again, to the rows once it answers.
    // Whichever of the topic and the list answers last (the list first when it is pulled while the
    // topic loads), for an interest topic's list and an event topic's timeline.
    void emptyAndErrorViews_data()
    {
        QTest::addColumn<bool>("event");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("listFirst");
        for (bool event : { false, true }) {
            for (bool fails : { false, true }) {
                for (bool listFirst : { false, true }) {
                    QTest::addRow("%s, %s, %s", event ? "event" : "interest", fails ? "failed" : "empty",
                        listFirst ? "list first" : "topic first")
                        << event << fails << listFirst;
                }
            }
        }
    }
    void emptyAndErrorViews()
    {
        QFETCH(bool, event);
        QFETCH(bool, fails);
        QFETCH(bool, listFirst);
        const qint64 id = event ? 1001 : 1002;
        const QString topicPath = QStringLiteral("/tarvo/api/v1/topics/%1/").arg(id);
        const QString timelinePath = QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list");
        // The event topic's first screen is its merged request; a later refresh asks for the timeline.
        const QString firstListPath = event ? QStringLiteral("/tarvo/aggr/incidentTopic/v1/detail") : timelinePath;
        struct Gate {
            bool topicReleased = false;
            bool listReleased = false;
            bool broken = true;
        };
        auto gate = std::make_shared<Gate>();
        const QByteArray emptyData = event ? QByteArray(R"({"feedList":{"data":[],"hasMore":false}})")
                                           : QByteArray(R"({"data":[],"hasMore":false})");
        m_server->setReplyFilter([=](const FakeBackend::Received &r, FakeBackend::Reply &reply) {
            if (r.path == topicPath) {
                reply.heldUntil = [gate] { return gate->topicReleased; };
            } else if ((r.path == firstListPath || r.path == timelinePath) && gate->broken) {
                reply = fails ? FakeBackend::Reply::json("{}", 500) : FakeBackend::Reply::envelope(emptyData);
                reply.heldUntil = [gate] { return gate->listReleased; };
            }
        });

        SceneHarness nav(QSize(500, 800));
        QVERIFY(showWindow(nav));
        TopicBeanData brief(id, QString());
        brief.kind = event ? 1 : 0;
        Navigation::instance().openSubject(QVariant::fromValue(brief), false, true, int(TrackPage::discovery));
        nav.settle();
        QQuickItem *page = find(nav.window()->contentItem(), QStringLiteral("subjectDetailPage"));
        QVERIFY(page);
        auto *state = page->property("pageState").value<SubjectDetailPageState *>();
        auto *list = page->findChild<SubjectDetailListVM *>();
        auto *timeline = page->findChild<SubjectDetailEventListVM *>();
        QVERIFY(event ? timeline != nullptr : list != nullptr);
        auto requesting = [&] {
            return event ? timeline->isLoadingMergeData() || timeline->isLoadingFeeds() : list->isRequesting();
        };
        auto rows = [&] { return event ? timeline->count() : list->count(); };
        QTRY_COMPARE(m_server->requestsTo(topicPath).size(), 1);
        if (listFirst) {
            // Pulled while the topic loads: the list asks at once and answers before the topic.
            if (event) {
                timeline->startRefresh();
            } else {
                list->startRefresh();
            }
            QTRY_COMPARE(m_server->requestsTo(firstListPath).size(), 1);
            gate->listReleased = true;
            QTRY_VERIFY(!requesting());
            gate->topicReleased = true;
        } else {
            gate->topicReleased = true;
            QTRY_COMPARE(m_server->requestsTo(firstListPath).size(), 1);
            gate->listReleased = true;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!state->vm()->isLoading() && !requesting() && state->vm()->topicDetail(), 10000);
        QQuickItem *blank = nullptr;
        QTRY_VERIFY((blank = find(page, QStringLiteral("subjectEmptyView"))) != nullptr);
        const QString text
            = fails ? QStringLiteral("网络开小差了，刷新试试～") : QStringLiteral("别急～新一波小鱼正在靠近");
        QTRY_COMPARE(find(blank, QStringLiteral("blankText"))->property("text").toString(), text);
        QCOMPARE(find(blank, QStringLiteral("blankButton")) != nullptr, fails);
        QCOMPARE(rows(), 0);
        QString tag = QString::fromLatin1(QTest::currentDataTag());
        tag.replace(QStringLiteral(", "), QStringLiteral("-")).replace(QLatin1Char(' '), QLatin1Char('-'));
        shoot(nav, QStringLiteral("blank-") + tag);
        if (!fails) {
            return;
        }

        // A retry that fails again comes back to the error view with its button, not to a spinner.
        const qsizetype asked = m_server->requestsTo(topicPath).size();
        tap(nav.window(), find(blank, QStringLiteral("blankButton")));
        QTRY_VERIFY(m_server->requestsTo(topicPath).size() > asked);
        QTRY_VERIFY_WITH_TIMEOUT(!state->vm()->isLoading() && !requesting(), 10000);
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = find(page, QStringLiteral("blankButton"))) != nullptr);
        QCOMPARE(rows(), 0);

        // Answered at last: the retry brings the rows and the view goes.
        gate->broken = false;
        tap(nav.window(), button);
        QTRY_VERIFY_WITH_TIMEOUT(rows() > 0, 10000);
        QTRY_VERIFY(!find(page, QStringLiteral("subjectEmptyView")));
    }

    // The real page hands the topic to its state after its list is made: the first page and a
    // pull-to-refresh still ask for that topic, which the sample route refuses to answer without.
    void interestFeedAsksForItsTopic()
    {
        installTopicFeedRoute(*m_server, SourceFolder::sampleFixtures());
        const QString feeds = QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list");
        SceneHarness nav(QSize(500, 800));
        QVERIFY(showWindow(nav));
        QQuickItem *page = openTopic(nav, 1002);
        QVERIFY(page);
        auto *list = page->findChild<SubjectDetailListVM *>();
        QVERIFY(list);
        QCOMPARE(m_server->requestsTo(feeds).size(), 1);
        QCOMPARE(m_server->requestsTo(feeds).first().queryValue(QStringLiteral("topicId")), QStringLiteral("1002"));

        list->startRefresh();
        QTRY_COMPARE(m_server->requestsTo(feeds).size(), 2);
        QTRY_VERIFY(!list->isRequesting());
        QCOMPARE(m_server->requestsTo(feeds).last().queryValue(QStringLiteral("topicId")), QStringLiteral("1002"));
        QVERIFY(list->loadSuccess());
        QVERIFY(list->count() > 0);
    }

    // Tapping "订阅" while logged in subscribes through the subscription manager and the control
    // changes in place; a subscribed topic asks before unsubscribing.
    void subscribeFromHeader()
    {
        UserBeanData user;
        user.uid = 10086;
        user.token = QStringLiteral("tok-123");
        UserModel::get().saveUserData(user);
        QZToastUtils::resetForTest();
        SceneHarness nav(QSize(500, 800));
        QVERIFY(showWindow(nav));
        QQuickItem *page = openTopic(nav, 1302);
        QVERIFY(page);
        auto *state = page->property("pageState").value<SubjectDetailPageState *>();
        SubjectHeaderVM *header = state->actionVM();
        QVERIFY(!header->isSubscribed());
        QQuickItem *button = find(page, QStringLiteral("subjectSubscribeButton"));
        QVERIFY(button);
        QCOMPARE(button->width(), 98.0);
        tap(nav.window(), button);
        QTRY_VERIFY(header->isSubscribed());
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/api/v1/topics/1302/subscribe/")).size(), 1);
        QTRY_COMPARE(button->width(), 39.0);
        QCOMPARE(state->vm()->getSubscribeCount(), QStringLiteral("1000"));

        // Subscribed: the tap opens the choice sheet; nothing is sent until "取消订阅" is chosen.
        QTest::qWait(350); // the button ignores a second tap within 300 ms
        tap(nav.window(), button);
        QQuickItem *choice = nullptr;
        QTRY_VERIFY((choice = findAnywhere(QStringLiteral("sheetItem0"))) != nullptr);
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/api/v1/topics/1302/unsubscribe/")).size(), 0);
        QVERIFY(waitSettled(choice));
        QQuickWindow *sheetWindow = choice->window();
        tap(sheetWindow, choice);
        QTRY_VERIFY(!header->isSubscribed());
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/api/v1/topics/1302/unsubscribe/")).size(), 1);
        QTRY_COMPARE(button->width(), 98.0);
        QCOMPARE(state->vm()->getSubscribeCount(), QStringLiteral("999"));
    }

    // The event topic: its timeline with the strip, then the chat-room sheet brought up by a tap
    // with the vote card voted, in both themes; the sheet's title row closes it again.
    void eventChatRoom_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void eventChatRoom()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        SceneHarness nav(QSize(500, 800));
        QVERIFY(showWindow(nav));
        QQuickItem *page = openTopic(nav, 1001);
        QVERIFY(page);
        QVERIFY(find(page, QStringLiteral("eventOrderSwitch")));
        QQuickItem *strip = nullptr;
        QTRY_VERIFY((strip = find(page, QStringLiteral("subjectAutoScrollComments"))) != nullptr);
        QCOMPARE(find(page, QStringLiteral("stripWindow"))->height(), 70.0);
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list")).size(), 0);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        shoot(nav, QStringLiteral("event-strip-") + theme);
        {
            // The white bump over the timeline: its top edge stands out from the bump itself.
            QQuickItem *bump = find(page, QStringLiteral("stripHandleBump"));
            QVERIFY(bump);
            const QRectF bumpRect = sceneRect(bump);
            const QImage shot = nav.window()->grabWindow();
            const QRectF edge(bumpRect.center().x() - 10, bumpRect.top() - 2, 20, 6);
            QVERIFY2(spreadIn(shot, edge) > 0.12, qPrintable(QString::number(spreadIn(shot, edge))));
        }

        auto *sheet = page->findChild<SubjectEventSheetState *>();
        QVERIFY(sheet);
        tap(nav.window(), strip);
        QTRY_COMPARE(sheet->commentListShowType(), int(DetailPageCommentListShowType::showComplicate));
        QVERIFY(find(page, QStringLiteral("subjectAppBarMask")));
        // Open, the room's card starts 100 below the top of the topic page, below the bar.
        QQuickItem *panel = find(page, QStringLiteral("chatRoomPanel"));
        QVERIFY(panel);
        QTRY_COMPARE(sceneRect(panel).top() - sceneRect(page).top(), 100.0);
        QVERIFY(sceneRect(find(page, QStringLiteral("subjectAppBar"))).bottom() < sceneRect(panel).top());
        // The masked bar over the open sheet keeps its buttons in sight.
        expectVisible(nav, page, { QStringLiteral("subjectBackButton"), QStringLiteral("subjectLongImageButton") },
            QStringLiteral("event-open-bar-") + theme);
        if (QTest::currentTestFailed()) {
            return;
        }
        QQuickItem *option = nullptr;
        QTRY_VERIFY((option = find(page, QStringLiteral("voteAnimWidget"))) != nullptr);
        // The card is a row of the chat room's list: found through the scene, not the object tree.
        QQuickItem *card = find(page, QStringLiteral("chatRoomVote"));
        QVERIFY(card);
        auto *vote = card->property("voteVm").value<SubjectVoteVm *>();
        QVERIFY(vote && !vote->isVoted());
        // The vote changes the shared room once: the strip under the sheet redraws from it, and the
        // chat room's rows are told only of the rows that changed.
        auto *stripState = strip->property("stripState").value<SubjectAutoScrollCommentsState *>();
        QVERIFY(stripState);
        QSignalSpy stripRedrawn(stripState, &SubjectAutoScrollCommentsState::itemsChanged);
        auto *rows = page->findChild<EventCommentListState *>()->vm()->listRows();
        QSignalSpy rowsReset(rows, &QAbstractItemModel::modelReset);
        QSignalSpy rowsRemoved(rows, &QAbstractItemModel::rowsRemoved);
        tap(nav.window(), option);
        QTRY_VERIFY(vote->isVoted());
        QTRY_VERIFY(!stripRedrawn.isEmpty());
        QCOMPARE(rowsReset.count(), 0);
        QCOMPARE(rowsRemoved.count(), 0);
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/vote/v1/vote")).size(), 1);
        {
            // The vote's click reaches the back end with the page, the topic, and the vote and the
            // option voted: the vote's id under "optionId", the option under "voteId".
            auto *holder = find(page, QStringLiteral("subjectDetailEventListPage"))
                               ->property("chatRoom")
                               .value<ChatRoomHolder *>();
            QVERIFY(holder && holder->vote());
            const std::string voteId = holder->vote()->id.value_or(QString()).toStdString();
            const std::string voted = holder->vote()->votedVpId.value_or(QString()).toStdString();
            QVERIFY(!voteId.empty() && !voted.empty() && voteId != voted);
            // Records an earlier run left stored may go out with this run's: the one of this vote
            // is the one that names it.
            std::optional<rawlog::ClickMeta> click;
            QStringList seen;
            QTRY_VERIFY2_WITH_TIMEOUT(
                [&] {
                    seen.clear();
                    for (const rawlog::Log &log : TestSupport::analyticsRecords(*m_server)) {
                        if (log.has_clickmeta() && log.clickmeta().clickposition() == rawlog::C_VOTE) {
                            seen << QString::fromStdString(log.clickmeta().opinionid());
                            if (log.clickmeta().opinionid() == voteId) {
                                click = log.clickmeta();
                            }
                        }
                    }
                    return click.has_value();
                }(),
                qPrintable(QStringLiteral("vote clicks with optionId: ") + seen.join(QStringLiteral(", "))), 10000);
            QCOMPARE(click->eventpage(), rawlog::P_CHAT_ROOM);
            QCOMPARE(QString::fromStdString(click->topicid()), QStringLiteral("1001"));
            QCOMPARE(QString::fromStdString(click->opinionid()), QString::fromStdString(voteId));
            QCOMPARE(QString::fromStdString(click->voteid()), QString::fromStdString(voted));
        }
        // Its card's top corners are round by 10.
        QCOMPARE(panel->property("radius").toReal(), 10.0);
        QTRY_VERIFY(!option->property("animating").toBool());
        QVERIFY(find(page, QStringLiteral("voteCheck")));
        shoot(nav, QStringLiteral("event-voted-") + theme);

        QQuickItem *title = find(page, QStringLiteral("chatRoomTitleRow"));
        QVERIFY(title);
        tap(nav.window(), title);
        QTRY_COMPARE(sheet->commentListShowType(), int(DetailPageCommentListShowType::inactive));
        QVERIFY(!find(page, QStringLiteral("sheetLayer")));
    }

    // A long press acts on the row pressed: the user's own comment is marked and its delete sheet
    // opens; another user's comment opens nothing; Escape closes the sheet and clears the mark.
    void chatRoomLongPressActsOnPressedRow()
    {
        UserBeanData user;
        user.uid = 31002; // the author of the fixture's second comment
        user.token = QStringLiteral("tok-31002");
        UserModel::get().saveUserData(user);
        UserInfo info;
        info.uid = 31002;
        UserModel::get().saveUserInfo(info);
        SceneHarness nav(QSize(500, 800));
        QVERIFY(showWindow(nav));
        QQuickItem *page = openTopic(nav, 1001);
        QVERIFY(page);
        QQuickItem *strip = nullptr;
        QTRY_VERIFY((strip = find(page, QStringLiteral("subjectAutoScrollComments"))) != nullptr);
        auto *sheet = page->findChild<SubjectEventSheetState *>();
        QVERIFY(sheet);
        tap(nav.window(), strip);
        QTRY_COMPARE(sheet->commentListShowType(), int(DetailPageCommentListShowType::showComplicate));

        // Each bean row with its row number, from the row item that holds it.
        SubjectEventCommentListVM *vm = nullptr;
        QList<QPair<QQuickItem *, int>> rows;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                rows.clear();
                for (QQuickItem *cell : TestSupport::visibleItems(page, QStringLiteral("chatRoomBeanRow"))) {
                    QQuickItem *row = cell->parentItem() ? cell->parentItem()->parentItem() : nullptr;
                    if (row && row->property("rowIndex").isValid()) {
                        vm = row->property("vm").value<SubjectEventCommentListVM *>();
                        rows << qMakePair(cell, row->property("rowIndex").toInt());
                    }
                }
                return rows.size() >= 2;
            }(),
            10000);
        QVERIFY(vm);
        QTRY_VERIFY(TestSupport::imagesSettled(page));
        auto selectedRows = [vm] {
            QList<int> out;
            for (int row = 0; row < vm->rowCount(); ++row) {
                if (vm->rowBean(row).value<TopicCommentBean>().isSelected) {
                    out << row;
                }
            }
            return out;
        };
        // Held until `held` says the long press was taken (a loaded machine may see it late; let
        // go before, it would be a tap), or past the hold time where nothing is to happen.
        auto longPress = [&nav](QQuickItem *cell, const std::function<bool()> &held) {
            const QPoint at = cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2)).toPoint();
            QTest::mousePress(nav.window(), Qt::LeftButton, {}, at);
            if (held) {
                QTest::qWaitFor(held, 10000);
            } else {
                QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 300);
            }
            QTest::mouseRelease(nav.window(), Qt::LeftButton, {}, at);
        };
        const auto own = std::find_if(rows.begin(), rows.end(), [vm](const auto &r) { return vm->rowIsOwn(r.second); });
        const auto other
            = std::find_if(rows.begin(), rows.end(), [vm](const auto &r) { return !vm->rowIsOwn(r.second); });
        QVERIFY(own != rows.end() && other != rows.end());
        QCOMPARE(
            vm->rowBean(own->second).value<TopicCommentBean>().user.raw()->userId.raw(), std::optional<qint64>(31002));

        longPress(other->first, nullptr);
        QTest::qWait(300);
        QCOMPARE(selectedRows(), QList<int>());
        QVERIFY(!findTextAnywhere(QStringLiteral("删除评论")));

        longPress(own->first, [&] { return !selectedRows().isEmpty(); });
        QTRY_COMPARE(selectedRows(), QList<int>({ own->second }));
        QTRY_VERIFY(findTextAnywhere(QStringLiteral("删除评论")));
        QTest::keyClick(nav.window(), Qt::Key_Escape);
        QTRY_COMPARE(selectedRows(), QList<int>());
        QTRY_VERIFY(!findTextAnywhere(QStringLiteral("删除评论")));
    }

    // The chat room reports the rows on screen, so it asks for the room's next page near its end
    // and, scrolled by the wheel to the end of the back end's comments, shows "没有更多评论"; back
    // at its top, a pull of the list beyond 150 closes the panel.
    void chatRoomPagesToItsEndAndClosesOnPull()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|ReferenceError|Binding loop")));
        installCommentRoutes(*m_server, SourceFolder::sampleFixtures());
        const QString pages = QStringLiteral("/tarvo/aggr/topic/comment/v1/list");
        SceneHarness nav(QSize(500, 800));
        QVERIFY(showWindow(nav));
        QQuickItem *page = openTopic(nav, 1001);
        QVERIFY(page);
        auto *timeline = find(page, QStringLiteral("subjectDetailEventListPage"));
        QVERIFY(timeline);
        auto *holder = timeline->property("chatRoom").value<ChatRoomHolder *>();
        QTRY_VERIFY(holder);
        const int firstComments = holder->commentCount();
        QVERIFY(firstComments > 0);
        EventCommentListState *room = openChatRoom(nav, page);
        QVERIFY(room);
        QQuickItem *list = find(page, QStringLiteral("chatRoomList"));
        QVERIFY(list);
        QTRY_VERIFY(!room->itemPositionsListener()->positions().empty());

        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                wheel(nav, list, -360);
                // The last row wholly on screen, its end line shown; a loaded machine may take
                // more turns to get there than the rows need.
                return room->itemPositionsListener()->lastIndex() == room->vm()->rowCount() - 1
                    && room->itemPositionsListener()
                           ->positionOf(room->vm()->rowCount() - 1)
                           .value<ItemPosition>()
                           .itemTrailingEdge
                    == 1.0
                    && find(page, QStringLiteral("chatRoomNoMore")) != nullptr;
            }(),
            20000);
        QVERIFY(!room->vm()->hasMore());
        QVERIFY(!m_server->requestsTo(pages).isEmpty());
        QCOMPARE(m_server->requestsTo(pages).first().queryValue(QStringLiteral("cursor")), QStringLiteral("cm_90003"));
        QCOMPARE(room->datas()->commentCount(), firstComments + 12);

        auto *sheet = page->findChild<SubjectEventSheetState *>();
        room->itemScrollController()->jumpTo(0);
        QTRY_COMPARE(room->itemPositionsListener()->positionOf(0).value<ItemPosition>().itemLeadingEdge, 0.0);
        pull(nav.window(), list, 140);
        QTRY_COMPARE(find(page, QStringLiteral("eventCommentListPage"))->property("dragOffset").toDouble(), 0.0);
        QCOMPARE(sheet->commentListShowType(), int(DetailPageCommentListShowType::showComplicate));
        pull(nav.window(), list, 200);
        QTRY_COMPARE(sheet->commentListShowType(), int(DetailPageCommentListShowType::inactive));
        QVERIFY(find(nav.window()->contentItem(), QStringLiteral("subjectDetailPage")));
    }

    // Escape closes the chat room and stays on the topic page, also once its input sheet was
    // opened and closed (by Escape too) and the keyboard went nowhere.
    void chatRoomEscape()
    {
        TestSupport::logInAs(31005);
        SceneHarness nav(QSize(500, 800));
        QVERIFY(showWindow(nav));
        QQuickItem *page = openTopic(nav, 1001);
        QVERIFY(page);
        auto *sheet = page->findChild<SubjectEventSheetState *>();
        QVERIFY(openChatRoom(nav, page));
        QTest::keyClick(nav.window(), Qt::Key_Escape);
        QTRY_COMPARE(sheet->commentListShowType(), int(DetailPageCommentListShowType::inactive));

        EventCommentListState *room = openChatRoom(nav, page);
        QVERIFY(room);
        tap(nav.window(), find(page, QStringLiteral("chatRoomEntry")));
        QQuickItem *input = nullptr;
        QTRY_VERIFY((input = findAnywhere(QStringLiteral("commentField"))) != nullptr);
        QTRY_VERIFY(input->hasActiveFocus());
        QTest::keyClick(nav.window(), Qt::Key_Escape);
        QTRY_VERIFY(!findAnywhere(QStringLiteral("commentHalfScreenBottom")));
        QTRY_VERIFY(!room->inputShowing());
        QCOMPARE(sheet->commentListShowType(), int(DetailPageCommentListShowType::showComplicate));
        QTest::keyClick(nav.window(), Qt::Key_Escape);
        QTRY_COMPARE(sheet->commentListShowType(), int(DetailPageCommentListShowType::inactive));
        QVERIFY(find(nav.window()->contentItem(), QStringLiteral("subjectDetailPage")));
    }

    // A comment posted from the chat room's bar shows at the top: the room, scrolled down past its
    // first rows, is back at its first row (the vote card) once the comment is in.
    void chatRoomShowsItsTopAfterAComment()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|ReferenceError|Binding loop")));
        installCommentRoutes(*m_server, SourceFolder::sampleFixtures());
        TestSupport::logInAs(31005);
        SceneHarness nav(QSize(500, 800));
        QVERIFY(showWindow(nav));
        QQuickItem *page = openTopic(nav, 1001);
        QVERIFY(page);
        EventCommentListState *room = openChatRoom(nav, page);
        QVERIFY(room);
        QQuickItem *list = find(page, QStringLiteral("chatRoomList"));
        QVERIFY(list);
        ItemPositionsNotifier *positions = room->itemPositionsListener();
        QTRY_VERIFY(positions->contains(0));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                wheel(nav, list, -240);
                return !positions->positions().empty() && !positions->contains(0) && !positions->contains(1);
            }(),
            10000);
        const int rowsBefore = room->vm()->rowCount();

        tap(nav.window(), find(page, QStringLiteral("chatRoomEntry")));
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = findAnywhere(QStringLiteral("commentField"))) != nullptr);
        QTRY_VERIFY(field->hasActiveFocus());
        for (const char c : QByteArrayLiteral("keep us posted")) {
            QTest::keyClick(field->window(), c);
        }
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("keep us posted"));
        QQuickItem *send = findAnywhere(QStringLiteral("commentSendButton"));
        QVERIFY(send);
        QVERIFY(waitSettled(send));
        tap(send->window(), send);
        QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/tarvo/topic/comment/v1/add")).size(), 1);
        QTRY_VERIFY(!findAnywhere(QStringLiteral("commentHalfScreenBottom")));
        QTRY_COMPARE(room->vm()->rowCount(), rowsBefore + 1);
        QTRY_VERIFY(positions->contains(0));
        QTRY_COMPARE(positions->positionOf(0).value<ItemPosition>().itemLeadingEdge, 0.0);
    }

    // Deleting one's reply to a reply: the row goes, and no row reads a bean that has gone.
    void chatRoomDeleteReplyToReply()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|ReferenceError|Binding loop")));
        installCommentRoutes(*m_server, SourceFolder::sampleFixtures());
        TestSupport::logInAs(31005); // the author of reply 9010103, which answers reply 9010102
        SceneHarness nav(QSize(500, 800));
        QVERIFY(showWindow(nav));
        QQuickItem *page = openTopic(nav, 1001);
        QVERIFY(page);
        EventCommentListState *room = openChatRoom(nav, page);
        QVERIFY(room);
        SubjectEventCommentListVM *vm = room->vm();
        auto rowOf = [vm](const QString &id) {
            for (int row = 0; row < vm->rowCount(); ++row) {
                const auto bean = vm->rowBean(row).value<TopicCommentBean>();
                if (bean.primaryId() == id) {
                    return row;
                }
            }
            return -1;
        };
        // The comment holding the reply comes with the room's next page; its replies are expanded.
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(QStringLiteral("90101")) >= 0, 10000);
        room->toggleReplies(vm->rowCommentIndex(rowOf(QStringLiteral("90101"))));
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(QStringLiteral("9010103")) >= 0, 10000);
        const int row = rowOf(QStringLiteral("9010103"));
        QVERIFY(vm->rowIsReplyToReply(row));
        room->itemScrollController()->jumpTo(row, 0.3);
        QTRY_VERIFY(room->itemPositionsListener()->contains(row));
        {
            // The jump is over once the row stays where it is.
            qreal last = -1;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    const qreal edge
                        = room->itemPositionsListener()->positionOf(row).value<ItemPosition>().itemLeadingEdge;
                    const bool still = qFuzzyCompare(edge + 1, last + 1);
                    last = edge;
                    return still;
                },
                10000));
        }

        room->deleteRow(find(page, QStringLiteral("eventCommentListPage")), row);
        QQuickItem *choice = nullptr;
        QTRY_VERIFY((choice = findAnywhere(QStringLiteral("sheetItem0"))) != nullptr);
        QVERIFY(waitSettled(choice));
        tap(choice->window(), choice);
        QTRY_COMPARE(rowOf(QStringLiteral("9010103")), -1);
        QVERIFY(rowOf(QStringLiteral("9010102")) >= 0);
        QTest::qWait(300); // the rows below settle
    }

    // The like button of the chat room's row of comment or reply `id`, as the row shows it.
    static QQuickItem *likeButtonOf(QQuickItem *page, const QString &id)
    {
        for (QQuickItem *cell : TestSupport::visibleItems(page, QStringLiteral("chatRoomBeanRow"))) {
            if (cell->property("bean").value<TopicCommentBean>().primaryId() == id) {
                return find(cell, QStringLiteral("commentLikeWidget"));
            }
        }
        return nullptr;
    }

    // A login change with the chat room open: every row shows the new session's own state, also the
    // row whose like the old session made (the back end holds 88 likes and none of the user's on
    // comment 90002, whoever asks); after a logout the logged-out user's own likes show again.
    void chatRoomRowsFollowALoginChange_data()
    {
        QTest::addColumn<qint64>("before"); // 0: logged out
        QTest::addColumn<qint64>("after");
        QTest::newRow("logged out, then a new account") << qint64(0) << qint64(31009);
        QTest::newRow("an account, then logged out") << qint64(31009) << qint64(0);
    }
    void chatRoomRowsFollowALoginChange()
    {
        QFETCH(qint64, before);
        QFETCH(qint64, after);
        installCommentRoutes(*m_server, SourceFolder::sampleFixtures());
        const QString mergePath = QStringLiteral("/tarvo/aggr/incidentTopic/v1/detail");
        QFile file(SourceFolder::sampleFixtures() + QStringLiteral("/GET") + mergePath + QStringLiteral(".json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        auto merged = nlohmann::ordered_json::parse(
            file.readAll().replace("{base}", m_server->baseUrl().toUtf8()).toStdString());
        for (auto &comment : merged["data"]["topicCommentList"]["commentList"]) {
            comment["liked"] = false;
        }
        m_server->route(
            QStringLiteral("GET"), mergePath, FakeBackend::Reply::json(QByteArray::fromStdString(merged.dump())));
        // A like the logged-out user left on an earlier visit.
        AppScreenMedia::addLike(QStringLiteral("90001"));
        auto forget = qScopeGuard([] {
            AppScreenMedia::removeLike(QStringLiteral("90001"));
            AppScreenMedia::removeLike(QStringLiteral("90002"));
        });
        if (before) {
            TestSupport::logInAs(before);
        }
        SceneHarness nav(QSize(500, 800));
        QVERIFY(showWindow(nav));
        QQuickItem *page = openTopic(nav, 1001);
        QVERIFY(page);
        QVERIFY(openChatRoom(nav, page));
        const auto state = [page](const QString &id) {
            QQuickItem *button = likeButtonOf(page, id);
            auto *like = button ? button->property("likeState").value<CommentLikeState *>() : nullptr;
            QQuickItem *count = button ? find(button, QStringLiteral("likeCount")) : nullptr;
            return like && count && !like->isRequesting()
                ? QStringLiteral("%1 %2").arg(like->liked() ? "liked" : "not liked", count->property("text").toString())
                : QStringLiteral("no row");
        };
        QTRY_COMPARE(state(QStringLiteral("90002")), QStringLiteral("not liked 88"));
        QCOMPARE(state(QStringLiteral("90001")).startsWith(QStringLiteral("liked")), before == 0);
        tap(nav.window(), likeButtonOf(page, QStringLiteral("90002")));
        QTRY_COMPARE(state(QStringLiteral("90002")), QStringLiteral("liked 89"));

        if (after) {
            TestSupport::logInAs(after);
            EventBusUtil::fire(LoginEvent { 1 });
        } else {
            QVERIFY(TestSupport::awaitVoid(UserModel::get().clearUserData()));
        }
        QTRY_COMPARE(m_server->requestsTo(mergePath).size(), 2);
        auto *sheet = page->findChild<SubjectEventSheetState *>();
        QCOMPARE(sheet->commentListShowType(), int(DetailPageCommentListShowType::showComplicate));
        QTRY_COMPARE(state(QStringLiteral("90002")), QStringLiteral("not liked 88"));
        QCOMPARE(state(QStringLiteral("90001")).startsWith(QStringLiteral("liked")), after == 0);
    }

    // On a phone the subscribed topic shows the push button; it opens the push sheet, whose switch
    // asks for the notification permission first and, refused, shows the permission dialogue.
    void pushSheetOnPhone()
    {
        struct Refused : PermissionService {
            QCoro::Task<PermissionStatus> status(PermissionKind) override { co_return PermissionStatus::denied; }
            QCoro::Task<PermissionStatus> request(PermissionKind) override { co_return PermissionStatus::denied; }
            QCoro::Task<bool> openAppSettings() override { co_return true; }
        };
        HostPlatform::setCurrentForTest(HostPlatform::Android);
        // A user who has already agreed to the terms: the phone's window asks at the first start.
        SpUtils::setBool(QString::fromLatin1(AgreementUtil::kShowAgreementsKey), true);
        const auto forget
            = qScopeGuard([] { SpUtils::remove(QString::fromLatin1(AgreementUtil::kShowAgreementsKey)); });
        Refused refused;
        PlatformServices::registerService(QString::fromLatin1(kPermissionServiceKey), &refused);
        SceneHarness nav(QSize(500, 800));
        QVERIFY(showWindow(nav));
        QQuickItem *page = openTopic(nav, 1001);
        QVERIFY(page);
        auto *state = page->property("pageState").value<SubjectDetailPageState *>();
        state->actionVM()->setSubscription(true);
        QQuickItem *push = nullptr;
        QTRY_VERIFY((push = find(page, QStringLiteral("subjectPushButton"))) != nullptr);
        QTRY_COMPARE(push->x(), 0.0);
        tap(nav.window(), push);
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = findAnywhere(QStringLiteral("subjectDetailNotificationSettingPage"))) != nullptr);
        QQuickItem *toggle = findAnywhere(QStringLiteral("notificationSwitch"));
        QVERIFY(toggle);
        QVERIFY(waitSettled(toggle));
        shoot(nav, QStringLiteral("push-sheet-event"));
        tap(toggle->window(), toggle);
        QTRY_VERIFY(findTextAnywhere(QStringLiteral("打开手机系统通知，才能收到消息")));
        QVERIFY(!toggle->property("checked").toBool());
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tarvo/user/v1/topicPush")).size(), 0);
        HostPlatform::resetForTest();
        PlatformServices::clearForTest();
    }

    // The description arrow expands a long description and grows the header.
    void descriptionToggle()
    {
        SceneHarness nav(QSize(500, 800));
        QVERIFY(showWindow(nav));
        QQuickItem *page = openTopic(nav, 1001);
        QVERIFY(page);
        auto *state = page->property("pageState").value<SubjectDetailPageState *>();
        QTRY_VERIFY(state->descMeasured());
        QVERIFY(state->canExpandDesc());
        const qreal before = state->profileHeight();
        QQuickItem *desc = find(page, QStringLiteral("subjectDescription"));
        QVERIFY(desc);
        tap(nav.window(), desc);
        QTRY_VERIFY(state->isDescExpanded());
        QVERIFY(state->profileHeight() > before);
        QTRY_COMPARE(desc->height(), state->descHeight() + 20);
    }

    // The strip's lines on the strip's panel: the vote's bubble is its light gradient (not a lone
    // square corner) and a comment's translucent dark bubble is one even colour, its square corner
    // included.
    void stripLineBubbles_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void stripLineBubbles()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(view.engine());
        component.setData(R"(import QtQuick
import App.common
import App.feature
Rectangle {
    width: 400; height: 100
    color: AppScreenMedia.isDark ? "#414147" : "white"
    Column {
        x: 20; y: 20; spacing: 14
        SubjectAutoScrollLine { objectName: "voteLine"; width: 360; line: ({ "isVote": true, "text": "你支持哪一方？" }) }
        SubjectAutoScrollLine { objectName: "commentLine"; width: 360; line: ({ "text": "下了一整天", "url": "" }) }
    }
})",
            QUrl(QStringLiteral("file:///strip_lines.qml")));
        auto *root = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        view.setContent(QUrl(), &component, root);
        view.resize(400, 100);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage shot = view.grabWindow();
        QVERIFY(shot.save(outDir() + QStringLiteral("/strip-lines-%1.png").arg(dark ? "dark" : "light")));
        auto bubbleOf = [root](const QString &line) {
            QQuickItem *item = find(root, line);
            QQuickItem *bubble = item ? find(item, QStringLiteral("stripLineBubble")) : nullptr;
            return bubble ? bubble->mapRectToScene(QRectF(0, 0, bubble->width(), bubble->height())) : QRectF();
        };
        const QRectF vote = bubbleOf(QStringLiteral("voteLine"));
        const QRectF comment = bubbleOf(QStringLiteral("commentLine"));
        QVERIFY(vote.width() > 60 && comment.width() > 60);

        // Near the vote bubble's right end: the gradient's light blue end, in both themes.
        const QColor voteEnd = shot.pixelColor(QPoint(int(vote.right()) - 8, int(vote.center().y())));
        QVERIFY2(voteEnd.red() > 0xD0 && voteEnd.green() > 0xE8 && voteEnd.blue() > 0xF0, qPrintable(voteEnd.name()));
        // The square corner of the comment bubble and its right end are laid with the same fill.
        const QColor corner = shot.pixelColor(QPoint(int(comment.left()) + 5, int(comment.bottom()) - 5));
        const QColor end = shot.pixelColor(QPoint(int(comment.right()) - 8, int(comment.center().y())));
        QVERIFY2(std::abs(corner.red() - end.red()) <= 2 && std::abs(corner.green() - end.green()) <= 2
                && std::abs(corner.blue() - end.blue()) <= 2,
            qPrintable(corner.name() + QStringLiteral(" vs ") + end.name()));
    }
};

QTEST_MAIN(TestSubjectScreens)
#include "tst_subject_screens.moc"
