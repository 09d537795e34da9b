/*
 * Drives the embedded browser pages against a local fake back end and checks what a web page gets
 * from the application through callHandler, the share sheet and its links. Most tests open a page
 * whose address carries a message in `?ask=`: the page posts it, the bridge replies to a callback
 * in the page, and that callback fetches /probe, which the test reads from the back end's request
 * log. Back end, settings, signed-in user, QML engine and window are made once and shared, so
 * tests clear the log before counting probes and delete their page at the end.
 */
#include "common/config/build_settings.h"
#include "common/event_bus/event_bus_util.h"
#include "common/platform/host_platform.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/theme/app_screen_media.h"
#include "common/utils/global_screen_utils.h"
#include "common/widgets/navigation/feed_detail_route_stack.h"
#include "common/widgets/navigation/navigation.h"
#include "fake_backend.h"
#include "feature/detail/detail_content_state.h"
#include "feature/share/share_platform_info.h"
#include "feature/web/browser_widget_state.h"
#include "feature/web/js_bridge.h"
#include "feature/web/pc_browser_widget.h"
#include "feature/web/web_engine_module.h"
#include "scene_items.h"
#include "shell/link/link_events.h"
#include "shell/router/route_arguments.h"
#include "shell/service_wiring.h"
#include "test_support.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A page that asks the application through "callHandler" as soon as it loads and reports every
// answer to the server (/probe). `?cb=` names the callback it registers; `?ask=` the message.
const QByteArray kPage
    = "<!DOCTYPE html><html><head><meta "
      "charset=\"utf-8\"><title>桥</title></head>\n<body>页面\n<script>\nwindow.answers = [];\nwindow.onInfo = "
      "function(reply) {\n  window.answers.push(reply);\n  fetch('/probe?status=' + reply.status + '&keys=' + "
      "Object.keys(reply.data).join(',')\n        + '&net=' + encodeURIComponent(reply.data.deviceInfo.networkEnv)\n   "
      "     + '&token=' + encodeURIComponent(reply.data.userInfo.token));\n};\nvar q = new "
      "URLSearchParams(location.search);\nif (q.get('ask')) "
      "callHandler.postMessage(q.get('ask'));\n</script></body></html>";

// A page that asks for a share as it loads and reports the answer of its callback "onShare".
const QByteArray kSharePage
    = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>分享</title></head>\n<body>分享页\n<script>\n"
      "window.onShare = function(reply) {\n  fetch('/probe?share=' + reply.status + '&channel=' + "
      "encodeURIComponent(reply.data.channel));\n};\nvar q = new URLSearchParams(location.search);\nif (q.get('ask')) "
      "callHandler.postMessage(q.get('ask'));\n</script></body></html>";

// Builds the address of a page that will post `message`. Percent-encoding keeps the JSON in one
// query value, whatever quotes, `&` or `?` it holds: {"a":1} becomes %7B%22a%22%3A1%7D, and
// URLSearchParams decodes it again in the page.
QString askUrl(const QString &base, const QString &message, const QString &path = QStringLiteral("/page"))
{
    return base + path + QStringLiteral("?ask=") + QString::fromLatin1(QUrl::toPercentEncoding(message));
}

// Records what the desktop would have opened in a mail program.
class MailSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices calls this by the name "open" through the meta-object system, so it has to
    // stay a slot taking one QUrl.
    void open(const QUrl &url) { opened << url; }
};

} // namespace

// Qt Test runs the private slots in the order they are declared, between initTestCase and
// cleanupTestCase, and feeds a test the rows of its `_data` slot. A slot added here therefore sees
// the shared state its predecessors left.
class TestWebBrowser : public QObject
{
    Q_OBJECT

    FakeBackend m_backend;
    // Holds s.ini, which LUMO_SETTINGS names for the whole run, so it has to live as long as the
    // tests.
    QTemporaryDir m_dir;
    // Made late because it needs the back end's address, which is asked for only after the server
    // has started, and dropped in cleanupTestCase while m_backend still exists.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;
    // A child of this object, so it is deleted after cleanupTestCase and outlives the pages
    // created from it.
    QQmlEngine *m_engine = nullptr;
    // Has no parent; cleanupTestCase deletes it.
    QQuickWindow *m_window = nullptr;

