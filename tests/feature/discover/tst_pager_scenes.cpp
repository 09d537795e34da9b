// The pagers of the client's main window (鱼塘's tabs, its 达人主题 carousel, the search results)
// and the strips inside them, against the sample back end, with a user's input: each pager ends on
// a page, whatever a tap, a wheel, a trackpad or a resize of the window did while it turned.
#include "common/network_state/network_utils.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/exposure/exposure_view_sink.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/page_indicator/expanding_dots_effect.h"
#include "fake_backend.h"
#include "feature/discover/discover_page_state.h"
#include "feature/discover/discover_tab_bar_page_state.h"
#include "feature/discover/discover_track.h"
#include "feature/search/search_view_model.h"
#include "sample_backend.h"
#include "scene_harness.h"
#include "scene_items.h"
#include "source_folder.h"
#include "test_support.h"

#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

namespace {

double contentX(const QQuickItem *flickable)
{
    return flickable->property("contentX").toDouble() - flickable->property("originX").toDouble();
}

} // namespace

class TestPagerScenes : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

    // 鱼塘, the main tab, shown by its button in the side bar, its columns loaded.
    static QQuickItem *showDiscover(SceneHarness &scene)
    {
        QQuickItem *button = nullptr;
        if (!QTest::qWaitFor([&] { return (button = scene.find(QStringLiteral("bottomBarItem_1"))); }, 5000)) {
            return nullptr;
        }
        scene.tap(button);
        QQuickItem *page = nullptr;
        if (!QTest::qWaitFor([&] { return (page = scene.find(QStringLiteral("discoverTabBarPage"))); }, 5000)) {
            return nullptr;
        }
        auto *columns = page->findChild<QZDiscoverPageState *>();
        if (!columns || !QTest::qWaitFor([&] { return !columns->isFirstLoading(); }, 10000)) {
            return nullptr;
        }
        return page;
    }

    // Wheel notches up or down 发现's columns until the middle of the item named `name` stands
    // still in view; the item then.
    static QQuickItem *bringIntoView(SceneHarness &scene, QQuickItem *pager, const QString &name)
    {
        const QPointF overColumns = SceneHarness::sceneRect(pager).topLeft() + QPointF(pager->width() / 2, 60);
        const double top = SceneHarness::sceneRect(pager).top();
        const double bottom = SceneHarness::sceneRect(pager).bottom();
        QPointF at(-1, -1);
        for (int i = 0; i < 150; ++i) {
            QQuickItem *now = scene.find(name);
            const QPointF middle = now ? SceneHarness::centreOf(now) : QPointF(-1, -1);
            const bool inView = middle.y() > top + 60 && middle.y() < bottom - 60;
            if (inView && middle == at) {
                return now;
            }
            if (!inView) {
                scene.wheelNotches(overColumns, middle.y() < 0 || middle.y() >= bottom - 60 ? -1 : 1);
            }
            at = middle;
            QTest::qWait(100);
        }
        return nullptr;
    }

    // The search page opened as 鱼塘 opens it, with the results of a word shown.
    static QQuickItem *showSearchResults(SceneHarness &scene)
    {
        Navigation::instance().openSearch(int(TrackPage::discovery));
        scene.settle();
        QQuickItem *field = scene.find(QStringLiteral("searchField"));
        if (!field) {
            return nullptr;
        }
        scene.tap(field);
        if (!QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 5000)) {
            return nullptr;
        }
        field->setProperty("text", QStringLiteral("咖啡"));
        scene.key(Qt::Key_Return);
        QQuickItem *result = nullptr;
        QTest::qWaitFor([&] { return (result = scene.find(QStringLiteral("searchResult"))); }, 10000);
        return result;
    }

    // The tab label of the search results at `index`.
    static QQuickItem *searchTab(QQuickItem *result, int index)
    {
        for (QQuickItem *item : TestSupport::sceneItems(result)) {
            if (item->property("modelData").toString() == SearchTabs[index]
                && item->property("index").toInt() == index) {
                return item;
            }
        }
        return nullptr;
    }
    static inline const QString SearchTabs[]
        = { QStringLiteral("综合"), QStringLiteral("主题"), QStringLiteral("内容") };

    // Where on the dots (x in their own coordinates) the dot of `index` is taken, at their offset now.
    static double dotX(QQuickItem *dots, int index)
    {
        const int count = dots->property("count").toInt();
        const double offset = dots->property("offset").toDouble();
        for (double x = 0; x < dots->width(); x += 1) {
            if (ExpandingDotsEffect::hitTestDots(x, count, offset) == index
                && ExpandingDotsEffect::hitTestDots(x + 3, count, offset) == index) {
                return x + 1.5;
            }
        }
        return -1;
    }

    // The pager stands on `page` (its content at that page's start) and stays there once every
    // timer of a turn has run out.
    static bool standsOn(const QQuickItem *pager, int page)
    {
        const auto on = [&] { return qAbs(contentX(pager) - page * pager->width()) < 0.5; };
        if (!QTest::qWaitFor(on, 3000)) {
            qWarning() << "the pager stands at" << contentX(pager) / pager->width() << "of a page, not at" << page;
            return false;
        }
        QTest::qWait(700);
        if (!on()) {
            qWarning() << "the pager moved on to" << contentX(pager) / pager->width() << "of a page";
        }
        return on();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        SpUtils::remove(QString::fromLatin1(SearchViewModel::kSearchHistoryKey));
        m_server = new FakeBackend;
        installSampleBackend(*m_server, SourceFolder::sampleFixtures());
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        DiscoverTrack::setForTest({ [](TrackPage) {}, [](TrackClick, TrackManager::ClickArgs) {} });
        ExposureViewSink::setForTest([](TrackView, QString, TrackManager::ViewArgs) {});
    }

    void cleanup()
    {
        DiscoverTrack::setForTest({});
        ExposureViewSink::setForTest({});
        m_hosts.reset();
        delete m_server;
        m_server = nullptr;
    }

    // A trackpad's swipe takes the pager 40 % of the way to the next page; with the fingers still
    // on the pad, the tab or the dot of a page is tapped: the pager ends on that page, the one the
    // swipe started from too.
    void tapDuringASwipeEndsOnItsPage_data()
    {
        QTest::addColumn<QString>("pager");
        QTest::addColumn<int>("page");
        QTest::newRow("search results, the tab of the start page") << "search" << 0;
        QTest::newRow("search results, the next tab") << "search" << 1;
        QTest::newRow("达人主题, the dot of the start page") << "carousel" << 0;
        QTest::newRow("达人主题, the next dot") << "carousel" << 1;
    }
    void tapDuringASwipeEndsOnItsPage()
    {
        QFETCH(QString, pager);
        QFETCH(int, page);
        SceneHarness scene;
        QQuickItem *flickable = nullptr;
        QQuickItem *result = nullptr;
        QQuickItem *dots = nullptr;
        if (pager == QLatin1String("search")) {
            result = showSearchResults(scene);
            QVERIFY(result);
            flickable = scene.find(QStringLiteral("searchResultPager"))->property("contentItem").value<QQuickItem *>();
        } else {
            QQuickItem *discover = showDiscover(scene);
            QVERIFY(discover);
            QVERIFY((flickable = bringIntoView(scene, scene.find(QStringLiteral("discoverPager")),
                         QStringLiteral("discoverTemplateFivePager"))));
            dots = scene.find(QStringLiteral("discoverTemplateFiveDots"));
            QVERIFY(dots);
        }
        QVERIFY(flickable);
        QTRY_VERIFY(flickable->property("contentWidth").toDouble() > flickable->width() * 1.5);
        QVERIFY(standsOn(flickable, 0));

        const QPointF over = SceneHarness::centreOf(flickable);
        scene.trackpadBegin(over);
        for (int i = 0; i < 4; ++i) {
            scene.trackpadStep(over, QPointF(-flickable->width() / 10, 0));
        }
        QVERIFY(contentX(flickable) > flickable->width() * 0.3);
        if (dots) {
            const double x = dotX(dots, page);
            QVERIFY(x >= 0);
            scene.tap(dots->mapToScene(QPointF(x, dots->height() / 2)));
        } else {
            QQuickItem *tab = searchTab(result, page);
            QVERIFY(tab);
            scene.tap(tab);
        }
        scene.trackpadEnd(over);
        QVERIFY(standsOn(flickable, page));
    }
    // Sideways steps over 发现's strip of topic groups move the strip only, as a drag there does:
    // a tilt wheel's notches from the strip's start, and a trackpad's swipe once the strip is at its
    // end, leave 鱼塘 on 发现.
    void sidewaysStepsOverAStripStayOnIt_data()
    {
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("three tilt notches from its start") << false;
        QTest::newRow("a trackpad swipe at its end") << true;
    }
    void sidewaysStepsOverAStripStayOnIt()
    {
        QFETCH(bool, atEnd);
        // Narrow enough that the strip's three groups do not quite fit: it scrolls, not far.
        SceneHarness scene(QSize(1200, 768));
        QQuickItem *discover = showDiscover(scene);
        QVERIFY(discover);
        QQuickItem *pager = scene.find(QStringLiteral("discoverPager"));
        QQuickItem *strip = bringIntoView(scene, pager, QStringLiteral("discoverTemplateTwoStrip"));
        QVERIFY(strip);
        QTRY_VERIFY(strip->property("contentWidth").toDouble() > strip->width() + 1);
        const QPointF over = SceneHarness::centreOf(strip);
        const double from = contentX(strip);
        if (atEnd) {
            for (int i = 0; i < 30 && !strip->property("atXEnd").toBool(); ++i) {
                scene.wheelNotches(over, -1, Qt::Horizontal);
                QTest::qWait(100);
            }
            QTRY_VERIFY(strip->property("atXEnd").toBool() && !strip->property("moving").toBool());
            QVERIFY(standsOn(pager, 0));
            scene.trackpadScroll(over, QPointF(-pager->width() / 2, 0));
        } else {
            scene.wheelNotches(over, -3, Qt::Horizontal);
            QTRY_VERIFY(contentX(strip) > from);
        }
        QVERIFY(standsOn(pager, 0));
        QCOMPARE(discover->findChild<DiscoverTabBarPageState *>()->selectIndex(), 0);
    }

    // The window resized while a notch turns a pager (its edge dragged): the pager ends on the page
    // the notch turned it to, in the new size.
    void resizeDuringATurnEndsOnItsPage_data()
    {
        QTest::addColumn<QString>("pager");
        QTest::newRow("鱼塘") << "discover";
        QTest::newRow("达人主题") << "carousel";
        QTest::newRow("search results") << "search";
    }
    void resizeDuringATurnEndsOnItsPage()
    {
        QFETCH(QString, pager);
        SceneHarness scene;
        QQuickItem *flickable = nullptr;
        QPointF over;
        if (pager == QLatin1String("search")) {
            QVERIFY(showSearchResults(scene));
            flickable = scene.find(QStringLiteral("searchResultPager"))->property("contentItem").value<QQuickItem *>();
            QVERIFY(flickable);
            over = SceneHarness::centreOf(flickable);
        } else {
            QVERIFY(showDiscover(scene));
            flickable = scene.find(QStringLiteral("discoverPager"));
            over = SceneHarness::sceneRect(flickable).topLeft() + QPointF(flickable->width() / 2, 60);
            if (pager == QLatin1String("carousel")) {
                QVERIFY((flickable = bringIntoView(scene, flickable, QStringLiteral("discoverTemplateFivePager"))));
                over = SceneHarness::centreOf(flickable);
            }
        }
        QTRY_VERIFY(flickable->property("contentWidth").toDouble() > flickable->width() * 1.5);
        QVERIFY(standsOn(flickable, 0));
        scene.wheelNotches(over, -1, Qt::Horizontal);
        QTRY_VERIFY(contentX(flickable) > 0);
        scene.resize(QSize(1000, 768));
        QVERIFY(standsOn(flickable, 1));
    }
};

QTEST_MAIN(TestPagerScenes)
#include "tst_pager_scenes.moc"
