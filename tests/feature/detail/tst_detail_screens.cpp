/*
 * Drives the feed detail page as a user would, in a visible window, and checks what it shows and
 * what it tells its opener. init() builds a fake server with the sample data and points the app's
 * hosts at it; openPage() then creates the page in a new view with a callback that records the
 * closing result. The tests find items by object name, click them through the window and wait for
 * the results. Deleting the page stands for closing it, so the recorded result is read straight
 * afterwards. cleanup() takes everything down in reverse order.
 */
#include "common/theme/app_screen_media.h"
#include "common/utils/sp_utils.h"
#include "fake_backend.h"
#include "feature/detail/zol_guide_view_model.h"
#include "nav_fixture.h"
#include "scene_items.h"
#include "shell/router/route_arguments.h"
#include "source_folder.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

// The detail page in a real scene against the fake back end serving the sample detail: the app
// bar, the desktop placeholder, the comment bar, a zol tap bringing up the subscribe guide, and
// screenshots in both themes (written to <build>/tests/feature/detail/detail-screens/).
class TestDetailScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_server;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    std::unique_ptr<QQuickView> m_view;
    // Clears itself when the page is deleted, so a test may delete the page and cleanup() can do
    // so again harmlessly.
    QPointer<QQuickItem> m_page;
    // -1 until the page's callback runs, then 1 for a reported change and 0 for none.
    int m_closedWith = -1;

    // Searches breadth first. Visibility includes that of the ancestors, so a null result means
    // absent or hidden, and `!item(...)` accepts either.
    QQuickItem *item(const QString &name) const
    {
        // Loader and Repeater children have no QObject parent chain to the page: walk the items.
        QList<QQuickItem *> pending { m_view->contentItem() };
        while (!pending.isEmpty()) {
            QQuickItem *next = pending.takeFirst();
            if (next->objectName() == name && next->isVisible()) {
                return next;
            }
            pending.append(next->childItems());
        }
        return nullptr;
    }

    // Clicks the centre of the item, in scene coordinates. A failed check in this helper, as in
    // grab() and openPage(), marks the test failed but returns only from the helper.
    void tap(QQuickItem *target)
    {
        QVERIFY(target);
        const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, at.toPoint());
    }

    void grab(const QString &name)
    {

        const QImage image = m_view->grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(TestSupport::shotDir(QStringLiteral("detail-screens")) + QLatin1Char('/') + name));
    }

    void openPage(qint64 feedId)
    {
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_view->resize(480, 800);
        m_view->setColor(Qt::white);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        FeedBeanData feed;
        feed.id = feedId;
        feed.title = QStringLiteral("巷子里的烘焙坊：一天只烘三锅豆子");
        feed.url = QString();
        FeedDetailArguments arguments;
        arguments.feed = feed;
        arguments.routeId = QStringLiteral("screen-route");
        arguments.pageChangedBack = [this](bool changed) { m_closedWith = changed ? 1 : 0; };
        QQmlComponent component(m_view->engine());
        component.setData("import App.feature\nFeedDetailPage {}", QUrl(QStringLiteral("qrc:/detail-scene.qml")));
        // The route arguments go in as initial properties, so they are set before the page's
        // creation completes.
        QObject *object = component.createWithInitialProperties(
            { { QStringLiteral("routeArguments"), QVariant::fromValue(arguments) } });
        QVERIFY2(object, qPrintable(component.errorString()));
        m_page = qobject_cast<QQuickItem *>(object);
        QVERIFY(m_page);
        QObject *content = m_page->property("content").value<QObject *>();
        QVERIFY(content);
        content->setProperty("openWindows", false);
        // This sets the visual parent only; the page is not owned by the view and has to be
        // deleted explicitly.
        m_page->setParentItem(m_view->contentItem());
        m_page->setSize(QSizeF(m_view->width(), m_view->height()));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        loginForTest(false);
        // The stored timestamp would outlast a single row, so it is cleared to let the light and
        // dark runs start alike.
        SpUtils::remove(QString::fromLatin1(ZolGuideViewModel::kZolTimestampKey));
        m_server = std::make_unique<FakeBackend>();
        m_server->serveFixtures(SourceFolder::sampleFixtures());
        QVERIFY(m_server->start());
        QFile fixture(SourceFolder::sampleFixtures() + QStringLiteral("/GET/tarvo/aggr/feed/v1/detail/500201.json"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QByteArray detail = fixture.readAll();
        // The fixture holds a placeholder for the server's address, which is filled in once the
        // server has started.
        detail.replace("{base}", m_server->baseUrl().toLatin1());
        m_server->route(
            QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/feed/v1/detail"), FakeBackend::Reply::json(detail));
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        m_closedWith = -1;
    }

    void cleanup()
    {
        // The page goes first because it lives in the view's engine; the view then goes before the
        // hosts and the server it was using.
        delete m_page.data();
        m_view.reset();
        m_hosts.reset();
        m_server.reset();
    }

    // The loaded page: topic and subscribe button in the bar, the placeholder naming the address,
    // a zol tap counting on the comment bar and bringing up the guide; closing reports the change.
    void detailPageWithGuide_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void detailPageWithGuide()
    {
        QFETCH(bool, dark);
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        openPage(500201);
        QTRY_VERIFY(item(QStringLiteral("pcBrowserButton")));
        QQuickItem *title = item(QStringLiteral("detailTopicTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("咖啡与城市生活"));
        QTRY_VERIFY(item(QStringLiteral("detailSubscribe")));
        QVERIFY(item(QStringLiteral("detailMore")));
        QTRY_VERIFY(!item(QStringLiteral("detailLoadingCover")));

        QQuickItem *zolCount = item(QStringLiteral("zolCount"));
        QVERIFY(zolCount);
        QCOMPARE(zolCount->property("text").toString(), QStringLiteral("81"));
        // Checked before the tap, so that the guide's later appearance can be put down to the tap.
        QVERIFY(!item(QStringLiteral("subscribeGuide")));
        tap(item(QStringLiteral("zolTapArea")));
        QTRY_COMPARE(zolCount->property("text").toString(), QStringLiteral("82"));
        QTRY_VERIFY(item(QStringLiteral("subscribeGuide")));
        QCOMPARE(
            item(QStringLiteral("subscribeGuideTitle"))->property("text").toString(), QStringLiteral("咖啡与城市生活"));
        grab(dark ? QStringLiteral("detail-guide-dark.png") : QStringLiteral("detail-guide-light.png"));

        tap(item(QStringLiteral("subscribeGuideClose")));
        QTRY_VERIFY(!item(QStringLiteral("subscribeGuide")));
        delete m_page.data();
        QCOMPARE(m_closedWith, 1);
        // The server records the request asynchronously, so this waits for the count, even with
        // the page already gone.
        QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/tarvo/api/v1/feed/zol/")).size(), 1);
    }

    // Closing before anything loaded reports no change.
    void closingEarlyReportsNoChange()
    {
        // Replaces the detail route from init() before the page opens, so its first request meets
        // this reply.
        m_server->route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/feed/v1/detail"),
            FakeBackend::Reply { 200, "{}", {}, 0, true });
        openPage(500201);
        QVERIFY(item(QStringLiteral("detailBlank")));
        delete m_page.data();
        // 0 rather than -1 shows that the callback did run and reported no change.
        QCOMPARE(m_closedWith, 0);
    }
};

QTEST_MAIN(TestDetailScreens)
#include "tst_detail_screens.moc"