    // A web page route with the embedded browser (the phone branch) on `url`.
    QQuickItem *openPage(const QString &url)
    {
        // A qrc: address is loaded synchronously, so the component can be created at once without
        // waiting for its status.
        QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/qt/qml/App/feature/web/QZWebViewPage.qml")));
        QVariantMap arguments { { QStringLiteral("url"), url }, { QStringLiteral("title"), QStringLiteral("网页") } };
        // Initial properties are set before the page's bindings are first evaluated and before it
        // completes, so the page sees its address from the start.
        QObject *object = component.createWithInitialProperties({ { QStringLiteral("routeArguments"), arguments } });
        auto *page = qobject_cast<QQuickItem *>(object);
        // Covers both a component that failed to load and a root object that is not an item. The
        // caller gets null and has to check it.
        if (!page) {
            qWarning() << component.errorString();
            return nullptr;
        }
        // This sets the visual parent only, not the owner: each test deletes the page it opened.
        // No layout sizes the page, so it is given the window's 800 x 600 by hand.
        page->setParentItem(m_window->contentItem());
        page->setSize(QSizeF(800, 600));
        return page;
    }

    QQuickItem *sheet() const
    {
        // Looked up afresh on every call, so it can be polled by QTRY_VERIFY both for the sheet to
        // appear and for it to go away.
        const auto found = TestSupport::visibleItems(m_window->contentItem(), QStringLiteral("shareWidget"));
        return found.isEmpty() ? nullptr : found.first();
    }

    QStringList sheetLabels() const
    {
        // Needs an open sheet: sheet() is used without a null check, so callers wait for it first.
        QStringList labels;
        for (const QVariant &item : sheet()->property("items").toList()) {
            labels << item.toMap().value(QStringLiteral("label")).toString();
        }
        return labels;
    }

