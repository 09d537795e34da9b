#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/widgets/exposure/exposure_view_sink.h"
#include "fake_backend.h"
#include "feature/discover/discover_page_state.h"
#include "feature/discover/discover_tab_bar_page_state.h"
#include "feature/discover/discover_tabbar_state.h"
#include "feature/discover/discover_track.h"
#include "common/theme/app_screen_media.h"
#include "scene_items.h"
#include "test_support.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

// The discover tab in a real scene against the fake back end serving the sample fixtures: its
// screens in both themes (PNG files for review) and the behaviour the QML carries.
class TestDiscoverScreens : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    QList<QPair<TrackClick, TrackManager::ClickArgs>> m_clicks;

    static QString outDir() { return TestSupport::shotDir(QStringLiteral("discover-shots")); }

    // Every item under `root` in the scene (list delegates have no object parent to find them by).
    static QList<QQuickItem *> sceneItems(QQuickItem *root) { return TestSupport::sceneItems(root); }

    static bool imagesSettled(QQuickItem *root)
    {
        for (QQuickItem *item : sceneItems(root)) {
            if (item->inherits("QQuickImageBase") && item->isVisible()
                && item->property("status").toInt() == 2 /* Loading */) {
                return false;
            }
        }
        return true;
    }

    // The discover tab page in a window of `size`, loaded from the sample fixtures.
    std::unique_ptr<QQuickView> showPage(QSize size)
    {
        auto view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setSource(QUrl::fromLocalFile(QStringLiteral(DISCOVER_SCREEN_QML)));
        view->resize(size);
        view->show();
        return view;
    }

    static QZDiscoverPageState *columnsState(QQuickItem *root) { return root->findChild<QZDiscoverPageState *>(); }

    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        if (auto *item = root->findChild<QQuickItem *>(name)) {
            return item;
        }
        for (QQuickItem *item : sceneItems(root)) {
            if (item->objectName() == name) {
                return item;
            }
        }
        return nullptr;
    }

    static void tap(QQuickView *view, QQuickItem *item, QPointF at = QPointF(-1, -1))
    {
        const QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
        QTest::mouseClick(view, Qt::LeftButton, {}, item->mapToScene(local).toPoint());
    }

