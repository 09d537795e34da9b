#include "common/config/build_settings.h"
#include "common/event_bus/event_bus_util.h"
#include "common/platform/platform_services.h"
#include "common/theme/app_screen_media.h"
#include "fake_backend.h"
#include "feature/web/js_inject_utils.h"
#include "feature/web/pc_browser_widget.h"
#include "feature/web/web_engine_module.h"
#include "one_folder.h"
#include "shell/link/link_events.h"
#include "shell/service_wiring.h"
#include "source_folder.h"
#include "test_support.h"
#include "toast_log.h"

#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

using TestSupport::awaitFor;

namespace {

// The page: reports what the injected script left behind, then tries a non-web address (refused)
// and a link of the app's own scheme (handed to the link handler).
const QByteArray kPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>页面</title></head>
<body>hello
<script>
fetch('/probe?injected=' + (window.lumoInjected || 'none') + '&early=' + (window.lumoEarly || 'none'));
</script></body></html>)";

// An article with folds: a box cut to a height and a paragraph cut to two lines, each longer than it
// shows, with the "展开全文" control beside the first; a cut box of icons and a box whose text fits
// stay as they are; a fold the page adds after loading is opened too.
const QByteArray kFoldedPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>文章</title>
<style>body{width:400px;font-size:16px;line-height:20px}</style></head><body>
<div id="box"><div id="cut" style="max-height:60px;overflow:hidden">城南一条老巷子里，烘焙坊的门脸只有两米宽。店主老周每天只烘三锅豆子，每一锅都要在本子上记下入豆温度、回温点和一爆时间。他说小批量的好处是每一锅都能照顾到：豆子的含水量、当天的气温和湿度，都会让曲线有细微的变化。熟客们习惯在周六上午来取豆，顺便喝一杯当天的试烘。</div><a id="more" href="#">展开全文</a></div>
<p id="clamp" style="display:-webkit-box;-webkit-line-clamp:2;-webkit-box-orient:vertical;overflow:hidden">熟客们习惯在周六上午来取豆，顺便喝一杯当天的试烘。老周说，豆子烘好以后要养几天，味道才会稳定下来，所以他从不卖当天烘的豆子。巷子口的早点铺也从他这里进豆子。</p>
<div id="icons" style="max-height:20px;overflow:hidden"><div style="height:80px"></div></div>
<div id="fits" style="max-height:200px;overflow:hidden">一句就写完的话，还有几个字凑足长度。</div>
<div id="late"></div>
<script>
window.addEventListener('load', function() {
  document.getElementById('late').innerHTML = '<div id="later" style="max-height:20px;overflow:hidden">后来加载的正文也一样被折起来，需要展开才能读完整段的内容，这里再多写几句让它足够长。</div>';
});
</script></body></html>)";

constexpr const char *kAsClient = "--as-client";

// The child program of rootClientKeepsRunning (argv[2] "prepared" or "sandbox-on"): a client that
// starts as the host program does (its preparation before the application object), or one whose
// sandbox is on all the same, then opens one web window on a page of a back end of its own. Prints
// "page shown" once the page's script has run in the engine, "refused: " and the toasts when the
// window was refused, and exits with 0 only if it is still running a second and a half later.
int asClient(int argc, char **argv)
{
    const bool sandboxOn = argc > 2 && qstrcmp(argv[2], "sandbox-on") == 0;
    WebEngineModule::prepareApplication(argc, argv);
    if (sandboxOn) {
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    }
    QGuiApplication app(argc, argv);
    FakeBackend backend;
    backend.setRejectBadSignature(false);
    if (backend.start() <= 0) {
        return 2;
    }
    backend.route(QStringLiteral("GET"), QStringLiteral("/page"),
        FakeBackend::Reply { 200, kPage, { { "Content-Type", "text/html; charset=utf-8" } }, 0, false });
    backend.route(QStringLiteral("GET"), QStringLiteral("/probe"),
        FakeBackend::Reply { 200, "ok", { { "Content-Type", "text/plain" } }, 0, false });
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    PcWebWindowSupport::setEngine(&engine);
    TestSupport::ToastLog toasts;
    QPointer<QQuickWindow> window;
    try {
        if (auto opened = awaitFor(openNewPcWebWindow(QString(), backend.baseUrl() + QStringLiteral("/page")), 20000)) {
            window = *opened;
        }
    } catch (const WebWindowError &) {
        std::printf("refused: %s\n", qPrintable(toasts.texts.join(u'|')));
    }
    if (window && QTest::qWaitFor([&] { return !backend.requestsTo(QStringLiteral("/probe")).isEmpty(); }, 30000)) {
        std::printf("page shown\n");
    }
    std::fflush(stdout);
    TestSupport::spin(1500);
    if (window) {
        window->close();
        const bool closed = QTest::qWaitFor([&] { return !window; }, 5000);
        Q_UNUSED(closed)
    }
    PcWebWindowSupport::setEngine(nullptr);
    return 0;
}