    void tapNamed(const QString &name)
    {
        // A failing QVERIFY2 returns from this helper only; the test is marked as failed, but its
        // caller carries on with the next line.
        const auto found = TestSupport::visibleItems(m_window->contentItem(), name);
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        QQuickItem *item = found.first();
        // The click goes through the window at the item's centre, as a user's would. An item 200 x
        // 40 is hit at its own point (100, 20), mapped to window coordinates.
        QTest::mouseClick(
            m_window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    // Taps the sheet's copy item or its cancel row and waits for the page's report of its answer.
    void answerSheet(const QString &action)
    {
        // The request log has to be cleared before the page is opened, or an older /probe would
        // pass for this answer.
        QTRY_VERIFY_WITH_TIMEOUT(sheet(), 20000);
        // Any action but "copy" taps the cancel row. The copy item's object name ends in the
        // number of its SharePlatform value.
        tapNamed(action == QLatin1String("copy") ? QStringLiteral("shareItem_%1").arg(int(SharePlatform::copyLink))
                                                 : QStringLiteral("shareCancel"));
        // The answer goes from the sheet to the page's callback and back to the server by fetch,
        // all asynchronously, so it is polled for.
        QTRY_VERIFY_WITH_TIMEOUT(!m_backend.requestsTo(QStringLiteral("/probe")).isEmpty(), 20000);
        QTRY_VERIFY(!sheet());
    }

    static BrowserWidgetState *stateOf(QQuickItem *page)
    {
        // Gives null as long as the page has no browser, which is why callers poll this before
        // using the result.
        QObject *browser = page->property("browser").value<QObject *>();
        return browser ? browser->property("browserState").value<BrowserWidgetState *>() : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The pages' own fetches are plain browser requests that sign nothing.
        m_backend.setRejectBadSignature(false);
        QVERIFY(m_backend.start() > 0);
        m_backend.route(QStringLiteral("GET"), QStringLiteral("/page"),
            FakeBackend::Reply { 200, kPage, { { "Content-Type", "text/html; charset=utf-8" } }, 0, false });
        m_backend.route(QStringLiteral("GET"), QStringLiteral("/share"),
            FakeBackend::Reply { 200, kSharePage, { { "Content-Type", "text/html; charset=utf-8" } }, 0, false });
        m_backend.route(QStringLiteral("GET"), QStringLiteral("/probe"),
            FakeBackend::Reply { 200, "ok", { { "Content-Type", "text/plain" } }, 0, false });
        // No test expects a request here: scriptCallbackRunsNothing requires the log for this
        // address to be empty.
        m_backend.route(QStringLiteral("GET"), QStringLiteral("/evil"),
            FakeBackend::Reply { 200, "ok", { { "Content-Type", "text/plain" } }, 0, false });
        // The service's web host is the loopback address; "localhost" is another host.
        QSettings ini(m_dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("web/domain"), QStringLiteral("127.0.0.1"));
        // Writes the file now, before LUMO_SETTINGS points to it and the code under test can read
        // it.
        ini.sync();
        qputenv("LUMO_SETTINGS", m_dir.filePath(QStringLiteral("s.ini")).toLocal8Bit());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_backend.baseUrl());
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        // servicePageGetsInfo expects exactly this token back from the page.
        UserModel::get().saveUserData(UserBeanData::of(31, QStringLiteral("tok-bridge-31")));

        // Set before the services are wired and the QML engine is made, so that both start on the
        // phone platform.
        HostPlatform::setCurrentForTest(HostPlatform::Android);
        ServiceWiring::install();
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window = new QQuickWindow;
        m_window->resize(800, 600);
        m_window->show();
    }

    void cleanupTestCase()
    {
        // The window goes first, while the platform override and the hosts its content was made
        // with are still in place.
        delete m_window;
        HostPlatform::resetForTest();
        m_hosts.reset();
    }

    // A page of the service's host asks for the facts and its callback receives them.
    void servicePageGetsInfo()
    {
        // Drops the requests of earlier tests, so that first() below is this page's probe.
        m_backend.clearRequests();
        const QString message = QString::fromUtf8("{\"handler\":\"getInfo\",\"callbackHandler\":\"onInfo\"}");
        QQuickItem *page = openPage(askUrl(m_backend.baseUrl(), message));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!m_backend.requestsTo(QStringLiteral("/probe")).isEmpty(), 20000);
        const auto probe = m_backend.requestsTo(QStringLiteral("/probe")).first();
        QCOMPARE(probe.queryValue(QStringLiteral("status")), QStringLiteral("200"));
        // The page joins Object.keys(reply.data), which lists such keys in insertion order. The
        // comparison thus fixes both the set of fields and their order; a new field has to be
        // added here too.
        QCOMPARE(probe.queryValue(QStringLiteral("keys")),
            QStringLiteral("sessionId,version,channelId,userInfo,deviceInfo"));
        QCOMPARE(probe.queryValue(QStringLiteral("token")), QStringLiteral("tok-bridge-31"));
        delete page;
    }

    // The same page on another host asks too: the request arrives but nothing answers it.
    void otherHostGetsNoInfo()
    {
        m_backend.clearRequests();
        // The same server and port under another name, so the host is the only difference from
        // servicePageGetsInfo. The copy is needed because replace() edits the string in place.
        const QString base
            = QString(m_backend.baseUrl()).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
        const QString message = QString::fromUtf8("{\"handler\":\"getInfo\",\"callbackHandler\":\"onInfo\"}");
        QQuickItem *page = openPage(askUrl(base, message));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(stateOf(page), 5000);
        // The spy has to be in place before the page's script posts its message, so it is attached
        // as soon as the state exists.
        QSignalSpy dispatched(stateOf(page)->bridge(), &QZJsBridge::dispatched);
        // The dispatch shows that the message reached the bridge; the silence that follows is then
        // a refusal and not a lost message.
        QTRY_COMPARE_WITH_TIMEOUT(dispatched.size(), 1, 20000);
        // A second, answered call from the same page proves the first would have arrived by now.
        QObject *view = page->property("browser").value<QObject *>()->property("webView").value<QObject *>();
        QMetaObject::invokeMethod(
            view, "runJavaScript", Q_ARG(QString, QStringLiteral("fetch('/probe?done=' + window.answers.length)")));
        QTRY_VERIFY_WITH_TIMEOUT(!m_backend.requestsTo(QStringLiteral("/probe")).isEmpty(), 20000);
        // An answer would have run onInfo, which sends a probe of its own, so the count would be 2
        // and `done` would be 1.
        QCOMPARE(m_backend.requestsTo(QStringLiteral("/probe")).size(), 1);
        QCOMPARE(m_backend.requestsTo(QStringLiteral("/probe")).first().queryValue(QStringLiteral("done")),
            QStringLiteral("0"));
        delete page;
    }

