// The home tab in a real scene against the fake back end serving the sample fixtures: logged in
// with three topics (the combined feed with both card layouts and a picture grid, the bar expanded
// and collapsed, a topic page) and logged out (the prompt, the banner and the recommended cards),
// in both themes. Screenshots go to home-shots/ for review.
#include "common/event_bus/event_bus_util.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/theme/app_screen_media.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/focus_detector/focus_detector.h"
#include "fake_backend.h"
#include "feature/feed_cell/feed_cell_description.h"
#include "feature/home/qz_home_page_state.h"
#include "feature/home/subscribe_bar_state.h"
#include "feature/home/subscribe_base_state.h"
#include "feature/home/subscribe_recommend_viewmodel.h"
#include "model/live/live_topic.h"
#include "model/topic/topic_bean_data.h"
#include "sample_backend.h"
#include "scene_harness.h"
#include "scene_items.h"
#include "scene_start.h"
#include "source_folder.h"
#include "test_support.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

class TestHomeScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<SceneBackend> m_server;

    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        for (QQuickItem *item : TestSupport::sceneItems(root)) {
            if (item->objectName() == name && item->isVisible()) {
                return item;
            }
        }
        return nullptr;
    }
    static int count(QQuickItem *root, const QString &name)
    {
        int n = 0;
        for (QQuickItem *item : TestSupport::sceneItems(root)) {
            n += item->objectName() == name && item->isVisible() ? 1 : 0;
        }
        return n;
    }
    static bool imagesSettled(QQuickItem *root)
    {
        for (QQuickItem *item : TestSupport::sceneItems(root)) {
            if (item->inherits("QQuickImageBase") && item->isVisible() && item->property("status").toInt() == 2) {
                return false;
            }
        }
        return true;
    }

    // A page alone in a bare window, or the home tab in the client's window (`client`).
    struct Scene {
        QQmlEngine engine;
        QQuickWindow window;
        std::unique_ptr<QObject> root;
        std::unique_ptr<SceneHarness> client;
        QQuickItem *home = nullptr;
        QQuickWindow *win() { return client ? client->window() : &window; }
        QQuickItem *page() const { return client ? home : qobject_cast<QQuickItem *>(root.get()); }
    };
    static void logIn()
    {
        UserBeanData user;
        user.uid = 10086;
        user.token = QStringLiteral("tok-123");
        UserModel::get().saveUserData(user);
    }

    // An upward mouse drag over the feed (its list and cells take the pointer).
    static void dragUpOverTheFeed(Scene &scene)
    {
        QTest::mousePress(scene.win(), Qt::LeftButton, {}, QPoint(200, 600));
        for (int y = 580; y >= 400; y -= 20) {
            QTest::mouseMove(scene.win(), QPoint(200, y), 16);
        }
        QTest::mouseRelease(scene.win(), Qt::LeftButton, {}, QPoint(200, 400), 16);
    }

    // The home tab as the client shows it: chosen on the side bar of the client's window, its page
    // 450 x 800 beside the side bar and under the title bar.
    std::unique_ptr<Scene> open()
    {
        auto scene = std::make_unique<Scene>();
        scene->client = std::make_unique<SceneHarness>(QSize(500, 828));
        scene->home = scene->client->showTab(0);
        if (!scene->home) {
            qWarning("the home tab did not open");
            return nullptr;
        }
        return scene;
    }

    // A page of the home tab alone in a window.
    std::unique_ptr<Scene> openPage(const QByteArray &page, const std::function<void(QQmlEngine &)> &prepare = {})
    {
        auto scene = std::make_unique<Scene>();
        scene->engine.addImportPath(qEnvironmentVariable("QML_IMPORT_PATH"));
        if (prepare) {
            prepare(scene->engine);
        }
        QQmlComponent component(&scene->engine);
        component.setData("import QtQuick\nimport App.feature\n" + page, QUrl());
        scene->root.reset(component.create());
        if (!scene->page()) {
            qWarning() << component.errorString();
            return nullptr;
        }
        scene->win()->resize(420, 800);
        scene->page()->setParentItem(scene->win()->contentItem());
        scene->win()->show();
        return scene;
    }

    // Logged in, the page shown and its first feed cells built; null when any of that fails.
    std::unique_ptr<Scene> openLoggedIn(const QByteArray &page = {})
    {
        logIn();
        auto scene = page.isEmpty() ? open() : openPage(page);
        if (!scene || !QTest::qWaitForWindowExposed(scene->win())
            || !QTest::qWaitFor(
                [&scene] { return count(scene->page(), QStringLiteral("homeSubscribeFeedCell")) >= 3; }, 10000)) {
            return nullptr;
        }
        return scene;
    }

    // The texts of the subscribe buttons on screen on the recommended cards of `topicId`.
    static QStringList buttonTexts(QQuickItem *root, qint64 topicId, QList<QQuickItem *> *buttons = nullptr)
    {
        QStringList texts;
        for (QQuickItem *card : TestSupport::sceneItems(root)) {
            if (card->objectName() != QLatin1String("homeRecommendCard") || !card->isVisible()) {
                continue;
            }
            auto *topic = card->property("liveTopic").value<LiveTopic *>();
            if (!topic || topic->id() != topicId) {
                continue;
            }
            for (QQuickItem *item : TestSupport::sceneItems(card)) {
                const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
                const bool onScreen = centre.y() > 0 && centre.y() < root->window()->height();
                if (item->objectName() == QLatin1String("recommendSubscribeButton") && item->isVisible() && onScreen) {
                    texts << item->childItems().first()->property("text").toString();
                    if (buttons) {
                        *buttons << item;
                    }
                }
            }
        }
        return texts;
    }

    // The centre of `item` once it has stood still for a while: rows built or sized after a jump
    // (pictures arriving, estimates corrected) may still move the list under a click.
    static QPoint settledCentre(QQuickItem *item)
    {
        const QPointer<QQuickItem> guard(item);
        const auto centre = [guard] {
            return guard ? guard->mapToScene(QPointF(guard->width() / 2, guard->height() / 2)).toPoint() : QPoint();
        };
        QPoint last = centre();
        int still = 0;
        for (int i = 0; i < 200 && still < 5 && guard; ++i) {
            QTest::qWait(40);
            const QPoint now = centre();
            still = now == last ? still + 1 : 0;
            last = now;
        }
        return last;
    }

    // Serves the feed list at `path` in `pages` pages of `size` items made from its sample
    // fixture's items, each list (by "topicId") and page with ids of its own: page k answers the
    // cursor "p<k>" and names "p<k+1>" as the next, unless `cursorless`.
    // `fixture` names the file when it is not the path's own; the answers to pages after the first
    // wait until `heldUntil` holds, when given.
    void servePages(const QString &path, int pages, int size, bool cursorless = false, const QString &fixtureFile = {},
        const std::function<bool()> &heldUntil = {})
    {
        QFile fixture(SourceFolder::sampleFixtures() + QStringLiteral("/GET")
            + (fixtureFile.isEmpty() ? path : fixtureFile) + QStringLiteral(".json"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const auto items = nlohmann::ordered_json::parse(
            fixture.readAll().replace("{base}", m_server->baseUrl().toUtf8()).toStdString())["data"]["data"];
        QVERIFY(!items.empty());
        m_server->route("GET", path, [items, pages, size, cursorless, heldUntil](const FakeBackend::Received &request) {
            const QString topic = request.queryValue(QStringLiteral("topicId"));
            const QString cursor = request.queryValue(QStringLiteral("cursor"));
            const int k = cursor.isEmpty() ? 0 : cursor.mid(1).toInt();
            nlohmann::ordered_json rows = nlohmann::ordered_json::array();
            for (int i = 0; i < size; ++i) {
                nlohmann::ordered_json item = items[std::size_t(i) % items.size()];
                item["id"] = 700000 + topic.toLongLong() * 100 + k * size + i;
                if (!topic.isEmpty()) {
                    item["topic"]["id"] = topic.toLongLong();
                }
                rows.push_back(std::move(item));
            }
            const bool more = k + 1 < pages;
            const nlohmann::ordered_json data { { "cursor", more && !cursorless ? "p" + std::to_string(k + 1) : "" },
                { "hasMore", more }, { "data", rows } };
            FakeBackend::Reply reply = FakeBackend::Reply::envelope(QByteArray::fromStdString(data.dump()));
            if (k > 0) {
                reply.heldUntil = heldUntil;
            }
            return reply;
        });
    }

    // The row at a list view's top edge (its index) and where it lies on screen.
    static QPair<int, double> shownRow(QQuickItem *view)
    {
        const double top = view->property("contentY").toDouble();
        int index = -1;
        QMetaObject::invokeMethod(view, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, 0), Q_ARG(qreal, top));
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
        return { index, row ? row->mapToScene(QPointF()).y() : -1e9 };
    }

    // A list page as the first of two tabs in a StackView, which can push a page over it: the home
    // tab (its combined feed) or the topic page of topic 1002, its list served in `pages` pages of 6
    // (the ones after the first answered once `heldUntil` holds).
    struct ListScene {
        std::unique_ptr<Scene> scene;
        QQuickItem *root = nullptr;
        QQuickItem *tabs = nullptr;
        QQuickItem *list = nullptr;
        QQuickItem *view = nullptr;
        QObject *engine = nullptr;
        QString path;
        QString topicId;
        FakeBackend *server = nullptr;
        QPointF over;

        // The requests for this list's pages (the home tab's topic pages ask the same path).
        int requests() const
        {
            const auto all = server->requestsTo(path);
            return int(std::count_if(all.begin(), all.end(),
                [this](const FakeBackend::Received &r) { return r.queryValue(QStringLiteral("topicId")) == topicId; }));
        }

        double pixels() const { return engine->property("pixels").toDouble(); }
        bool atEnd() const { return pixels() >= engine->property("maxScrollExtent").toDouble() - 0.5; }
        QPair<int, double> shown() const { return shownRow(view); }
        void notch() const
        {
            QWheelEvent wheel(over, scene->win()->mapToGlobal(over), QPoint(), QPoint(0, -240), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(scene->win(), &wheel);
            QTest::qWait(30);
        }
        void hide(bool byTab) const
        {
            if (byTab) {
                tabs->setProperty("currentIndex", 1);
            } else {
                QMetaObject::invokeMethod(root, "cover");
            }
        }
        void show(bool byTab) const
        {
            if (byTab) {
                tabs->setProperty("currentIndex", 0);
            } else {
                QMetaObject::invokeMethod(root, "uncover");
            }
        }
    };
    bool openListScene(ListScene &s, bool topicPage, int pages, const std::function<bool()> &heldUntil = {})
    {
        s.path = topicPage ? QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list")
                           : QStringLiteral("/tarvo/aggr/user/userFeed/v1/list");
        s.topicId = topicPage ? QStringLiteral("1002") : QString();
        s.server = m_server.get();
        servePages(s.path, pages, 6, false,
            topicPage ? QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list_1002") : QString(), heldUntil);
        logIn();
        s.scene = openPage("import QtQuick.Controls\nimport QtQuick.Layouts\n"
                           "StackView { width: 1550; height: 932\n"
                           "  initialItem: StackLayout { objectName: 'tabs'; "
                + QByteArray(topicPage ? "SubjectDetailPage { routeArguments: ({ topic: testTopic, openerPage: 0 }) }"
                                       : "QZHomePage { }")
                + " Rectangle { color: 'white' } }\n"
                  "  Component { id: coverPage; Rectangle { color: 'white' } }\n"
                  "  function cover() { push(coverPage) }\n"
                  "  function uncover() { pop() } }",
            [](QQmlEngine &engine) {
                engine.rootContext()->setContextProperty(
                    QStringLiteral("testTopic"), QVariant::fromValue(TopicBeanData(1002, QString())));
            });
        if (!s.scene) {
            return false;
        }
        s.scene->win()->resize(1550, 932);
        if (!QTest::qWaitForWindowExposed(s.scene->win())) {
            return false;
        }
        s.root = s.scene->page();
        const QString pageName
            = topicPage ? QStringLiteral("subjectDetailListPage") : QStringLiteral("homeSubcribeListPage");
        const QString cellName
            = topicPage ? QStringLiteral("subjectFeedCell") : QStringLiteral("homeSubscribeFeedCell");
        QQuickItem *page = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    return (s.tabs = find(s.root, QStringLiteral("tabs"))) && (page = find(s.root, pageName))
                        && count(s.root, cellName) >= 2;
                },
                10000)) {
            return false;
        }
        s.list = page->property("refreshList").value<QQuickItem *>();
        s.engine = s.list->property("engine").value<QObject *>();
        s.view = s.list->property("listView").value<QQuickItem *>();
        s.over = s.list->mapToScene(QPointF(s.list->width() / 2, s.list->height() / 2));
        return QTest::qWaitFor(
            [&] {
                return !s.engine->property("refreshing").toBool() && !s.engine->property("firstRefreshPending").toBool()
                    && imagesSettled(s.root);
            },
            10000);
    }

    void shoot(Scene &scene, const QString &name)
    {
        QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(scene.win()->contentItem()), 10000);
        QTest::qWait(900); // the indicator's animation after the first page change
        const QImage shot = scene.win()->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(TestSupport::shotDir(QStringLiteral("home-shots")) + QLatin1Char('/') + name + ".png"));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        m_server = std::make_unique<SceneBackend>(SceneBackend::Fixtures);
        QVERIFY(m_server->startTrusted());
    }
    void cleanup()
    {
        // The user of this test goes, as a log-out would: what their subscribed list told the shared
        // topics goes with them.
        EventBusUtil::fire(LoginEvent { 0 });
        TestSupport::spin();
        AppScreenMedia::setTheme(Brightness::light);
        m_server.reset();
    }

    void loggedIn_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void loggedIn()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        logIn();
        auto scene = open();
        QVERIFY(scene);
        QQuickItem *page = scene->page();
        auto *state = page->property("state").value<QZHomePageState *>();
        // The five topics of the sample subscription list.
        QTRY_COMPARE(state->topicCount(), 5);
        QTRY_VERIFY(find(page, QStringLiteral("subscribeTabBar")));
        QTRY_VERIFY_WITH_TIMEOUT(count(page, QStringLiteral("homeSubscribeFeedCell")) >= 3, 10000);
        // Both layouts and the grid with "更多" on the combined feed.
        QVERIFY(find(page, QStringLiteral("homeFeedLargeContent")));
        QVERIFY(find(page, QStringLiteral("homeFeedArticleContent")));
        QVERIFY(find(page, QStringLiteral("moreMask")));
        QVERIFY(find(page, QStringLiteral("topicLine")));
        QVERIFY(find(page, QStringLiteral("subscribeBarHeader")));
        // The cells read typed descriptions of the answer's items: the grid's cell has the large
        // layout and three tiles, "更多" on the third; every cell shows its topic line.
        bool grid = false;
        for (QQuickItem *cell : TestSupport::visibleItems(page, QStringLiteral("homeSubscribeFeedCell"))) {
            const QVariant value = cell->property("d");
            QCOMPARE(value.metaType(), QMetaType::fromType<FeedCellDescription>());
            const auto d = value.value<FeedCellDescription>();
            QVERIFY(d.hasTopic && !d.topicTitle.isEmpty());
            QCOMPARE(cell->property("large").toBool(), d.layout == FeedCellLayout::Large);
            if (d.media == FeedCellMedia::Pictures && d.more) {
                grid = true;
                QCOMPARE(d.layout, FeedCellLayout::Large);
                QCOMPARE(d.tiles.size(), 3);
                QVERIFY(d.tiles[2].value<FeedCellPicture>().more);
                QVERIFY(!d.tiles[0].value<FeedCellPicture>().more);
            }
        }
        QVERIFY(grid);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        shoot(*scene, QStringLiteral("combined-expanded-") + tag);
        {
            // The "综合" logo is cut round as the topics' avatars are, by 18. The software scene
            // graph these screens are drawn with draws no shader effects, so the cut is read from
            // the logo's layer rather than from its pixels.
            QQuickItem *logo = nullptr;
            for (QQuickItem *item : TestSupport::sceneItems(page)) {
                if (item->isVisible() && item->inherits("QQuickImage")
                    && item->property("source").toUrl().fileName() == QLatin1String("img_synthesis_logo_normal.svg")) {
                    logo = item;
                }
            }
            QVERIFY(logo);
            auto *layer = logo->property("layer").value<QObject *>();
            QVERIFY(layer);
            auto *effect = layer->property("effect").value<QQmlComponent *>();
            QVERIFY2(effect, "the logo has no rounding effect");
            std::unique_ptr<QObject> mask(effect->create(qmlContext(logo)));
            QVERIFY(mask);
            QCOMPARE(mask->property("radius").toReal(), 18.0);
            QCOMPARE(find(page, QStringLiteral("tabAvatar"))->property("radius").toReal(), 18.0);
            const bool software = logo->window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
            QCOMPARE(layer->property("enabled").toBool(), !software);
        }
        // An upward drag over the feed collapses the header; the release finishes it.
        auto *bar = find(page, QStringLiteral("subscribeTabBar"))->property("barState").value<SubscribeBarState *>();
        QVERIFY(bar);
        dragUpOverTheFeed(*scene);
        QTRY_COMPARE(bar->touchStatus(), SubscribeBarState::collapsed);
        QTRY_VERIFY(!bar->isAnimating());
        shoot(*scene, QStringLiteral("combined-collapsed-") + tag);

        // The second topic's tab: its own page, cards without a topic line.
        auto *pager = page->property("pager").value<QQuickItem *>();
        QVERIFY(pager);
        QMetaObject::invokeMethod(pager, "positionViewAtIndex", Q_ARG(int, 2), Q_ARG(int, 0));
        QTRY_COMPARE(state->tabIndex(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(find(page, QStringLiteral("homeTopicFeedPage")), 5000);
        shoot(*scene, QStringLiteral("topic-") + tag);
    }

    // The main tab page lays the side bar out left of the home page, under it in z-order: the pages
    // beside the current one must neither draw over it nor take its clicks. The topic pages' feeds
    // are held until the third page is shown, so the cards of the pages beside it, and the clips in
    // them, are made after the first frame, inside lists that lie wholly outside the pager's clip.
    void pagerStaysInItsArea()
    {
        logIn();
        const QString feedPath = QStringLiteral("/tarvo/aggr/user/userFeed/v1/list");
        QFile fixture(SourceFolder::sampleFixtures() + QStringLiteral("/GET/tarvo/aggr/user/userFeed/v1/list.json"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray feed = fixture.readAll().replace("{base}", m_server->baseUrl().toUtf8());
        bool release = false;
        m_server->route("GET", feedPath, [&](const FakeBackend::Received &request) {
            FakeBackend::Reply reply = FakeBackend::Reply::json(feed);
            if (!request.queryValue(QStringLiteral("topicId")).isEmpty()) {
                reply.heldUntil = [&release] { return release; };
            }
            return reply;
        });
        Scene scene;
        scene.engine.addImportPath(qEnvironmentVariable("QML_IMPORT_PATH"));
        QQmlComponent component(&scene.engine);
        component.setData("import QtQuick\nimport App.feature\n"
                          "Item { width: 520; height: 800\n"
                          "  property int sideClicks: 0\n"
                          "  Rectangle { width: 100; height: 800; color: 'red'\n"
                          "    MouseArea { anchors.fill: parent; onClicked: sideClicks++ } }\n"
                          "  QZHomePage { objectName: 'home'; x: 100; width: 420; height: 800 } }",
            QUrl());
        scene.root.reset(component.create());
        QVERIFY2(scene.page(), qPrintable(component.errorString()));
        scene.win()->resize(520, 800);
        scene.page()->setParentItem(scene.win()->contentItem());
        scene.win()->show();
        QVERIFY(QTest::qWaitForWindowExposed(scene.win()));
        QQuickItem *page = find(scene.page(), QStringLiteral("home"));
        auto *state = page->property("state").value<QZHomePageState *>();
        QTRY_COMPARE(state->topicCount(), 5);
        QTRY_VERIFY_WITH_TIMEOUT(count(page, QStringLiteral("homeSubscribeFeedCell")) >= 3, 10000);
        auto *pager = page->property("pager").value<QQuickItem *>();
        QVERIFY(pager);
        QMetaObject::invokeMethod(pager, "positionViewAtIndex", Q_ARG(int, 2), Q_ARG(int, 0));
        QTRY_COMPARE(state->tabIndex(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(find(page, QStringLiteral("homeTopicFeedPage")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(m_server->requestsTo(feedPath).size() >= 4, 5000);
        const int combinedCells = count(page, QStringLiteral("homeSubscribeFeedCell"));
        QVERIFY(!scene.win()->grabWindow().isNull());

        release = true;
        QTRY_VERIFY_WITH_TIMEOUT(count(page, QStringLiteral("homeSubscribeFeedCell")) >= combinedCells + 6, 10000);
        // The cards' pictures are the clipped parts: wait until they are drawn, then look at every
        // pixel of the side bar.
        QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(scene.win()->contentItem()), 10000);
        QTest::qWait(200);
        const QImage shot = scene.win()->grabWindow();
        QVERIFY(shot.save(TestSupport::shotDir(QStringLiteral("home-shots")) + QStringLiteral("/pager-side-bar.png")));
        for (int y = 0; y < 800; ++y) {
            for (int x = 0; x < 100; ++x) {
                if (shot.pixelColor(x, y) != QColor(Qt::red)) {
                    QFAIL(qPrintable(QStringLiteral("the pager draws over the side bar at %1,%2").arg(x).arg(y)));
                }
            }
        }
        QTest::mouseClick(scene.win(), Qt::LeftButton, {}, QPoint(50, 400));
        QCOMPARE(scene.page()->property("sideClicks").toInt(), 1);
    }

    // The combined feed pulled down with the mouse refreshes, and every pull ends: the header
    // goes and the list is back at its top, the second time as the first. A page hidden while its
    // answer is held (the user went to another page) shows its list again, with no header, once
    // the answer comes and it is shown again.
    void pullToRefreshEnds()
    {
        auto scene = openLoggedIn();
        QVERIFY(scene);
        QQuickItem *page = scene->page();
        QQuickItem *combined = find(page, QStringLiteral("homeSubcribeListPage"));
        QVERIFY(combined);
        auto *list = combined->property("refreshList").value<QQuickItem *>();
        QObject *engine = list->property("engine").value<QObject *>();
        QVERIFY(engine);
        const QString feedPath = QStringLiteral("/tarvo/aggr/user/userFeed/v1/list");
        const auto pull = [&] {
            const QPoint from = list->mapToScene(QPointF(list->width() / 2, 150)).toPoint();
            QTest::mousePress(scene->win(), Qt::LeftButton, {}, from);
            for (int dy = 20; dy <= 300; dy += 20) {
                QTest::mouseMove(scene->win(), from + QPoint(0, dy), 16);
            }
            QTest::mouseRelease(scene->win(), Qt::LeftButton, {}, from + QPoint(0, 300), 16);
        };
        const auto settledAtTop = [engine] {
            return !engine->property("refreshing").toBool() && !engine->property("headerVisible").toBool()
                && qAbs(engine->property("pixels").toDouble()) < 0.5;
        };

        for (int round = 1; round <= 2; ++round) {
            const qsizetype before = m_server->requestsTo(feedPath).size();
            pull();
            QTRY_VERIFY_WITH_TIMEOUT(m_server->requestsTo(feedPath).size() > before, 5000);
            QTRY_VERIFY2_WITH_TIMEOUT(settledAtTop(), qPrintable(QStringLiteral("pull %1").arg(round)), 5000);
        }

        // Pulled, then hidden while the answer is held; the answer comes while hidden.
        bool release = false;
        QFile fixture(SourceFolder::sampleFixtures() + QStringLiteral("/GET/tarvo/aggr/user/userFeed/v1/list.json"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        FakeBackend::Reply held
            = FakeBackend::Reply::json(fixture.readAll().replace("{base}", m_server->baseUrl().toUtf8()));
        held.heldUntil = [&release] { return release; };
        m_server->route("GET", feedPath, held);
        const qsizetype before = m_server->requestsTo(feedPath).size();
        pull();
        QTRY_VERIFY(m_server->requestsTo(feedPath).size() > before);
        QTRY_VERIFY(engine->property("refreshing").toBool());
        page->setVisible(false);
        QTest::qWait(100);
        release = true;
        QTest::qWait(300);
        page->setVisible(true);
        QTRY_VERIFY_WITH_TIMEOUT(settledAtTop(), 5000);
        QVERIFY(
            count(page, QStringLiteral("homeSubscribeFeedCell")) >= 1 || find(page, QStringLiteral("homeFeedBlank")));
    }

    // A collapsed top bar comes back when the wheel turns up at the feed's top (a wheel pulls no
    // header out and has no press for the velocity rule), and nothing else brings it back meanwhile.
    void pullBringsTheBarBack()
    {
        auto scene = openLoggedIn();
        QVERIFY(scene);
        QQuickItem *page = scene->page();
        auto *bar = find(page, QStringLiteral("subscribeTabBar"))->property("barState").value<SubscribeBarState *>();
        QVERIFY(bar);
        dragUpOverTheFeed(*scene);
        QTRY_COMPARE(bar->touchStatus(), SubscribeBarState::collapsed);
        QTRY_VERIFY(!bar->isAnimating());
        // The topic pages beside this one load meanwhile; their headers move, but nobody pulled.
        QTest::qWait(600);
        QCOMPARE(bar->touchStatus(), SubscribeBarState::collapsed);

        QQuickItem *combined = find(page, QStringLiteral("homeSubcribeListPage"));
        QVERIFY(combined);
        auto *list = combined->property("refreshList").value<QQuickItem *>();
        const QPointF at = list->mapToScene(QPointF(list->width() / 2, 200));
        // Wheel notches up: the list reaches its top, and a notch more is the mouse's pull.
        for (int notch = 0; notch < 40 && bar->touchStatus() == SubscribeBarState::collapsed; ++notch) {
            QWheelEvent wheel(at, scene->win()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(scene->win(), &wheel);
            QTest::qWait(30);
        }
        QTRY_COMPARE(bar->touchStatus(), SubscribeBarState::expand);
    }

    // A page loaded below the view inserts its rows: the cells already shown are neither built
    // again nor report their exposure again.
    void loadMoreKeepsShownRows()
    {
        servePages(QStringLiteral("/tarvo/aggr/user/userFeed/v1/list"), 2, 10);
        auto scene = openLoggedIn(
            "HomeSubcribeListPage { width: 420; height: 800; subscribedCount: 3; refreshOnCreate: true }");
        QVERIFY(scene);
        QQuickItem *page = scene->page();
        auto *vm = page->property("vm").value<SubscribeRecommendViewmodel *>();
        QVERIFY(vm);
        QTest::qWait(300);
        QList<QPointer<QQuickItem>> shown;
        QSet<FocusDetector *> rowDetectors;
        int exposures = 0;
        for (QQuickItem *item : TestSupport::sceneItems(page)) {
            if (item->objectName() == QLatin1String("homeSubscribeFeedCell") && item->isVisible()) {
                shown << item;
                for (QQuickItem *sibling : item->parentItem()->parentItem()->childItems()) {
                    if (auto *detector = qobject_cast<FocusDetector *>(sibling)) {
                        rowDetectors << detector;
                        connect(detector, &FocusDetector::visibilityGained, this, [&exposures] { ++exposures; });
                    }
                }
            }
        }
        QCOMPARE(rowDetectors.size(), shown.size());
        const int rows = vm->userFeedCount();
        // The rows' first reports come with the detectors' own measuring.
        QTest::qWait(1500);
        exposures = 0;

        QVERIFY(TestSupport::awaitVoid(vm->loadMore()));
        QCOMPARE(vm->userFeedCount(), 2 * rows);
        QTest::qWait(300);
        for (const QPointer<QQuickItem> &cell : std::as_const(shown)) {
            QVERIFY(cell);
            QVERIFY(cell->isVisible());
        }
        QCOMPARE(exposures, 0);
        // Every row reported on screen is one of those shown before.
        for (QQuickItem *item : TestSupport::sceneItems(page)) {
            if (item->objectName() == QLatin1String("homeSubscribeFeedCell") && item->isVisible()) {
                for (QQuickItem *sibling : item->parentItem()->parentItem()->childItems()) {
                    auto *detector = qobject_cast<FocusDetector *>(sibling);
                    QVERIFY(!detector || !detector->isVisibleNow() || rowDetectors.contains(detector));
                }
            }
        }
    }

    // Logged in, the combined feed and a topic tab wheeled to their ends: each page is asked once,
    // with the cursor the page before it gave (none for the first), and no row shows an item twice.
    // A first page that says there is no more, or more without a cursor, is the only page asked.
    void wheelingToTheEndAsksEachPageOnce_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("cursorless");
        QTest::newRow("one page") << 1 << false;
        QTest::newRow("three pages") << 3 << false;
        QTest::newRow("more without a cursor") << 3 << true;
    }
    void wheelingToTheEndAsksEachPageOnce()
    {
        QFETCH(int, pages);
        QFETCH(bool, cursorless);
        constexpr int kPageSize = 8;
        const QString feedPath = QStringLiteral("/tarvo/aggr/user/userFeed/v1/list");
        servePages(feedPath, pages, kPageSize, cursorless);
        auto scene = openLoggedIn();
        QVERIFY(scene);
        QQuickItem *home = scene->page();
        auto *state = home->property("state").value<QZHomePageState *>();
        QTRY_COMPARE(state->topicCount(), 5);
        const int expected = cursorless ? 1 : pages;

        const auto wheelToTheEnd = [&](QQuickItem *listPage, const QString &topicId) {
            auto *list = listPage->property("refreshList").value<QQuickItem *>();
            auto *vm = listPage->property("vm").value<SubscribeRecommendViewmodel *>();
            QVERIFY(list && vm);
            const auto asked = [&] {
                QStringList cursors;
                for (const FakeBackend::Received &r : m_server->requestsTo(feedPath)) {
                    if (r.queryValue(QStringLiteral("topicId")) == topicId) {
                        const bool sent = std::any_of(r.query.begin(), r.query.end(),
                            [](const auto &entry) { return entry.first == QLatin1String("cursor"); });
                        cursors << (sent ? r.queryValue(QStringLiteral("cursor")) : QStringLiteral("(none)"));
                    }
                }
                return cursors;
            };
            QTRY_COMPARE_WITH_TIMEOUT(vm->userFeedCount(), kPageSize, 10000);
            const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
            // Down past the end, and as long again once every page has come.
            int extra = 0;
            for (int notch = 0; notch < 400 && extra < 40; ++notch) {
                QWheelEvent wheel(at, scene->win()->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
                QGuiApplication::sendEvent(scene->win(), &wheel);
                QTest::qWait(20);
                extra += vm->userFeedCount() == expected * kPageSize && !vm->isRequesting() ? 1 : 0;
            }
            QStringList cursors { QStringLiteral("(none)") };
            for (int k = 1; k < expected; ++k) {
                cursors << QStringLiteral("p%1").arg(k);
            }
            QCOMPARE(asked(), cursors);
            QCOMPARE(vm->userFeedCount(), expected * kPageSize);
            QSet<qint64> ids;
            for (int row = 0; row < vm->userFeedCount(); ++row) {
                ids.insert(vm->userFeed(row)->id());
            }
            QCOMPARE(ids.size(), expected * kPageSize);
        };

        QQuickItem *combined = find(home, QStringLiteral("homeSubcribeListPage"));
        QVERIFY(combined);
        wheelToTheEnd(combined, QString());
        if (QTest::currentTestFailed()) {
            return;
        }
        auto *pager = home->property("pager").value<QQuickItem *>();
        QVERIFY(pager);
        QMetaObject::invokeMethod(pager, "positionViewAtIndex", Q_ARG(int, 1), Q_ARG(int, 0));
        QTRY_COMPARE(state->tabIndex(), 1);
        const auto firstTopicPage = [home]() -> QQuickItem * {
            for (QQuickItem *item : TestSupport::visibleItems(home, QStringLiteral("homeTopicFeedPage"))) {
                if (item->property("pageIndex").toInt() == 1) {
                    return item;
                }
            }
            return nullptr;
        };
        QQuickItem *topicPage = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((topicPage = firstTopicPage()), 5000);
        wheelToTheEnd(topicPage, topicPage->property("topicId").toString());
    }

    // The demo as the sample back end serves it: the combined feed and a topic's tab load their
    // second page when wheeled to the end, the combined one by the cursor its first page gave.
    void demoFeedsLoadTheirSecondPage_data()
    {
        QTest::addColumn<qint64>("topicId"); // 0: the combined tab
        QTest::newRow("综合") << qint64(0);
        QTest::newRow("咖啡与城市生活") << qint64(1002);
    }
    void demoFeedsLoadTheirSecondPage()
    {
        QFETCH(qint64, topicId);
        installSampleBackend(*m_server, SourceFolder::sampleFixtures());
        // A session the back end did not hand out in its run: the sample reader's.
        auto scene = openLoggedIn();
        QVERIFY(scene);
        QQuickItem *home = scene->page();
        auto *state = home->property("state").value<QZHomePageState *>();
        QTRY_COMPARE(state->topicCount(), 5);
        QQuickItem *listPage = find(home, QStringLiteral("homeSubcribeListPage"));
        const QString topic = topicId ? QString::number(topicId) : QString();
        if (topicId) {
            int index = -1;
            const QVariantList topics = state->topics();
            for (int i = 0; i < int(topics.size()); ++i) {
                if (topics.at(i).toMap().value(QStringLiteral("idText")).toString() == topic) {
                    index = i + 1;
                }
            }
            QVERIFY(index > 0);
            auto *pager = home->property("pager").value<QQuickItem *>();
            QMetaObject::invokeMethod(pager, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 0));
            QTRY_COMPARE(state->tabIndex(), index);
            listPage = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((listPage = [&]() -> QQuickItem * {
                for (QQuickItem *item : TestSupport::visibleItems(home, QStringLiteral("homeTopicFeedPage"))) {
                    if (item->property("topicId").toString() == topic) {
                        return item;
                    }
                }
                return nullptr;
            }()),
                5000);
        }
        QVERIFY(listPage);
        auto *list = listPage->property("refreshList").value<QQuickItem *>();
        auto *vm = listPage->property("vm").value<SubscribeRecommendViewmodel *>();
        QVERIFY(list && vm);
        QTRY_COMPARE_WITH_TIMEOUT(vm->userFeedCount(), 20, 10000);
        const QString feedPath = QStringLiteral("/tarvo/aggr/user/userFeed/v1/list");
        const auto secondPageAsked = [&] {
            for (const FakeBackend::Received &r : m_server->requestsTo(feedPath)) {
                if (r.queryValue(QStringLiteral("topicId")) == topic
                    && r.queryValue(QStringLiteral("cursor")) == QLatin1String("c_20")) {
                    return true;
                }
            }
            return false;
        };
        QVERIFY(!secondPageAsked());
        const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        for (int notch = 0; notch < 400 && !(vm->userFeedCount() > 20 && !vm->isRequesting()); ++notch) {
            QWheelEvent wheel(at, scene->win()->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(scene->win(), &wheel);
            QTest::qWait(20);
        }
        QVERIFY(secondPageAsked());
        QTRY_VERIFY(vm->userFeedCount() > 20);
        QSet<qint64> ids;
        for (int row = 0; row < vm->userFeedCount(); ++row) {
            ids.insert(vm->userFeed(row)->id());
        }
        QCOMPARE(ids.size(), vm->userFeedCount());
        shoot(*scene, QStringLiteral("demo-second-page-") + (topicId ? topic : QStringLiteral("combined")));
    }

    // A topic subscribed on one recommended card shows "已订阅" on every card of the topic, and
    // stays so when the rows are made again and after scrolling; a second press unsubscribes
    // instead of asking to subscribe again.
    void recommendedSubscriptionStays()
    {
        logIn();
        auto scene = openPage("HomeSubcribeUnloginPage { width: 420; height: 800 }");
        QVERIFY(scene);
        QVERIFY(QTest::qWaitForWindowExposed(scene->win()));
        QQuickItem *page = scene->page();
        QTRY_VERIFY_WITH_TIMEOUT(count(page, QStringLiteral("homeRecommendCard")) >= 2, 10000);
        auto *vm = page->property("vm").value<SubscribeRecommendViewmodel *>();
        auto *list = page->property("refreshList").value<QQuickItem *>();
        QObject *engine = list->property("engine").value<QObject *>();
        // The sample's cards two and four share topic 1002; a short jump brings both on screen. A
        // jump made before freshly made rows are laid out can be undone by their layout on a busy
        // machine, so the wait jumps again until both show.
        const auto jumpToTopic = [&] {
            QMetaObject::invokeMethod(engine, "jumpTo", Q_ARG(double, 300.0));
            return buttonTexts(page, 1002);
        };
        QTRY_COMPARE(jumpToTopic().size(), 2);
        QCOMPARE(buttonTexts(page, 1002), QStringList({ "订阅", "订阅" }));

        QList<QQuickItem *> buttons;
        buttonTexts(page, 1002, &buttons);
        const QPoint at = settledCentre(buttons.first());
        QTest::mouseClick(scene->win(), Qt::LeftButton, {}, at);
        const QString subscribePath = QStringLiteral("/tarvo/api/v1/topics/1002/subscribe/");
        QTRY_COMPARE(m_server->requestsTo(subscribePath).size(), 1);
        QTRY_COMPARE(jumpToTopic(), QStringList({ "已订阅", "已订阅" }));
        shoot(*scene, QStringLiteral("recommended-subscribed"));

        // The rows made again from the same (older) answer.
        QVERIFY(TestSupport::awaitVoid(vm->refresh()));
        QTRY_COMPARE(jumpToTopic(), QStringList({ "已订阅", "已订阅" }));
        // Scrolled away and back: the cards are built anew.
        QMetaObject::invokeMethod(engine, "jumpTo", Q_ARG(double, 4000.0));
        QTest::qWait(200);
        QTRY_COMPARE(jumpToTopic(), QStringList({ "已订阅", "已订阅" }));

        buttons.clear();
        buttonTexts(page, 1002, &buttons);
        const QPoint again = settledCentre(buttons.last());
        QTest::mouseClick(scene->win(), Qt::LeftButton, {}, again);
        QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/tarvo/api/v1/topics/1002/unsubscribe/")).size(), 1);
        QCOMPARE(m_server->requestsTo(subscribePath).size(), 1);
        QTRY_COMPARE(jumpToTopic(), QStringList({ "订阅", "订阅" }));
    }

    // A refresh list hidden and shown again (its main tab switched away and back, a page pushed over
    // it and popped) shows the same rows at the same place. Scrolled to its end by the wheel, as a
    // user gets there: the rows of a hidden page collapse (a positioner lays out no hidden child),
    // the list is then shorter than the place it was at, and it must not follow that.
    void refreshListKeepsItsPlace_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<bool>("byTab");
        QTest::addColumn<QSize>("size");
        const QByteArray unlogin("HomeSubcribeUnloginPage { }");
        const QByteArray discover("QZDiscoverPage { }");
        // The page's area in a 1600×1000 client window, where the rows are widest and shortest, and
        // in a 1300×800 one.
        for (const QSize size : { QSize(1550, 932), QSize(1300, 800) }) {
            const QByteArray at = ", " + QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
            QTest::newRow("logged-out home, tab" + at) << unlogin << "homeRecommendCard" << true << size;
            QTest::newRow("logged-out home, page pushed" + at) << unlogin << "homeRecommendCard" << false << size;
            QTest::newRow("discover, tab" + at) << discover << "discoverColumn_" << true << size;
            QTest::newRow("discover, page pushed" + at) << discover << "discoverColumn_" << false << size;
        }
    }
    void refreshListKeepsItsPlace()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, rowName);
        QFETCH(bool, byTab);
        QFETCH(QSize, size);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|ReferenceError|Binding loop")));
        // The logged-out home's recommended feed, several pages long.
        servePages(QStringLiteral("/tarvo/aggr/feed/recommendFeed/v1/list"), 4, 5);
        auto scene = openPage("import QtQuick.Controls\nimport QtQuick.Layouts\n"
                              "StackView { width: 1550; height: 932\n"
                              "  initialItem: StackLayout { objectName: 'tabs'; "
            + page
            + " Rectangle { color: 'white' } }\n"
              "  Component { id: coverPage; Rectangle { color: 'white' } }\n"
              "  function cover() { push(coverPage) }\n"
              "  function uncover() { pop() } }");
        QVERIFY(scene);
        scene->win()->resize(size);
        scene->page()->setSize(QSizeF(size));
        QVERIFY(QTest::qWaitForWindowExposed(scene->win()));
        QQuickItem *root = scene->page();
        QQuickItem *tabs = nullptr;
        QQuickItem *list = nullptr;
        const auto rows = [&] {
            int n = 0;
            for (QQuickItem *item : TestSupport::sceneItems(root)) {
                n += item->isVisible() && item->objectName().startsWith(rowName) ? 1 : 0;
            }
            return n;
        };
        QTRY_VERIFY_WITH_TIMEOUT((tabs = find(root, QStringLiteral("tabs"))) && rows() >= 2, 10000);
        for (QQuickItem *item : TestSupport::sceneItems(tabs)) {
            if (!list && item->property("refreshList").value<QQuickItem *>()) {
                list = item->property("refreshList").value<QQuickItem *>();
            }
        }
        QVERIFY(list);
        QObject *engine = list->property("engine").value<QObject *>();
        auto *view = list->property("listView").value<QQuickItem *>();
        const auto pixels = [engine] { return engine->property("pixels").toDouble(); };
        const auto end = [engine] { return engine->property("maxScrollExtent").toDouble(); };
        QTRY_VERIFY_WITH_TIMEOUT(!engine->property("refreshing").toBool()
                && !engine->property("firstRefreshPending").toBool() && imagesSettled(root),
            10000);

        // What shows: the row at the list's top edge (its index) and where it lies on screen, once
        // nothing moves any more.
        const auto shown = [view] { return shownRow(view); };
        // Down to the end, a notch at a time; the list grows as rows are built and pages come. A
        // busy machine can leave the discover list short of rows it has not built yet, and the list
        // then walks back up by itself (noticed, not what this test is about): the wheel goes on.
        const QPointF over = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        QPair<int, double> before;
        for (int round = 0; round < 3 && before.first <= 0; ++round) {
            for (int i = 0; i < 200 && (pixels() < end() - 0.5 || end() < 400); ++i) {
                QWheelEvent notch(over, scene->win()->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(scene->win(), &notch);
                QTest::qWait(20);
            }
            QVERIFY2(pixels() > 400, qPrintable(QString::number(pixels())));
            QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(root), 10000);
            QTRY_VERIFY_WITH_TIMEOUT((before = shown(), QTest::qWait(300), shown() == before), 10000);
        }
        QVERIFY(before.first > 0);

        if (byTab) {
            tabs->setProperty("currentIndex", 1);
        } else {
            QMetaObject::invokeMethod(root, "cover");
        }
        QTRY_VERIFY(!list->isVisible());
        QTest::qWait(500);
        if (byTab) {
            tabs->setProperty("currentIndex", 0);
        } else {
            QMetaObject::invokeMethod(root, "uncover");
        }
        QTRY_VERIFY(list->isVisible());
        QTest::qWait(500);
        // The same row at the same place; under load the place can land a fraction of a pixel off
        // (the list's estimated start is recomputed as rows are rebuilt), which no one sees.
        const QPair<int, double> after = shown();
        QCOMPARE(after.first, before.first);
        QVERIFY2(qAbs(after.second - before.second) < 1.0,
            qPrintable(QStringLiteral("%1 against %2").arg(after.second).arg(before.second)));
    }

    // Logged in, the combined feed wheeled to its end keeps its last row in view: while the wheel
    // turns on, and after the home tab was hidden and shown again (another main tab chosen, a page
    // pushed over it and popped), which is what a session of use does between two looks at the feed.
    // With the sample's one page and with a second page that comes at the end.
    void homeFeedKeepsItsEnd_data()
    {
        QTest::addColumn<bool>("byTab");
        QTest::addColumn<int>("pages");
        QTest::newRow("tab, one page") << true << 1;
        QTest::newRow("page pushed, one page") << false << 1;
        QTest::newRow("tab, two pages") << true << 2;
    }
    void homeFeedKeepsItsEnd()
    {
        QFETCH(bool, byTab);
        QFETCH(int, pages);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|ReferenceError|Binding loop")));
        if (pages > 1) {
            servePages(QStringLiteral("/tarvo/aggr/user/userFeed/v1/list"), pages, 6);
        }
        logIn();
        auto scene = openPage("import QtQuick.Controls\nimport QtQuick.Layouts\n"
                              "StackView { width: 1550; height: 932\n"
                              "  initialItem: StackLayout { objectName: 'tabs'; QZHomePage { }"
                              " Rectangle { color: 'white' } }\n"
                              "  Component { id: coverPage; Rectangle { color: 'white' } }\n"
                              "  function cover() { push(coverPage) }\n"
                              "  function uncover() { pop() } }");
        QVERIFY(scene);
        scene->win()->resize(1550, 932);
        QVERIFY(QTest::qWaitForWindowExposed(scene->win()));
        QQuickItem *root = scene->page();
        QQuickItem *tabs = nullptr;
        QQuickItem *combined = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tabs = find(root, QStringLiteral("tabs")))
                && (combined = find(root, QStringLiteral("homeSubcribeListPage")))
                && count(root, QStringLiteral("homeSubscribeFeedCell")) >= 2,
            10000);
        auto *list = combined->property("refreshList").value<QQuickItem *>();
        auto *vm = combined->property("vm").value<SubscribeRecommendViewmodel *>();
        QVERIFY(list && vm);
        QObject *engine = list->property("engine").value<QObject *>();
        auto *view = list->property("listView").value<QQuickItem *>();
        QTRY_VERIFY_WITH_TIMEOUT(!engine->property("refreshing").toBool() && imagesSettled(root), 10000);

        // The list's last row, when it is built and at least partly inside the list's area.
        const auto lastRowInView = [&] {
            const int rows = view->property("count").toInt();
            QQuickItem *row = nullptr;
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, rows - 1));
            if (!row || !row->isVisible() || row->height() <= 0) {
                return false;
            }
            const QRectF onList = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
            return onList.bottom() > 0 && onList.top() < list->height();
        };
        const QPointF over = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        const auto notches = [&](int n) {
            // Two notches at a time, as a quick hand turns the wheel.
            for (int i = 0; i < n; ++i) {
                QWheelEvent wheel(over, scene->win()->mapToGlobal(over), QPoint(), QPoint(0, -240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(scene->win(), &wheel);
                QTest::qWait(30);
            }
        };
        // Down to the end, every page come.
        const int rows = pages > 1 ? 6 * pages : 10;
        for (int i = 0; i < 300 && !(vm->userFeedCount() == rows && !vm->isRequesting() && lastRowInView()); ++i) {
            notches(1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(root), 10000);
        QVERIFY(lastRowInView());
        for (int i = 0; i < 20; ++i) {
            notches(1);
            QVERIFY2(lastRowInView(), qPrintable(QStringLiteral("lost the end at notch %1").arg(i)));
        }

        if (byTab) {
            tabs->setProperty("currentIndex", 1);
        } else {
            QMetaObject::invokeMethod(root, "cover");
        }
        QTRY_VERIFY(!list->isVisible());
        QTest::qWait(300);
        if (byTab) {
            tabs->setProperty("currentIndex", 0);
        } else {
            QMetaObject::invokeMethod(root, "uncover");
        }
        QTRY_VERIFY(list->isVisible());
        QTest::qWait(300);
        // At its end: the rows grown back need not end where they did, the list's end is what it
        // keeps.
        const auto atEnd = [engine] {
            return engine->property("pixels").toDouble() >= engine->property("maxScrollExtent").toDouble() - 0.5;
        };
        QVERIFY(atEnd());
        QVERIFY2(lastRowInView(), "the end was lost when the page was shown again");
        for (int i = 0; i < 20; ++i) {
            notches(1);
            QVERIFY2(
                lastRowInView(), qPrintable(QStringLiteral("lost the end at notch %1 after it showed again").arg(i)));
        }
        // A drag up past the end springs back to it.
        const QPoint from = over.toPoint();
        QTest::mousePress(scene->win(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(scene->win(), from - QPoint(0, step * 20), 16);
        }
        QTest::mouseRelease(scene->win(), Qt::LeftButton, {}, from - QPoint(0, 200), 16);
        QTest::qWait(1000);
        QVERIFY2(lastRowInView(), "a drag lost the end");
    }

    // A list that comes back at its end (its tab shown again, the page over it popped) is held there
    // while its rows grow back, but whatever the code asks of it then is done at once and stays
    // done: the selected main tab clicked again refreshes it, a scroll or a jump to the top takes it
    // there. The home feed and a topic page, 200 ms after they show again.
    void listBackAtItsEndObeysTheCode_data()
    {
        QTest::addColumn<bool>("topicPage");
        QTest::addColumn<bool>("byTab");
        QTest::addColumn<QString>("move");
        QTest::newRow("home, tab, main tab clicked again") << false << true << "tab clicked again";
        QTest::newRow("home, page pushed, callRefresh") << false << false << "callRefresh";
        QTest::newRow("home, tab, animateTo(0)") << false << true << "animateTo";
        QTest::newRow("home, page pushed, jumpTo(0)") << false << false << "jumpTo";
        QTest::newRow("topic page, page pushed, callRefresh") << true << false << "callRefresh";
        QTest::newRow("topic page, tab, animateTo(0)") << true << true << "animateTo";
        QTest::newRow("topic page, page pushed, jumpTo(0)") << true << false << "jumpTo";
    }
    void listBackAtItsEndObeysTheCode()
    {
        QFETCH(bool, topicPage);
        QFETCH(bool, byTab);
        QFETCH(QString, move);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|ReferenceError|Binding loop")));
        ListScene s;
        QVERIFY(openListScene(s, topicPage, 2));
        // Down to the end, both pages come.
        // Pictures that arrive late lengthen the list: the wheel goes on to the end once they are in.
        for (int round = 0; round < 3 && !(round > 0 && s.atEnd()); ++round) {
            for (int i = 0; i < 300 && !(s.requests() >= 2 && !s.engine->property("loading").toBool() && s.atEnd());
                 ++i) {
                s.notch();
            }
            QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(s.root), 10000);
            QTest::qWait(300);
        }
        QVERIFY(s.atEnd());
        QVERIFY(s.pixels() > 400);

        s.hide(byTab);
        QTRY_VERIFY(!s.list->isVisible());
        QTest::qWait(300);
        s.show(byTab);
        QTRY_VERIFY(s.list->isVisible());
        QTest::qWait(200);
        const int requests = s.requests();
        if (move == QLatin1String("tab clicked again")) {
            s.root->findChild<QZHomePageState *>()->clickCurrentTab();
        } else if (move == QLatin1String("callRefresh")) {
            QObject *controller = s.list->property("controller").value<QObject *>();
            QVERIFY(controller);
            QMetaObject::invokeMethod(controller, "callRefresh", Q_ARG(int, 300));
        } else if (move == QLatin1String("animateTo")) {
            QMetaObject::invokeMethod(s.engine, "animateTo", Q_ARG(double, 0.0), Q_ARG(int, 300));
        } else {
            QMetaObject::invokeMethod(s.engine, "jumpTo", Q_ARG(double, 0.0));
        }
        const bool refreshes = move == QLatin1String("tab clicked again") || move == QLatin1String("callRefresh");
        if (refreshes) {
            QTRY_VERIFY_WITH_TIMEOUT(s.requests() > requests, 3000);
            QTRY_VERIFY_WITH_TIMEOUT(!s.engine->property("refreshing").toBool(), 10000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(s.pixels() <= 0.5, 3000);
        // And it stays there.
        QTest::qWait(1200);
        QVERIFY2(s.pixels() <= 0.5, qPrintable(QString::number(s.pixels())));
    }

    // A list at its end whose next page is answered while it is hidden comes back where the user
    // left it, the rows that were on screen where they were, and the new rows follow below.
    void listBackAfterAPageCameWhileHidden_data()
    {
        QTest::addColumn<bool>("topicPage");
        QTest::addColumn<bool>("byTab");
        QTest::newRow("home, tab") << false << true;
        QTest::newRow("home, page pushed") << false << false;
        QTest::newRow("topic page, tab") << true << true;
        QTest::newRow("topic page, page pushed") << true << false;
    }
    void listBackAfterAPageCameWhileHidden()
    {
        QFETCH(bool, topicPage);
        QFETCH(bool, byTab);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|ReferenceError|Binding loop")));
        bool answer = false;
        ListScene s;
        QVERIFY(openListScene(s, topicPage, 2, [&answer] { return answer; }));
        // Down to the end of the first page: the second is asked for and not answered yet.
        for (int i = 0; i < 300 && !(s.requests() >= 2 && s.atEnd()); ++i) {
            s.notch();
        }
        QCOMPARE(s.requests(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(s.root), 10000);
        QPair<int, double> before;
        QTRY_VERIFY_WITH_TIMEOUT((before = s.shown(), QTest::qWait(300), s.shown() == before), 10000);
        QVERIFY(s.atEnd());
        const int rows = s.view->property("count").toInt();

        s.hide(byTab);
        QTRY_VERIFY(!s.list->isVisible());
        answer = true;
        QTRY_COMPARE_WITH_TIMEOUT(s.view->property("count").toInt(), rows + 6, 10000);
        QTest::qWait(300);
        s.show(byTab);
        QTRY_VERIFY(s.list->isVisible());
        QTest::qWait(500);
        // The same row at the top, where it was (within a pixel: rows are placed at fractions).
        const QPair<int, double> after = s.shown();
        QCOMPARE(after.first, before.first);
        QVERIFY2(std::abs(after.second - before.second) < 1,
            qPrintable(QStringLiteral("%1 moved to %2").arg(before.second).arg(after.second)));
        // The list's extent takes in the new rows once they are laid out, which a slow machine may
        // not have done yet; the rows shown stay where they are meanwhile.
        QTRY_VERIFY2_WITH_TIMEOUT(!s.atEnd(), "the new rows were scrolled past", 5000);
        QCOMPARE(s.shown().first, before.first);
    }

    // Logged in, a sideways notch over the feed turns the home pager to the next topic's page and
    // leaves it standing there; a notch back returns to 综合.
    void sidewaysWheelTurnsTheHomePager()
    {
        auto scene = openLoggedIn();
        QVERIFY(scene);
        auto *state = scene->page()->property("state").value<QZHomePageState *>();
        QTRY_COMPARE(state->topicCount(), 5);
        auto *pager = scene->page()->property("pager").value<QQuickItem *>();
        QVERIFY(pager);
        const QPointF over = pager->mapToScene(QPointF(pager->width() / 2, pager->height() / 2));
        const auto notch = [&](int angle) {
            QWheelEvent wheel(over, scene->win()->mapToGlobal(over), QPoint(), QPoint(angle, 0), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(scene->win(), &wheel);
        };
        notch(-120);
        QTRY_COMPARE(pager->property("contentX").toDouble(), pager->width());
        QTRY_COMPARE(state->tabIndex(), 1);
        QTest::qWait(300);
        QCOMPARE(pager->property("contentX").toDouble(), pager->width());
        notch(120);
        QTRY_COMPARE(pager->property("contentX").toDouble(), 0.0);
        QTRY_COMPARE(state->tabIndex(), 0);
    }

    // Logged in, a tab tapped while a sideways notch or a trackpad's swipe still moves the home
    // pager is where it ends: the wheel's turn and its pending settle end with the tap. Each step
    // is {angle, pixels} in x, negative towards the next page.
    void tabTappedDuringAWheelTurn_data()
    {
        QTest::addColumn<QList<QPoint>>("steps");
        QTest::addColumn<int>("tab");
        QTest::newRow("a notch, then the fourth tab") << QList<QPoint> { { -120, 0 } } << 3;
        QTest::newRow("two notches, then 综合") << QList<QPoint> { { -120, 0 }, { -120, 0 } } << 0;
        QTest::newRow("a trackpad's swipe, then the third tab") << QList<QPoint>(3, QPoint(-40, -40)) << 2;
        QTest::newRow("a notch and a trackpad's swipe, then 综合")
            << QList<QPoint> { { -120, 0 }, { -40, -40 }, { -40, -40 } } << 0;
    }
    void tabTappedDuringAWheelTurn()
    {
        QFETCH(QList<QPoint>, steps);
        QFETCH(int, tab);
        auto scene = openLoggedIn();
        QVERIFY(scene);
        auto *state = scene->page()->property("state").value<QZHomePageState *>();
        QTRY_COMPARE(state->topicCount(), 5);
        auto *pager = scene->page()->property("pager").value<QQuickItem *>();
        QQuickItem *strip = find(scene->page(), QStringLiteral("subscribeTabStrip"));
        QVERIFY(pager && strip);
        const QPointF over = pager->mapToScene(QPointF(pager->width() / 2, pager->height() / 2));
        for (const QPoint &step : steps) {
            const bool trackpad = step.y() != 0;
            QWheelEvent wheel(over, scene->win()->mapToGlobal(over), QPoint(trackpad ? step.y() : 0, 0),
                QPoint(step.x(), 0), Qt::NoButton, Qt::NoModifier, trackpad ? Qt::ScrollUpdate : Qt::NoScrollPhase,
                false);
            QCoreApplication::sendEvent(scene->win(), &wheel);
            QTest::qWait(16);
        }
        // Tapped while the pager still moves.
        QTRY_VERIFY(std::fmod(pager->property("contentX").toDouble(), pager->width()) != 0);
        QQuickItem *tabItem = nullptr;
        QMetaObject::invokeMethod(strip, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, tabItem), Q_ARG(int, tab));
        QVERIFY(tabItem);
        const QPointF at = tabItem->mapToScene(QPointF(tabItem->width() / 2, 30));
        QVERIFY(strip->contains(strip->mapFromScene(at)));
        QTest::mouseClick(scene->win(), Qt::LeftButton, {}, at.toPoint());
        QTRY_COMPARE(pager->property("contentX").toDouble(), tab * pager->width());
        QTRY_COMPARE(state->tabIndex(), tab);
        QTest::qWait(700);
        QCOMPARE(pager->property("contentX").toDouble(), tab * pager->width());
        QCOMPARE(state->tabIndex(), tab);
    }

    // Logging out drops the logged-in pages with their lists while the lists' sections are made
    // again: no row of theirs reads its gone model or page.
    void loggingOutLogsNoScriptError()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("TypeError|ReferenceError|Binding loop")));
        auto scene = openLoggedIn();
        QVERIFY(scene);
        auto *state = scene->page()->property("state").value<QZHomePageState *>();
        QTRY_COMPARE(state->topicCount(), 5);
        QVERIFY(TestSupport::awaitVoid(UserModel::get().clearUserData()));
        QTRY_VERIFY_WITH_TIMEOUT(count(scene->page(), QStringLiteral("homeRecommendCard")) >= 2, 10000);
        QCOMPARE(count(scene->page(), QStringLiteral("homeSubscribeFeedCell")), 0);
        QTest::qWait(300);
    }

    void loggedOut_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void loggedOut()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        auto scene = open();
        QVERIFY(scene);
        QQuickItem *page = scene->page();
        QTRY_VERIFY_WITH_TIMEOUT(count(page, QStringLiteral("homeRecommendCard")) >= 2, 10000);
        QVERIFY(find(page, QStringLiteral("recommendPage")));
        QVERIFY(find(page, QStringLiteral("rcmdHeader")));
        QVERIFY(!find(page, QStringLiteral("subscribeTabBar")));
        QVERIFY(find(page, QStringLiteral("recommendSubscribeButton")));
        shoot(*scene, QStringLiteral("logged-out-") + QString::fromLatin1(QTest::currentDataTag()));
        // A recommended item without a topic keeps its box and hides its topic row.
        auto *list
            = find(page, QStringLiteral("homeSubcribeUnloginPage"))->property("refreshList").value<QQuickItem *>();
        QObject *engine = list->property("engine").value<QObject *>();
        QMetaObject::invokeMethod(engine, "jumpTo", Q_ARG(double, 2000.0));
        QTRY_VERIFY(find(page, QStringLiteral("recommendItemTitle")));
        shoot(*scene, QStringLiteral("logged-out-end-") + QString::fromLatin1(QTest::currentDataTag()));
    }
};

QTEST_MAIN(TestHomeScreens)
#include "tst_home_screens.moc"