private Q_SLOTS:
    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        m_server = new FakeBackend;
        m_server->serveFixtures(QStringLiteral(LUMO_SAMPLE_FIXTURES));
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        m_clicks.clear();
        DiscoverTrack::setForTest({ [](TrackPage) {},
            [this](TrackClick click, TrackManager::ClickArgs args) {
                m_clicks.append({ click, args });
            } });
        ExposureViewSink::setForTest([](TrackView, QString, TrackManager::ViewArgs) {});
    }

    void cleanup()
    {
        DiscoverTrack::setForTest({});
        ExposureViewSink::setForTest({});
        AppScreenMedia::setTheme(Brightness::light);
        m_hosts.reset();
        delete m_server;
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Every template of the sample columns in one tall window.
    void screenshots()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        auto view = showPage(QSize(430, 2300));
        QQuickItem *root = view->rootObject();
        QVERIFY(root);
        QZDiscoverPageState *state = columnsState(root);
        QVERIFY(state);
        QTRY_VERIFY(!state->isFirstLoading());
        QCOMPARE(state->viewModel()->columns()->count(), 5);
        for (int type = 1; type <= 5; ++type) {
            QTRY_VERIFY(find(root, QStringLiteral("discoverColumn_%1").arg(type)));
        }
        QVERIFY(find(root, QStringLiteral("discoverAllTopicsEntry")));
        QTRY_VERIFY_WITH_TIMEOUT(imagesSettled(root), 10000);
        QTest::qWait(100);
        const QImage image = view->grabWindow();
        QVERIFY(image.save(outDir() + QStringLiteral("/discover-tab-%1.png").arg(dark ? "dark" : "light")));
    }

    void templatesSixAndSeven_data() { screenshots_data(); }
    void templatesSixAndSeven()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(QUrl::fromLocalFile(QStringLiteral(DISCOVER_GALLERY_QML)));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(find(view.rootObject(), QStringLiteral("discoverTemplateSix")));
        QVERIFY(find(view.rootObject(), QStringLiteral("discoverTemplateSeven")));
        const QImage image = view.grabWindow();
        QVERIFY(image.save(outDir() + QStringLiteral("/templates-six-seven-%1.png").arg(dark ? "dark" : "light")));
    }

    // A tap on "主题" sends the click from the columns tab, then the pager moves there and the
    // page turns white; the search icon stays inert until the columns were scrolled.
    void tabTapAndSearchIcon()
    {
        auto view = showPage(QSize(430, 800));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        auto *pageState = root->findChild<DiscoverTabBarPageState *>();
        auto *barState = root->findChild<DiscoverTabbarState *>();
        QZDiscoverPageState *columns = columnsState(root);
        QTRY_VERIFY(!columns->isFirstLoading());

        QQuickItem *search = find(root, QStringLiteral("discoverSearchIcon"));
        QVERIFY(search);
        tap(view.get(), search);
        QTest::qWait(400);
        QVERIFY(m_clicks.isEmpty());

        // Scrolling the columns list fades the icon in; the tap is then taken.
        QQuickItem *list = find(root, QStringLiteral("discoverColumnsPage"));
        QVERIFY(list);
        QObject *engine = list->property("refreshList").value<QObject *>()->property("engine").value<QObject *>();
        QVERIFY(engine);
        QMetaObject::invokeMethod(engine, "jumpTo", Q_ARG(double, 25.0));
        QTRY_COMPARE(barState->searchAlpha(), 0.5);
        tap(view.get(), search);
        QTRY_COMPARE(m_clicks.size(), 1);
        QCOMPARE(m_clicks[0].first, TrackClick::search);
        QCOMPARE(m_clicks[0].second.page, std::optional<TrackPage>(TrackPage::discovery));

        QQuickItem *topics = find(root, QStringLiteral("discoverTab_主题"));
        QVERIFY(topics);
        tap(view.get(), topics);
        QTRY_COMPARE(m_clicks.size(), 2);
        QCOMPARE(m_clicks[1].first, TrackClick::topTab);
        QCOMPARE(m_clicks[1].second.page, std::optional<TrackPage>(TrackPage::discovery));
        QCOMPARE(m_clicks[1].second.content, std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(pageState->selectIndex(), 2);
        QQuickItem *pager = find(root, QStringLiteral("discoverPager"));
        QTRY_COMPARE(pager->property("contentX").toDouble(), 2 * pager->width());
        QCOMPARE(pageState->bgColor(), QColor(Qt::white));
        // The events and topics tabs show their loading state.
        QVERIFY(find(root, QStringLiteral("discoverTopicsTab"))->isVisible());

        // The closing entry of the columns switches to the topics tab the same way.
        pageState->switchTabBar(0);
        QTRY_COMPARE(pager->property("contentX").toDouble(), 0.0);
        QCOMPARE(pageState->selectIndex(), 0);
    }

    // On the desktop a dot of template five jumps to its page.
    void templateFiveDots()
    {
        auto view = showPage(QSize(430, 2300));
        QQuickItem *root = view->rootObject();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTRY_VERIFY(!columnsState(root)->isFirstLoading());
        QQuickItem *dots = nullptr;
        QTRY_VERIFY((dots = find(root, QStringLiteral("discoverTemplateFiveDots"))));
        QQuickItem *pager = find(root, QStringLiteral("discoverTemplateFivePager"));
        QVERIFY(pager);
        QTRY_VERIFY(dots->width() > 0);
        // Dots are 8 wide and 8 apart, the current one 16 wide: the third dot spans 40 to 48.
        tap(view.get(), dots, QPointF(44, dots->height() / 2));
        QTRY_COMPARE(pager->property("currentIndex").toInt(), 2);
    }
};

QTEST_MAIN(TestDiscoverScreens)
#include "tst_discover_screens.moc"