    // A callback name with script in it: no action runs and nothing of it is run in the page; the
    // channel still answers a proper call afterwards.
    void scriptCallbackRunsNothing()
    {
        m_backend.clearRequests();
        // Pasted into a script as code, this name would close a call after `onInfo`, run the fetch
        // and open a new bracket for what follows. A request for /evil would give that away.
        const QString evil
            = QString::fromUtf8("{\"handler\":\"getInfo\",\"callbackHandler\":\"onInfo);fetch('/evil');(x\"}");
        QQuickItem *page = openPage(askUrl(m_backend.baseUrl(), evil));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(stateOf(page), 5000);
        BrowserWidgetState *state = stateOf(page);
        QSignalSpy dispatched(state->bridge(), &QZJsBridge::dispatched);
        QObject *view = page->property("browser").value<QObject *>()->property("webView").value<QObject *>();
        // `loading` is also false before a load begins, so the progress of 100 is needed as well.
        // By then the page's own script has posted its message.
        QTRY_VERIFY_WITH_TIMEOUT(
            !view->property("loading").toBool() && view->property("loadProgress").toInt() == 100, 20000);
        // The JSON stands in single quotes within the script, since it uses double quotes itself.
        const QString proper
            = QString::fromUtf8("callHandler.postMessage('{\"handler\":\"getInfo\",\"callbackHandler\":\"onInfo\"}')");
        QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, proper));
        QTRY_VERIFY_WITH_TIMEOUT(!m_backend.requestsTo(QStringLiteral("/probe")).isEmpty(), 20000);
        // Two messages were posted, but only the proper one counts as dispatched.
        QCOMPARE(dispatched.size(), 1);
        // Checked after the proper call was answered, so a fetch from the earlier message would
        // have had time to arrive.
        QVERIFY(m_backend.requestsTo(QStringLiteral("/evil")).isEmpty());
        delete page;
    }

    // The page's own scripts can not reach the channel's transport.
    void transportHiddenFromPage()
    {
        // Opened without `?ask=`, so the page posts nothing and the only probe is the one sent
        // below.
        QQuickItem *page = openPage(m_backend.baseUrl() + QStringLiteral("/page"));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(stateOf(page), 5000);
        QObject *view = page->property("browser").value<QObject *>()->property("webView").value<QObject *>();
        m_backend.clearRequests();
        QTRY_VERIFY_WITH_TIMEOUT(
            !view->property("loading").toBool() && view->property("loadProgress").toInt() == 100, 20000);
        // runJavaScript runs in the page's own script world by default, so it sees what the page
        // sees. `typeof` on an undeclared name yields "undefined" instead of throwing, so the
        // probe is sent either way.
        QMetaObject::invokeMethod(view, "runJavaScript",
            Q_ARG(QString,
                QStringLiteral("fetch('/probe?qt=' + (typeof qt) + '&ch=' + (typeof callHandler.postMessage))")));
        QTRY_VERIFY_WITH_TIMEOUT(!m_backend.requestsTo(QStringLiteral("/probe")).isEmpty(), 20000);
        const auto probe = m_backend.requestsTo(QStringLiteral("/probe")).first();
        QCOMPARE(probe.queryValue(QStringLiteral("qt")), QStringLiteral("undefined"));
        QCOMPARE(probe.queryValue(QStringLiteral("ch")), QStringLiteral("function"));
        delete page;
    }

    // A page's "link" share opens the share sheet (copy link only: no report, no favourite) and
    // the page's callback learns the channel and how it ended: 200 copied, 500 not copied (no
    // address), 503 closed without a choice.
    void linkShareAnswersThePage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("channel");
        QTest::newRow("copied") << "https://m.lumozol.example/a?id=3"
                                << "copy"
                                << "200"
                                << "copylink";
        QTest::newRow("no address") << ""
                                    << "copy"
                                    << "500"
                                    << "copylink";
        // The empty channel has to be a real empty string in the reply: encodeURIComponent of a
        // missing field would send the word "undefined".
        QTest::newRow("closed") << "https://m.lumozol.example/a?id=3"
                                << "cancel"
                                << "503"
                                << "";
    }

    void linkShareAnswersThePage()
    {
        QFETCH(QString, address);
        QFETCH(QString, action);
        QFETCH(QString, status);
        QFETCH(QString, channel);
        m_backend.clearRequests();
        // The address goes into the JSON unescaped, so the rows must not hold quotes or
        // backslashes. Its own `?id=3` is encoded by askUrl and does not mix with the page's
        // query.
        const QString message
            = QStringLiteral("{\"handler\":\"share\",\"params\":{\"type\":\"link\",\"defaultChannel\":"
                             "{\"title\":\"夏日活动\",\"desc\":\"来看看\",\"url\":\"%1\"}},"
                             "\"callbackHandler\":\"onShare\"}")
                  .arg(address);
        QQuickItem *page = openPage(askUrl(m_backend.baseUrl(), message, QStringLiteral("/share")));
        QVERIFY(page);
        GlobalScreenUtils::setContext(page);
        QTRY_VERIFY_WITH_TIMEOUT(sheet(), 20000);
        QCOMPARE(sheetLabels(), QStringList { QStringLiteral("复制链接") });
        answerSheet(action);
        const auto probes = m_backend.requestsTo(QStringLiteral("/probe"));
        // One share gets exactly one answer.
        QCOMPARE(probes.size(), 1);
        QCOMPARE(probes.first().queryValue(QStringLiteral("share")), status);
        QCOMPARE(probes.first().queryValue(QStringLiteral("channel")), channel);
        // Cleared before the page is deleted, so that the context does not point to a dead item.
        GlobalScreenUtils::setContext(nullptr);
        delete page;
    }

    // The detail page of a phone embeds the browser; a share of its page's script (not a link)
    // opens the top detail page's sheet, and the answer comes back to the page's callback.
    void detailPageShareAnswersItsPage()
    {
        m_backend.clearRequests();
        // The message carries no address to share; the detail reply below has one in its
        // shareInfo.
        const QString message
            = QStringLiteral("{\"handler\":\"share\",\"params\":{\"type\":\"feed\"},\"callbackHandler\":\"onShare\"}");
        const QString address = askUrl(m_backend.baseUrl(), message, QStringLiteral("/share"));
        // The address is full of percent signs, but arg() runs once and does not scan what it
        // inserted. Its quotes are encoded as %22, so the JSON stays valid.
        const QString detail = QStringLiteral("{\"id\":77,\"title\":\"分享的内容\",\"url\":\"%1\",\"type\":0,"
                                              "\"shareInfo\":{\"shareTitle\":\"分享的内容\",\"shareUrl\":"
                                              "\"https://m.lumozol.example/s/77\"}}")
                                   .arg(address);
        m_backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/feed/v1/detail"),
            FakeBackend::Reply::envelope(detail.toUtf8()));
        // The same id goes into the page's arguments below, which makes this page the top detail
        // page. It is popped again at the end.
        GlobalDetailRoute::feedDetailStack().push(QStringLiteral("share-route"));
        FeedBeanData feed;
        // Id and address match the detail reply. A load of another address, or a second load,
        // would change the number of probes counted below.
        feed.id = 77;
        feed.url = address;
        FeedDetailArguments arguments;
        arguments.feed = feed;
        arguments.routeId = QStringLiteral("share-route");
        QQmlComponent component(m_engine);
        // The component comes from text, so it needs an address of its own; App.feature is found
        // through the engine's import path.
        component.setData("import App.feature\nFeedDetailPage {}", QUrl(QStringLiteral("qrc:/detail-share.qml")));
        auto *page = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            { { QStringLiteral("routeArguments"), QVariant::fromValue(arguments) } }));
        QVERIFY2(page, qPrintable(component.errorString()));
        page->setParentItem(m_window->contentItem());
        page->setSize(QSizeF(800, 600));
        GlobalScreenUtils::setContext(page);
        auto *content = page->property("content").value<QObject *>();
        QVERIFY(content);
        auto *contentState = content->property("contentState").value<DetailContentState *>();
        QVERIFY(contentState);
        QTRY_VERIFY_WITH_TIMEOUT(contentState->browser(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(sheet(), 20000);
        QCOMPARE(sheetLabels(), QStringList { QStringLiteral("复制链接") });
        answerSheet(QStringLiteral("copy"));
        const auto probes = m_backend.requestsTo(QStringLiteral("/probe"));
        QCOMPARE(probes.size(), 1);
        QCOMPARE(probes.first().queryValue(QStringLiteral("share")), QStringLiteral("200"));
        QCOMPARE(probes.first().queryValue(QStringLiteral("channel")), QStringLiteral("copylink"));
        GlobalScreenUtils::setContext(nullptr);
        GlobalDetailRoute::feedDetailStack().pop();
        delete page;
    }

    // mailto: is refused and the page stays; a link of the app's own scheme reaches the link handler.
    void navigationRule()
    {
        QObject context;
        QList<int> discoverTabs;
        EventBusUtil::listen<ToDiscoverEvent>(
            &context, [&](const ToDiscoverEvent &e) { discoverTabs << int(e.tabBarType); });
        // The spy listens to an object shared by all web pages, so it also records this page's
        // first load; clear() below drops that.
        QSignalSpy decided(PcWebWindowSupport::instance(), &PcWebWindowSupport::navigationDecided);
        QQuickItem *page = openPage(m_backend.baseUrl() + QStringLiteral("/page"));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(stateOf(page), 5000);
        QObject *view = page->property("browser").value<QObject *>()->property("webView").value<QObject *>();
        QTRY_VERIFY_WITH_TIMEOUT(
            !view->property("loading").toBool() && view->property("loadProgress").toInt() == 100, 20000);
        const QUrl first = view->property("url").toUrl();
        // Nothing may leave the application through the desktop's handler for mail links.
        MailSink mail;
        // The handler is global and does not own `mail`, so it has to be unset before this
        // function returns.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "open");
        decided.clear();
        QMetaObject::invokeMethod(
            view, "runJavaScript", Q_ARG(QString, QStringLiteral("location.href = 'mailto:a@b.example'")));
        // App links from a page need the user's press in its window.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(400, 300));
        QMetaObject::invokeMethod(view, "runJavaScript",
            Q_ARG(QString, QStringLiteral("location.href = 'zorvanlu://app.lumozol/discoverPage?tab=1'")));
        // `tab=1` arrives as tab type 1. Comparing the whole list also shows that the link was
        // handed over once, and its arrival means that the earlier mailto: attempt did not stop
        // the page.
        QTRY_COMPARE_WITH_TIMEOUT(discoverTabs, QList<int>({ 1 }), 10000);
        QVERIFY(mail.opened.isEmpty());
        // Each entry holds the address and whether it was accepted. A mailto: entry may be absent
        // or refused, but not accepted.
        for (const auto &call : decided) {
            QVERIFY2(call.at(0).toUrl().scheme() != QLatin1String("mailto") || !call.at(1).toBool(), "mailto loaded");
        }
        // Asks the rule directly as well, which covers tel:, a scheme the page itself did not try.
        QVERIFY(!stateOf(page)->acceptNavigation(QUrl(QStringLiteral("mailto:a@b.example"))));
        QVERIFY(!stateOf(page)->acceptNavigation(QUrl(QStringLiteral("tel:10086"))));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QCOMPARE(view->property("url").toUrl(), first);
        // The page's close icon stays hidden: the browser never left the page's own address.
        QCOMPARE(page->property("statusModel").value<QObject *>()->property("closeVisible").toBool(), false);
        delete page;

        // A "javascript:" address is never loaded, so it never runs.
        m_backend.clearRequests();
        // Has to be announced before the page is opened. Qt Test also fails the test if the
        // message does not come, so this checks the refusal too.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("browser refused an address")));
        // The script names /probe by its full address, since it has no page of the server to
        // resolve a relative one against.
        page = openPage(QStringLiteral("javascript:fetch('%1/probe?script=1')").arg(m_backend.baseUrl()));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(stateOf(page), 5000);
        // That nothing happens can not be polled for, so the script gets a fixed second and a half
        // in which it could have reported.
        TestSupport::spin(1500);
        QVERIFY(m_backend.requestsTo(QStringLiteral("/probe")).isEmpty());
        delete page;
    }

    // Pictures of the web page and the picture preview, light and dark, for looking at (only with
    // LUMO_SHOT_DIR set; needs a display that renders web content, e.g. xvfb-run).
    void screens()
    {
        const QString shots = qEnvironmentVariable("LUMO_SHOT_DIR");
        if (shots.isEmpty()) {
            QSKIP("LUMO_SHOT_DIR not set");
        }
        const QString fixtures
            = qEnvironmentVariable("LUMO_TEST_DATA") + QStringLiteral("/../../../tools/sample_backend/fixtures");
        QFile html(fixtures + QStringLiteral("/pages/500201.html"));
        QFile jpg(fixtures + QStringLiteral("/static/subject/feed_roast.jpg"));
        QVERIFY(html.open(QIODevice::ReadOnly) && jpg.open(QIODevice::ReadOnly));
        // The fixture holds `{base}` where the server's address belongs; it is filled in here
        // because the address is known only at run time.
        const QByteArray body = html.readAll().replace("{base}", m_backend.baseUrl().toUtf8());
        m_backend.route(QStringLiteral("GET"), QStringLiteral("/p/500201"),
            FakeBackend::Reply { 200, body, { { "Content-Type", "text/html; charset=utf-8" } }, 0, false });
        m_backend.route(QStringLiteral("GET"), QStringLiteral("/static/subject/feed_roast.jpg"),
            FakeBackend::Reply { 200, jpg.readAll(), { { "Content-Type", "image/jpeg" } }, 0, false });
        for (const bool dark : { false, true }) {
            // Set before the page is created, so that the page starts in the theme it is pictured
            // in.
            AppScreenMedia::setTheme(dark ? Brightness::dark : Brightness::light);
            const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
            QQuickItem *page = openPage(m_backend.baseUrl() + QStringLiteral("/p/500201"));
            QVERIFY(page);
            QTRY_VERIFY_WITH_TIMEOUT(stateOf(page), 5000);
            QObject *view = page->property("browser").value<QObject *>()->property("webView").value<QObject *>();
            QTRY_VERIFY_WITH_TIMEOUT(
                !view->property("loading").toBool() && view->property("loadProgress").toInt() == 100, 20000);
            // A finished load does not mean a painted frame, so the view gets time to draw before
            // the window is grabbed.
            QTest::qWait(1500);
            QVERIFY(
                m_window->grabWindow().save(shots + QStringLiteral("/web_page_") + suffix + QStringLiteral(".png")));
            delete page;

            QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/qt/qml/App/feature/web/PreviewImgPage.qml")));
            // This page takes the picture's address itself as its route arguments, not a map as
            // the web page does.
            auto *preview
                = qobject_cast<QQuickItem *>(component.createWithInitialProperties({ { QStringLiteral("routeArguments"),
                    m_backend.baseUrl() + QStringLiteral("/static/subject/feed_roast.jpg") } }));
            QVERIFY2(preview, qPrintable(component.errorString()));
            preview->setParentItem(m_window->contentItem());
            preview->setSize(QSizeF(800, 600));
            QQuickItem *image = preview->findChild<QQuickItem *>(QStringLiteral("previewImage"));
            // 1 is Image.Ready: the picture has been fetched and decoded.
            QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1, 10000);
            QTest::qWait(300);
            QVERIFY(m_window->grabWindow().save(shots + QStringLiteral("/preview_") + suffix + QStringLiteral(".png")));
            delete preview;
        }
        // The theme is shared by the whole program, so it is put back to light.
        AppScreenMedia::setTheme(Brightness::light);
    }
};

int main(int argc, char **argv)
{
    // Has to run before the application object exists, since Qt WebEngine needs its set-up done by
    // then.
    WebEngineModule::prepareApplication(argc, argv);
    QGuiApplication app(argc, argv);
    TestWebBrowser test;
    // The result is the number of failed tests, capped at 127, so the program exits with 0 only if
    // none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_browser.moc"
