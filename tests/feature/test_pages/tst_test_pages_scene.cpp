// The developer pages as a developer reaches them: the real pages on the real route table and
// navigator, the ways in (about logo, me page button), the title bar, the template demos, the
// share-picture capture and the test package download against the sample back end's files.
// Screenshots land in <build>/tests/feature/test_pages/test-pages-shots/.
#include "common/config/build_settings.h"
#include "common/config/test_build_switch.h"
#include "common/download/download_manager.h"
#include "common/platform/host_platform.h"
#include "common/theme/app_screen_media.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "fake_backend.h"
#include "feature/good_reputation/reputation_manager.h"
#include "feature/test_pages/custom_gesture_state.h"
#include "feature/test_pages/test_page_state.h"
#include "feature/test_pages/test_share_pic_page_state.h"
#include "nav_fixture.h"
#include "scene_items.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/route_arguments.h"
#include "shell/router/route_table.h"
#include "source_folder.h"
#include "test_support.h"
#include "toast_log.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestTestPagesScene : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    std::unique_ptr<NavFixture> m_nav;
    TestSupport::ToastLog m_toastLog;
    QStringList &m_toasts = m_toastLog.texts;
    QTemporaryDir m_settingsDir;
    QByteArray m_previousSettings;

    QQuickItem *root() const { return m_nav->window()->contentItem(); }

    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        const QList<QQuickItem *> all = TestSupport::visibleItems(root, name);
        return all.isEmpty() ? nullptr : all.first();
    }
    // The visible action entry (or any text) labelled `text`.
    static QQuickItem *findText(QQuickItem *root, const QString &text)
    {
        for (QQuickItem *item : TestSupport::sceneItems(root)) {
            if (item->isVisible() && item->inherits("QQuickText") && item->property("text").toString() == text) {
                return item;
            }
        }
        return nullptr;
    }
    QQuickItem *top() const
    {
        const auto route = m_nav->navigator()->topRoute();
        return route ? m_nav->navigator()->pageOf(route->name) : nullptr;
    }
    QString topName() const
    {
        const auto route = m_nav->navigator()->topRoute();
        return route ? route->name : QString();
    }
    // Clicks the middle of `item`, scrolling its page's list to it first.
    void tap(QQuickItem *item)
    {
        QVERIFY(item);
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (p->inherits("QQuickFlickable")) {
                const qreal y = item->mapToItem(p->property("contentItem").value<QQuickItem *>(), QPointF()).y();
                const qreal maxY = qMax<qreal>(0, p->property("contentHeight").toReal() - p->height());
                p->setProperty("contentY", qBound<qreal>(0, y - p->height() / 3, maxY));
                break;
            }
        }
        const QPointF middle(item->width() / 2, item->height() / 2);
        QTest::mouseClick(m_nav->window(), Qt::LeftButton, {}, item->mapToScene(middle).toPoint());
    }
    void tapEntry(const QString &label)
    {
        QQuickItem *text = findText(top(), label);
        QVERIFY2(text, qPrintable(label));
        tap(text);
    }
    void push(const QString &route)
    {
        QVERIFY2(m_nav->navigator()->pushNamed(route), qPrintable(route));
        m_nav->settle();
    }
    void grab(const QString &name)
    {
        QTRY_VERIFY_WITH_TIMEOUT(TestSupport::imagesSettled(root()), 10000);
        QTest::qWait(100);
        QVERIFY(m_nav->window()->grabWindow().save(TestSupport::shotDir(QStringLiteral("test-pages-shots"))
            + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(TestSupport::awaitVoid(SpUtils::init())); }

    void init()
    {
        m_toasts.clear();
        TestBuildSwitch::setForTest(true);
        AppScreenMedia::setTheme(Brightness::light);
        m_server = new FakeBackend;
        m_server->serveFixtures(SourceFolder::sampleFixtures());
        QVERIFY(m_server->start());
        // The developer settings of a test build, under the hosts of the sample back end.
        m_previousSettings = qgetenv("LUMO_SETTINGS");
        const QString devFile = m_settingsDir.filePath(QStringLiteral("dev.ini"));
        {
            QSettings ini(devFile, QSettings::IniFormat);
            const QString package = m_server->baseUrl() + QStringLiteral("/static/dev/lumo_test.apk");
            ini.setValue(
                QStringLiteral("dev/test_bridge_url"), m_server->baseUrl() + QStringLiteral("/static/dev/bridge.html"));
            ini.setValue(QStringLiteral("dev/test_apk_url"), package);
            ini.setValue(QStringLiteral("dev/cancel_apk_url"), package);
        }
        qputenv("LUMO_SETTINGS", devFile.toLocal8Bit());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
        m_nav = std::make_unique<NavFixture>(false);
        m_nav->window()->resize(420, 820);
        m_nav->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_nav->window()));
    }

    void cleanup()
    {
        m_nav.reset();
        m_hosts.reset();
        qputenv("LUMO_SETTINGS", m_previousSettings);
        BuildSettings::reload();
        delete m_server;
        m_server = nullptr;
        TestBuildSwitch::resetForTest();
        HostPlatform::resetForTest();
        CustomGestureState::setClockForTest({});
        AppScreenMedia::setTheme(Brightness::light);
    }

    // Fifteen quick taps on the about page's logo open the developer page only in an iOS test
    // build: the desktop and the shipped build stay on the about page.
    void aboutLogoTaps_data()
    {
        QTest::addColumn<bool>("testBuild");
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("taps");
        QTest::addColumn<bool>("opens");
        QTest::newRow("desktop test build") << true << int(HostPlatform::MacOS) << 15 << false;
        QTest::newRow("desktop shipped") << false << int(HostPlatform::MacOS) << 15 << false;
        QTest::newRow("iOS shipped") << false << int(HostPlatform::IOS) << 15 << false;
        QTest::newRow("iOS test build") << true << int(HostPlatform::IOS) << 15 << true;
        QTest::newRow("iOS test build, fourteen") << true << int(HostPlatform::IOS) << 14 << false;
    }
    void aboutLogoTaps()
    {
        QFETCH(bool, testBuild);
        QFETCH(int, platform);
        QFETCH(int, taps);
        QFETCH(bool, opens);
        TestBuildSwitch::setForTest(testBuild);
        HostPlatform::setCurrentForTest(HostPlatform::Kind(platform));
        qint64 now = 1000000;
        CustomGestureState::setClockForTest([&now] { return now; });
        push(QStringLiteral("aboutPage"));
        QQuickItem *logo = find(top(), QStringLiteral("customGesture"));
        QVERIFY(logo);
        for (int i = 0; i < taps; ++i) {
            now += 900;
            tap(logo);
        }
        m_nav->settle();
        QCOMPARE(topName(), opens ? QStringLiteral("testPage") : QStringLiteral("aboutPage"));
    }

    // The me page shows "开发者页面" only in a test build, and it opens the developer page.
    void meButton_data()
    {
        QTest::addColumn<bool>("testBuild");
        QTest::newRow("test build") << true;
        QTest::newRow("shipped") << false;
    }
    void meButton()
    {
        QFETCH(bool, testBuild);
        TestBuildSwitch::setForTest(testBuild);
        QQmlComponent component(qmlEngine(m_nav->stackView()));
        component.setData("import App.feature\nQZMePage { anchors.fill: parent }", QUrl());
        QQuickItem *mainTab = m_nav->stackView()->findChild<QQuickItem *>(QStringLiteral("mainTab"));
        QVERIFY(mainTab);
        std::unique_ptr<QQuickItem> mePage(qobject_cast<QQuickItem *>(component.create(qmlContext(mainTab))));
        QVERIFY2(mePage, qPrintable(component.errorString()));
        mePage->setParentItem(mainTab);
        QTRY_VERIFY(mePage->height() > 0);
        QQuickItem *button = find(mePage.get(), QStringLiteral("meDeveloperButton"));
        QCOMPARE(button != nullptr, testBuild);
        if (button) {
            tap(button);
            QTRY_COMPARE(topName(), QStringLiteral("testPage"));
        }
    }

    // The title bar's icons toast their names; the back icon also closes the page.
    void titleBar()
    {
        push(QStringLiteral("testPage"));
        QQuickItem *page = top();
        tap(find(page, QStringLiteral("appBarRight1")));
        tap(find(page, QStringLiteral("appBarRight2")));
        QTRY_COMPARE(m_toasts, (QStringList { "right img1 clicked", "right img2 clicked" }));
        tap(find(page, QStringLiteral("appBarBack")));
        QTRY_COMPARE(m_toasts.last(), QStringLiteral("left img clicked"));
        QTRY_COMPARE(m_nav->navigator()->depth(), 1);
    }

    // Each entry that leads somewhere reaches its page through the real route table.
    void entriesOpenPages_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("shown"); // an object on the page that proves it is built
        QTest::newRow("web and js") << "Web And JS"
                                    << "testWebJsPage"
                                    << "testWebJsPage";
        QTest::newRow("template four demo") << "今日页改版测试UI"
                                            << "newDiscoverTest"
                                            << "autoScrollWidget";
        QTest::newRow("logs") << "TestLogs"
                              << "testLogPage"
                              << "testLogPiece";
        QTest::newRow("template list") << "Go to 临时显示UI测试page"
                                       << "testListPage"
                                       << "discoverTemplateSix";
        QTest::newRow("share picture") << "分享主题图片"
                                       << "sharePicPage"
                                       << "sharePicListBoundary";
    }
    void entriesOpenPages()
    {
        QFETCH(QString, entry);
        QFETCH(QString, route);
        QFETCH(QString, shown);
        push(QStringLiteral("testPage"));
        tapEntry(entry);
        QTRY_COMPARE(topName(), route);
        m_nav->settle();
        QTRY_VERIFY(top()->objectName() == shown || find(top(), shown));
    }

    // The template-four demo feeds the real template: title, both feed lines and the comment
    // strip (twenty comments, so it is shown).
    void templateFourDemo()
    {
        push(QStringLiteral("newDiscoverTest"));
        QQuickItem *page = top();
        QVERIFY(findText(page, QStringLiteral("测试主题标题")));
        int feedLines = 0;
        for (QQuickItem *item : TestSupport::sceneItems(page)) {
            if (item->inherits("QQuickText")
                && item->property("text").toString().contains(QStringLiteral("测试feed标题第 "))) {
                ++feedLines;
            }
        }
        QCOMPARE(feedLines, 2);
        QVERIFY(find(page, QStringLiteral("autoScrollWidget")));
    }

    // "windows webview测试" pushes the named web route with the test bridge page.
    void windowsWebView()
    {
        QList<RouteEntry> routes = qzConfigureRoutes();
        for (RouteEntry &entry : routes) {
            if (entry.name == QLatin1String(RouteNames::windowsWebViewPage)) {
                entry.page = NavFixture::testPageUrl(); // no browser engine in this test
            }
        }
        m_nav->navigator()->setRoutes(routes);
        push(QStringLiteral("testPage"));
        tapEntry(QStringLiteral("windows webview测试"));
        QTRY_COMPARE(topName(), QStringLiteral("WindowsWebViewPageRouter"));
        const auto arguments = m_nav->navigator()->topRoute()->arguments.value<WebViewArguments>();
        QCOMPARE(arguments.url, m_server->baseUrl() + QStringLiteral("/static/dev/bridge.html"));
        QCOMPARE(arguments.title, QStringLiteral("LumoH5 test测试页面"));
    }

    // "截图" renders the whole list area (all twenty rows, not only the 300 shown) at the window's
    // pixel ratio and saves it as a PNG picture into the gallery.
    void sharePicture()
    {
        push(QStringLiteral("sharePicPage"));
        QQuickItem *boundary = find(top(), QStringLiteral("sharePicListBoundary"));
        QVERIFY(boundary);
        auto *state = top()->findChild<TestSharePicPageState *>();
        QVERIFY(state);
        QSignalSpy captured(state, &TestSharePicPageState::captured);
        tap(find(top(), QStringLiteral("sharePicCapture")));
        QTRY_COMPARE(captured.size(), 1);
        const QString path = captured.first().first().toString();
        QVERIFY(QFile::exists(path));
        QImage picture(path);
        const qreal ratio = m_nav->window()->effectiveDevicePixelRatio();
        QCOMPARE(picture.size(), QSize(qCeil(boundary->width() * ratio), qCeil(600 * ratio)));
        QCOMPARE(picture.pixelColor(2, picture.height() - 2), QColor(QStringLiteral("#E8EAED")));
        QCOMPARE(state->pngBytes()->size(), QFileInfo(path).size());
        QTRY_VERIFY(m_toasts.contains(QStringLiteral("已保存到相册")));
        QFile::remove(path);
    }

    // No boundary, or one that is not in a window, gives no bytes.
    void captureFailure()
    {
        QCOMPARE(TestSupport::awaitFor(TestSharePicPageState::_capturePngToByteData(nullptr)),
            std::make_optional(std::optional<QByteArray>()));
        QQuickItem loose;
        loose.setSize(QSizeF(100, 100));
        QCOMPARE(TestSupport::awaitFor(TestSharePicPageState::_capturePngToByteData(&loose)),
            std::make_optional(std::optional<QByteArray>()));
    }

    // "Download apk" fetches the test package into the download folder; "Cancel Download apk"
    // stops a running one and leaves no file; "delete All Downloads" empties the folder.
    void packageDownload()
    {
        const QString base = m_server->baseUrl();
        QByteArray package;
        {
            QFile f(SourceFolder::sampleFixtures() + QStringLiteral("/static/dev/lumo_test.apk"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            package = f.readAll();
        }
        TestPageState page;
        QVERIFY(page.downloadApk());
        QTRY_VERIFY(page.downloadText().startsWith(QStringLiteral("下载完成：")));
        const QString file = page.downloadText().mid(5);
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), package);
        saved.close();

        // An answer that never comes: cancelled while it runs.
        m_server->route(QStringLiteral("GET"), QStringLiteral("/static/dev/lumo_test.apk"),
            FakeBackend::Reply { 200, package, {}, 0, true });
        QFile::remove(file);
        QVERIFY(page.downloadApk());
        QTRY_VERIFY(DownloadManager::instance()->isDownloading(base + QStringLiteral("/static/dev/lumo_test.apk")));
        page.cancelDownloadApk();
        QTRY_COMPARE(page.downloadText(), QStringLiteral("下载未完成"));
        QVERIFY(!QFile::exists(file));

        const QString folder = QFileInfo(file).absolutePath();
        QVERIFY(QDir(folder).exists());
        page.deleteAllDownloads();
        QTRY_VERIFY(!QDir(folder).exists());
    }

    void packageDownloadNotConfigured()
    {
        QSettings ini(m_settingsDir.filePath(QStringLiteral("none.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("dev/test_apk_url"), QString());
        ini.sync();
        qputenv("LUMO_SETTINGS", ini.fileName().toLocal8Bit());
        BuildSettings::reload();
        TestPageState page;
        QVERIFY(!page.downloadApk());
        QCOMPARE(page.downloadText(), QStringLiteral("未配置测试安装包地址"));
    }

    // "Clear 好评弹框条件" forgets what the rating prompt counted and its answers, here and in
    // the preferences.
    void clearReputation()
    {
        SpUtils::setStringList(QString::fromLatin1(ReputationManager::kSubjectKey), { "7", "9" });
        SpUtils::setStringList(QString::fromLatin1(ReputationManager::kReadKey), { "8" });
        SpUtils::setBool(QString::fromLatin1(ReputationManager::kDidCommentKey), true);
        ReputationManager &manager = ReputationManager::instance();
        manager.reloadForTest();
        QCOMPARE(manager.subjectList().size(), 2);
        push(QStringLiteral("testPage"));
        tapEntry(QStringLiteral("Clear 好评弹框条件"));
        QTRY_VERIFY(manager.subjectList().isEmpty());
        QVERIFY(manager.readList().isEmpty() && !manager.didComment());
        manager.reloadForTest();
        QVERIFY(manager.subjectList().isEmpty() && manager.readList().isEmpty() && !manager.didComment());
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
        AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
        const QString theme = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        for (const char *route :
            { "testPage", "testWebJsPage", "testLogPage", "newDiscoverTest", "testListPage", "sharePicPage" }) {
            push(QString::fromLatin1(route));
            grab(QString::fromLatin1(route) + theme);
            m_nav->navigator()->pop();
            m_nav->settle();
        }
    }
};

QTEST_MAIN(TestTestPagesScene)
#include "tst_test_pages_scene.moc"