// Whether a library whose file name starts with `name` is mapped into this process.
bool mapped(const QByteArray &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray text = maps.readAll();
    return text.contains("/" + name);
}

} // namespace

class TestWebWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The window's wanted size where the screen's free area holds it, else the largest that fits,
    // placed inside the area. Beside a main window it opens moved down and towards the side with
    // more room, so the main window's title bar and an edge of its pages stay in sight.
    void windowFitsTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("mainFrame");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("large") << QRect(0, 0, 1600, 1000) << QRect() << QRect(100, 50, 1400, 900);
        QTest::newRow("1300x800") << QRect(0, 0, 1300, 800) << QRect() << QRect(0, 0, 1300, 800);
        QTest::newRow("1280x720 under a panel") << QRect(0, 32, 1280, 688) << QRect() << QRect(0, 32, 1280, 688);
        QTest::newRow("second screen") << QRect(1920, 0, 1366, 768) << QRect() << QRect(1920, 0, 1366, 768);
        QTest::newRow("below minimum") << QRect(0, 0, 320, 240) << QRect() << QRect(0, 0, 400, 300);
        QTest::newRow("main window centred: to the right edge")
            << QRect(0, 0, 1920, 1080) << QRect(260, 90, 1400, 900) << QRect(520, 130, 1400, 900);
        QTest::newRow("main window at the right: to the left edge")
            << QRect(0, 0, 1920, 1080) << QRect(500, 0, 1400, 900) << QRect(0, 40, 1400, 900);
        QTest::newRow("main window maximised")
            << QRect(0, 32, 1920, 1048) << QRect(0, 32, 1920, 1048) << QRect(520, 72, 1400, 900);
        QTest::newRow("screen no larger than the main window: a little smaller")
            << QRect(0, 0, 1366, 768) << QRect(0, 0, 1366, 768) << QRect(40, 40, 1326, 728);
        QTest::newRow("main window low on the screen: kept on it")
            << QRect(0, 0, 1920, 1080) << QRect(260, 400, 1400, 680) << QRect(520, 180, 1400, 900);
    }
    void windowFitsTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, mainFrame);
        QFETCH(QRect, expected);
        const QRect frame = PcWebWindowSupport::windowFrame(available, mainFrame);
        QCOMPARE(frame, expected);
        if (mainFrame.isValid()) {
            QVERIFY(available.contains(frame));
            // The main window shows a strip of kCascade at a side, its title bar where the area allows.
            QVERIFY(frame.left() >= mainFrame.left() + PcWebWindowSupport::kCascade
                || frame.right() <= mainFrame.right() - PcWebWindowSupport::kCascade);
        }
    }

    void realEngineWindow()
    {
        FakeBackend backend;
        backend.setRejectBadSignature(false);
        QVERIFY(backend.start() > 0);
        backend.route(QStringLiteral("GET"), QStringLiteral("/page"),
            FakeBackend::Reply { 200, kPage, { { "Content-Type", "text/html; charset=utf-8" } }, 0, false });
        backend.route(QStringLiteral("GET"), QStringLiteral("/probe"),
            FakeBackend::Reply { 200, "ok", { { "Content-Type", "text/plain" } }, 0, false });
        backend.route(QStringLiteral("GET"), QStringLiteral("/second"),
            FakeBackend::Reply { 200, "<p>second</p>", { { "Content-Type", "text/html" } }, 0, false });

        // The shell joins the window's app links to the link handler, as at start-up.
        ServiceWiring::install();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        PcWebWindowSupport::setEngine(&engine);
        // The script runs before the page's own: it marks the window object at document creation.
        JsInjectUtils::setInjectScript(
            QStringLiteral("window.lumoInjected = 42; window.lumoEarly = document.readyState;"));

        QObject context;
        QList<int> discoverTabs;
        EventBusUtil::listen<ToDiscoverEvent>(
            &context, [&](const ToDiscoverEvent &e) { discoverTabs << int(e.tabBarType); });
        QSignalSpy decided(PcWebWindowSupport::instance(), &PcWebWindowSupport::navigationDecided);

        // The program does not link the browser engine: the first window loads it, and the app
        // link scheme registered as it loads is still in time (the app link below arrives).
        QVERIFY(!mapped("libQt6WebEngineCore.so"));
        QVERIFY(!mapped("libAppWeb.so"));
        const QString url = backend.baseUrl() + QStringLiteral("/page");
        auto window = awaitFor(openNewPcWebWindow(QStringLiteral("标题"), url), 10000);
        QVERIFY(window && *window);
        QVERIFY(mapped("libAppWeb.so"));
        QVERIFY(mapped("libQt6WebEngineCore.so"));
        // The offscreen screen cannot hold 1400 x 900: the window takes the most of it it can.
        const QRect available = (*window)->screen()->availableGeometry();
        QVERIFY(available.width() < 1400 || available.height() < 900);
        QCOMPARE((*window)->geometry(), PcWebWindowSupport::windowFrame(available));
        QVERIFY(available.contains((*window)->geometry()));
        QCOMPARE((*window)->title(), QStringLiteral("标题"));
        auto *titleBar = (*window)->findChild<QQuickItem *>(QStringLiteral("webWindowTitleBar"));
        QVERIFY(titleBar);
        QCOMPARE(titleBar->height(), 30.0);

        QTRY_VERIFY_WITH_TIMEOUT(!backend.requestsTo(QStringLiteral("/probe")).isEmpty(), 20000);
        const auto probe = backend.requestsTo(QStringLiteral("/probe")).first();
        QCOMPARE(probe.queryValue(QStringLiteral("injected")), QStringLiteral("42"));
        QCOMPARE(probe.queryValue(QStringLiteral("early")), QStringLiteral("loading"));
        const QByteArray agent = backend.requestsTo(QStringLiteral("/page")).first().header("User-Agent");
        QVERIFY2(agent.endsWith(" lumozol/2.8.0"), agent.constData());

        // The page navigates to a non-web address (refused) and to an app link (handed over).
        auto *view = (*window)->findChild<QQuickItem *>(QStringLiteral("webView"));
        QVERIFY(view);
        QMetaObject::invokeMethod(view, "runJavaScript",
            Q_ARG(QString,
                QStringLiteral("location.href = URL.createObjectURL(new Blob(['<p>x</p>'], {type: 'text/html'}))")));
        const auto decidedScheme = [&decided](const QString &scheme) {
            for (const auto &call : decided) {
                if (call.at(0).toUrl().scheme() == scheme) {
                    return true;
                }
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(decidedScheme(QStringLiteral("blob")), 10000);
        // An app link without the user's press is dropped; after a press in the window it is
        // handed over.
        const auto runScript = [view](const QString &script) {
            QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, script));
        };
        const auto decidedCount = [&decided](const QString &scheme) {
            return std::count_if(decided.begin(), decided.end(),
                [&scheme](const QList<QVariant> &call) { return call.at(0).toUrl().scheme() == scheme; });
        };
        runScript(QStringLiteral("location.href = 'zorvanlu://app.lumozol/discoverPage?tab=1'"));
        QTRY_COMPARE_WITH_TIMEOUT(decidedCount(QStringLiteral("zorvanlu")), 1, 10000);
        TestSupport::spin(200);
        QVERIFY(discoverTabs.isEmpty());
        QTest::mouseClick(*window, Qt::LeftButton, {}, QPoint(700, 450));
        runScript(QStringLiteral("location.href = 'zorvanlu://app.lumozol/discoverPage?tab=2'"));
        QTRY_COMPARE_WITH_TIMEOUT(discoverTabs, QList<int>({ int(DiscoverTabBarType::topics) }), 10000);
        QStringList refused;
        for (const auto &call : decided) {
            if (!call.at(1).toBool()) {
                refused << call.at(0).toUrl().scheme();
            }
        }
        QCOMPARE(refused, QStringList({ "blob", "zorvanlu", "zorvanlu" }));
        QCOMPARE(backend.requestsTo(QStringLiteral("/page")).size(), 1);
        QVERIFY(PcWebWindowSupport::instance()->acceptNavigation(QUrl(QStringLiteral("https://x.example/"))));
        QVERIFY(!PcWebWindowSupport::instance()->acceptNavigation(QUrl(QStringLiteral("javascript:alert(1)"))));

        // A burst of app links after one press opens one window.
        const QList<QWindow *> before = QGuiApplication::topLevelWindows();
        const QString second = QString::fromLatin1(QUrl::toPercentEncoding(backend.baseUrl() + "/second"));
        QTest::mouseClick(*window, Qt::LeftButton, {}, QPoint(700, 450));
        runScript(QStringLiteral("for (var i = 0; i < 4; ++i) setTimeout(function() {"
                                 " location.href = 'zorvanlu://app.lumozol/browser?url=%1'; }, i * 150);")
                      .arg(second));
        QTRY_COMPARE_WITH_TIMEOUT(decidedCount(QStringLiteral("zorvanlu")), 6, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(backend.requestsTo(QStringLiteral("/second")).size(), 1, 10000);
        TestSupport::spin(1200);
        QCOMPARE(backend.requestsTo(QStringLiteral("/second")).size(), 1);

        // An app link to a "javascript:" address, after a press: no window, nothing runs.
        const QString script = QString::fromLatin1(
            QUrl::toPercentEncoding("javascript:fetch('" + backend.baseUrl() + "/probe?script=1')"));
        QTest::mouseClick(*window, Qt::LeftButton, {}, QPoint(700, 450));
        runScript(QStringLiteral("location.href = 'zorvanlu://app.lumozol/browser?url=%1'").arg(script));
        QTRY_COMPARE_WITH_TIMEOUT(decidedCount(QStringLiteral("zorvanlu")), 7, 10000);
        TestSupport::spin(1200);
        QCOMPARE(QGuiApplication::topLevelWindows().size(), before.size() + 1);
        for (const auto &probed : backend.requestsTo(QStringLiteral("/probe"))) {
            QVERIFY(probed.queryValue(QStringLiteral("script")).isEmpty());
        }
        for (QWindow *opened : QGuiApplication::topLevelWindows()) {
            if (!before.contains(opened)) {
                opened->close();
            }
        }

        QPointer<QQuickWindow> open(*window);
        open->close();
        QTRY_VERIFY(!open);
        PcWebWindowSupport::setEngine(nullptr);
    }

    // Under a page the window is light unless the page declares only a dark colour scheme: a page
    // without a background of its own stays readable in the dark theme, whose title bar stays dark.
    void pageBackground_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("expectDark");
        QTest::newRow("no background, no scheme") << QByteArray() << false;
        QTest::newRow("light and dark") << QByteArray(R"(<meta name="color-scheme" content="light dark">)") << false;
        QTest::newRow("dark only") << QByteArray(R"(<meta name="color-scheme" content="dark">)") << true;
        QTest::newRow("dark by style") << QByteArray(R"(<style>:root{color-scheme:only dark}</style>)") << true;
    }
    void pageBackground()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, expectDark);
        FakeBackend backend;
        backend.setRejectBadSignature(false);
        QVERIFY(backend.start() > 0);
        const QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\">" + head
            + "</head><body><p style=\"color:#333333\">用户服务协议</p></body></html>";
        backend.route(QStringLiteral("GET"), QStringLiteral("/agreement"),
            FakeBackend::Reply { 200, page, { { "Content-Type", "text/html; charset=utf-8" } }, 0, false });
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        PcWebWindowSupport::setEngine(&engine);
        AppScreenMedia::setTheme(Brightness::dark);
        auto window = awaitFor(
            openNewPcWebWindow(QStringLiteral("协议"), backend.baseUrl() + QStringLiteral("/agreement")), 10000);
        QVERIFY(window && *window);
        auto *view = (*window)->findChild<QQuickItem *>(QStringLiteral("webView"));
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(
            !view->property("loading").toBool() && view->property("loadProgress").toInt() == 100, 20000);
        const QColor dark(0x12, 0x12, 0x12);
        QTRY_COMPARE_WITH_TIMEOUT(
            view->property("backgroundColor").value<QColor>(), expectDark ? dark : QColor(Qt::white), 5000);
        TestSupport::spin(300);
        QCOMPARE(view->property("backgroundColor").value<QColor>(), expectDark ? dark : QColor(Qt::white));
        // The window's own title bar follows the theme.
        auto *titleBar = (*window)->findChild<QQuickItem *>(QStringLiteral("webWindowTitleBar"));
        QCOMPARE(titleBar->property("color").value<QColor>(), QColor(0x1E, 0x1E, 0x1E));
        QPointer<QQuickWindow> open(*window);
        open->close();
        QTRY_VERIFY(!open);
        AppScreenMedia::setTheme(Brightness::light);
        PcWebWindowSupport::setEngine(nullptr);
    }

    // Started as root without the variable that turns the browser engine's sandbox off, which the
    // engine cannot use as root: a client started as the program starts runs the engine without
    // it and shows the page; a process that did not turn it off refuses the window with a word to
    // the user. Either way the process runs on.
    void rootClientKeepsRunning_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("said");
        QTest::newRow("started as the program") << QStringLiteral("prepared") << QStringLiteral("page shown");
        QTest::newRow("sandbox left on") << QStringLiteral("sandbox-on") << QStringLiteral("refused: 网页窗口无法打开");
    }
    void rootClientKeepsRunning()
    {
        QFETCH(QString, start);
        QFETCH(QString, said);
        if (::geteuid() != 0) {
            QSKIP("runs as root only: for any other user the browser engine keeps its sandbox");
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kAsClient), start });
        QVERIFY(child.waitForStarted(20000));
        QVERIFY(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 90000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        const QString report = out + QString::fromLocal8Bit(child.readAllStandardError().right(3000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
            qPrintable(
                QStringLiteral("status %1 code %2\n").arg(int(child.exitStatus())).arg(child.exitCode()) + report));
        QVERIFY2(out.contains(said), qPrintable(report));
    }

    // Only http(s) addresses get a window: any other would run in the window's first document.
    void nonWebAddressesGetNoWindow_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("javascript") << QStringLiteral("javascript:fetch('/x')");
        QTest::newRow("upper case") << QStringLiteral("JavaScript:alert(1)");
        QTest::newRow("leading blank") << QStringLiteral("  javascript:alert(1)");
        QTest::newRow("data") << QStringLiteral("data:text/html,<script>alert(1)</script>");
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("no host") << QStringLiteral("https:///path");
        QTest::newRow("empty") << QString();
    }
    void nonWebAddressesGetNoWindow()
    {
        QFETCH(QString, url);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        PcWebWindowSupport::setEngine(&engine);
        const qsizetype windows = QGuiApplication::topLevelWindows().size();
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("web window refused an address")));
        QVERIFY_THROWS_EXCEPTION(WebWindowError, awaitFor(openNewPcWebWindow(QString(), url), 10000));
        QCOMPARE(QGuiApplication::topLevelWindows().size(), windows);
        QVERIFY(!PcWebWindowSupport::isWebAddress(url));
        PcWebWindowSupport::setEngine(nullptr);
    }

    // The sample back end's page script, served from its static files and accepted by the digest
    // that the run script computes, opens an article's folds in the web-view window.
    void sampleScriptOpensFolds()
    {
        QTemporaryDir dir;
        TestSupport::OneFolder folders(dir.path());
        PlatformServices::registerService(PlatformServiceKey::standardFolders, &folders);
        FakeBackend backend;
        backend.setRejectBadSignature(false);
        backend.serveFixtures(SourceFolder::sampleFixtures());
        QVERIFY(backend.start() > 0);
        backend.route(QStringLiteral("GET"), QStringLiteral("/folded"),
            FakeBackend::Reply { 200, kFoldedPage, { { "Content-Type", "text/html; charset=utf-8" } }, 0, false });
        backend.route(QStringLiteral("GET"), QStringLiteral("/probe"),
            FakeBackend::Reply { 200, "ok", { { "Content-Type", "text/plain" } }, 0, false });
        QFile script(SourceFolder::sampleFixtures() + QStringLiteral("/static/lumo_js_embed/auto_expand.js"));
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QByteArray text = script.readAll();
        const QString settingsFile = dir.filePath(QStringLiteral("web.ini"));
        {
            QSettings ini(settingsFile, QSettings::IniFormat);
            ini.setValue(QStringLiteral("web/script_host"), backend.baseUrl() + QStringLiteral("/static"));
            ini.setValue(QStringLiteral("web/script_sha256"),
                QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex()));
        }
        const QByteArray previous = qgetenv("LUMO_SETTINGS");
        qputenv("LUMO_SETTINGS", settingsFile.toLocal8Bit());
        auto hosts = std::make_unique<TestSupport::ScopedHosts>(backend.baseUrl());
        JsInjectUtils::resetForTest();
        QVERIFY(TestSupport::awaitVoid(JsInjectUtils::fetchScript(std::nullopt), 10000));
        QCOMPARE(backend.requestsTo(QStringLiteral("/static/lumo_js_embed/auto_expand.js")).size(), 1);
        QCOMPARE(JsInjectUtils::getInjectScript(), QString::fromUtf8(text));

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        PcWebWindowSupport::setEngine(&engine);
        auto window = awaitFor(openNewPcWebWindow(QStringLiteral("文章"), backend.baseUrl() + "/folded"), 10000);
        QVERIFY(window && *window);
        auto *view = (*window)->findChild<QQuickItem *>(QStringLiteral("webView"));
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(
            !view->property("loading").toBool() && view->property("loadProgress").toInt() == 100, 20000);
        // The page's late fold is looked at once the page has been quiet for a moment.
        QTest::qWait(800);
        QMetaObject::invokeMethod(view, "runJavaScript",
            Q_ARG(QString,
                QStringLiteral("var open = function(id) { var e = document.getElementById(id);"
                               " return e.scrollHeight <= e.clientHeight + 4; };"
                               "fetch('/probe?cut=' + open('cut') + '&clamp=' + open('clamp') + '&later=' + "
                               "open('later') + '&icons=' + open('icons') + '&more=' + "
                               "getComputedStyle(document.getElementById('more')).display + '&marked=' + "
                               "document.querySelectorAll('[data-lumo-expanded]').length + '&mark=' + "
                               "window.lumoInjected)")));
        QTRY_VERIFY_WITH_TIMEOUT(!backend.requestsTo(QStringLiteral("/probe")).isEmpty(), 20000);
        const auto probe = backend.requestsTo(QStringLiteral("/probe")).first();
        QCOMPARE(probe.queryValue(QStringLiteral("cut")), QStringLiteral("true"));
        QCOMPARE(probe.queryValue(QStringLiteral("clamp")), QStringLiteral("true"));
        QCOMPARE(probe.queryValue(QStringLiteral("later")), QStringLiteral("true"));
        QCOMPARE(probe.queryValue(QStringLiteral("icons")), QStringLiteral("false"));
        QCOMPARE(probe.queryValue(QStringLiteral("more")), QStringLiteral("none"));
        QCOMPARE(probe.queryValue(QStringLiteral("marked")), QStringLiteral("3"));
        QCOMPARE(probe.queryValue(QStringLiteral("mark")), QStringLiteral("auto_expand"));

        QPointer<QQuickWindow> open(*window);
        open->close();
        QTRY_VERIFY(!open);
        PcWebWindowSupport::setEngine(nullptr);
        JsInjectUtils::resetForTest();
        hosts.reset();
        qputenv("LUMO_SETTINGS", previous);
        BuildSettings::reload();
        PlatformServices::registerService(PlatformServiceKey::standardFolders, nullptr);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kAsClient) == 0) {
        return asClient(argc, argv);
    }
    WebEngineModule::prepareApplication(argc, argv);
    QGuiApplication app(argc, argv);
    TestWebWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_window.moc"
