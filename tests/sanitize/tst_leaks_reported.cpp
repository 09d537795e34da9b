#include "common/platform/host_platform.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "fake_backend.h"
#include "feature/web/browser_widget_state.h"
#include "common/config/app_link_scheme.h"
#include "common/net/http_client.h"
#include "common/net/net_manager.h"
#include "feature/web/js_bridge.h"
#include "feature/web/pc_browser_widget.h"
#include "feature/web/web_engine_module.h"
#include "shell/service_wiring.h"
#include "source_folder.h"
#include "test_support.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickAsyncImageProvider>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QtTest>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// The leak check of the sanitized build must report a leak made by our code wherever it runs:
// under the scene graph's update (a painted item), in the page bridge (a page's call, which the
// browser engine delivers), under Qt Quick's image loading (an image response), and in the code the
// browser engine calls directly (the page channel's entry, the certificate answer, the navigation
// rule's app-link branch), which the tests also run without the engine beneath it. This program,
// run with "--leak <where>", leaks a block there on purpose and exits; the test runs it so with the
// project's suppressions and checks that each block is reported with its frame, that nothing else
// is, that the engine's own leaks are the suppressions', and that the suppressions in force are the
// project's own file (its content, and a block lost under the frame only that file names).

namespace {

char *volatile leakSink = nullptr;

// Lost as soon as it is made: nothing holds the block when the program ends.
Q_NEVER_INLINE void leakBlock(int bytes)
{
    leakSink = new char[bytes];
    leakSink[0] = 1;
    leakSink = nullptr;
}

class LeakyPaintedItem : public QQuickPaintedItem
{
public:
    bool painted = false;
    void paint(QPainter *painter) override
    {
        leakBlock(97);
        painter->fillRect(boundingRect(), Qt::red);
        painted = true;
    }
};

class LeakyBridgeAction : public JsCallNativeAction
{
public:
    bool *ran = nullptr;
    void exec(JsCall) override
    {
        leakBlock(98);
        *ran = true;
    }
};

class LeakyImageResponse : public QQuickImageResponse
{
public:
    LeakyImageResponse()
    {
        leakBlock(99);
        QMetaObject::invokeMethod(this, &QQuickImageResponse::finished, Qt::QueuedConnection);
    }
    QQuickTextureFactory *textureFactory() const override
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        return QQuickTextureFactory::textureFactoryForImage(image);
    }
};

class LeakyImageProvider : public QQuickAsyncImageProvider
{
public:
    QQuickImageResponse *requestImageResponse(const QString &, const QSize &) override
    {
        return new LeakyImageResponse;
    }
};

// Takes what the browser engine's entries hand on at once (a page's message, an app link) and leaks
// there, under the entry's own frame.
class LeakyReceiver : public QObject
{
public:
    int calls = 0;
    Q_NEVER_INLINE void onChannelMessage(const QString &)
    {
        leakBlock(100);
        ++calls;
    }
    Q_NEVER_INLINE void onAppLink(const QString &, bool)
    {
        leakBlock(101);
        ++calls;
    }
};

// The engine's certificate error as the answer reads it (only the engine makes real ones); it
// leaks as the answer rejects it, under the answer's frame.
struct LeakyCertificateError {
    enum Type { CertificateAuthorityInvalid = -202 };
    int *rejected = nullptr;
    Type type() const { return CertificateAuthorityInvalid; }
    QUrl url() const { return QUrl(QStringLiteral("https://example.com/")); }
    QList<QSslCertificate> certificateChain() const { return {}; }
    QString description() const { return QStringLiteral("planted"); }
    void acceptCertificate() { }
    Q_NEVER_INLINE void rejectCertificate()
    {
        leakBlock(102);
        ++*rejected;
    }
};

// Lost under a frame that the project's suppression file names and no other file would: the leak
// check reports it unless that file is the one in force.
Q_NEVER_INLINE void lumoSuppressionsInForce()
{
    leakSink = new char[103];
    leakSink[0] = 1;
    leakSink = nullptr;
}

bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

int leakInPaintedItem()
{
    QQuickWindow window;
    window.resize(100, 100);
    auto *item = new LeakyPaintedItem;
    item->setParent(window.contentItem());
    item->setSize(QSizeF(50, 50));
    item->setParentItem(window.contentItem());
    window.show();
    return waitFor([item] { return item->painted; }) ? 0 : 1;
}

int leakInImageResponse()
{
    QQmlEngine engine;
    engine.addImageProvider(QStringLiteral("leaky"), new LeakyImageProvider);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nImage { source: \"image://leaky/one\" }", QUrl());
    std::unique_ptr<QObject> image(component.create());
    return image && waitFor([&image] { return image->property("status").toInt() == 1; }) ? 0 : 1;
}

// The browser's page route on a page that calls the bridge as it loads, as a page of the
// service's host would.
int leakInPageBridge()
{
    FakeBackend backend;
    backend.setRejectBadSignature(false);
    backend.start();
    backend.route(QStringLiteral("GET"), QStringLiteral("/page"),
        FakeBackend::Reply { 200,
            "<!DOCTYPE html><html><body><script>callHandler.postMessage('{\"handler\":\"leakProbe\"}');</script>"
            "</body></html>",
            { { "Content-Type", "text/html; charset=utf-8" } }, 0, false });
    QTemporaryDir dir;
    QSettings ini(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("web/domain"), QStringLiteral("127.0.0.1"));
    ini.sync();
    qputenv("LUMO_SETTINGS", dir.filePath(QStringLiteral("s.ini")).toLocal8Bit());
    TestSupport::ScopedHosts hosts(backend.baseUrl());
    UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
    HostPlatform::setCurrentForTest(HostPlatform::Android);
    ServiceWiring::install();

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQuickWindow window;
    window.resize(800, 600);
    window.show();
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/App/feature/web/QZWebViewPage.qml")));
    const QVariantMap arguments { { QStringLiteral("url"), backend.baseUrl() + QStringLiteral("/page") },
        { QStringLiteral("title"), QStringLiteral("网页") } };
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({ { QStringLiteral("routeArguments"), arguments } })));
    if (!page) {
        qWarning() << component.errorString();
        return 1;
    }
    page->setParentItem(window.contentItem());
    page->setSize(QSizeF(800, 600));
    QObject *browser = page->property("browser").value<QObject *>();
    auto *state = browser ? browser->property("browserState").value<BrowserWidgetState *>() : nullptr;
    if (!state) {
        return 1;
    }
    bool ran = false;
    auto action = std::make_unique<LeakyBridgeAction>();
    action->ran = &ran;
    state->bridge()->registerAction(QStringLiteral("leakProbe"), std::move(action));
    const bool called = waitFor([&ran] { return ran; });
    page.reset();
    HostPlatform::resetForTest();
    return called ? 0 : 1;
}

// The page channel's entry as the channel calls it (by name, with the page's text), no engine below.
int leakInChannelEntry()
{
    BrowserWidgetState state;
    LeakyReceiver receiver;
    auto *endpoint = qobject_cast<JsChannelEndpoint *>(state.channelEndpoint());
    if (!endpoint) {
        return 1;
    }
    QObject::connect(endpoint, &JsChannelEndpoint::messageReceived, &receiver, &LeakyReceiver::onChannelMessage,
        Qt::DirectConnection);
    QMetaObject::invokeMethod(endpoint, "postMessage", Q_ARG(QString, QStringLiteral("{\"handler\":\"none\"}")));
    return receiver.calls == 1 ? 0 : 1;
}

// The certificate answer, whose one call is the whole of the engine's entry
// (WebWindowProfile::certificateError).
int leakInCertificateAnswer()
{
    int rejected = 0;
    LeakyCertificateError error;
    error.rejected = &rejected;
    PcWebWindowSupport::answerRefusedCertificate(error);
    return rejected == 1 ? 0 : 1;
}

// The navigation rule's app-link branch, after a press in the asking view's window.
int leakInNavigationRule()
{
    QQuickWindow window;
    window.resize(100, 100);
    window.show();
    QQuickItem view;
    view.setParentItem(window.contentItem());
    PcWebWindowSupport *rule = PcWebWindowSupport::instance();
    LeakyReceiver receiver;
    QObject::connect(rule, &PcWebWindowSupport::appLinkFound, &receiver, &LeakyReceiver::onAppLink, Qt::DirectConnection);
    const QUrl link(QString::fromLatin1(kAppLinkScheme) + QStringLiteral("://app.lumozol/discoverPage?tab=1"));
    rule->acceptNavigation(link, &view); // no press yet: dropped (and the watch on presses starts)
    if (!waitFor([&window] { return window.isExposed(); })) {
        return 1;
    }
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(50, 50));
    rule->acceptNavigation(link, &view);
    return receiver.calls == 1 ? 0 : 1;
}

QCoro::Task<void> sendIgnoringItsEnd(HttpEndpoint endpoint)
{
    try {
        co_await endpoint.client->send(endpoint.request(QStringLiteral("GET"), QStringLiteral("/x")));
    } catch (const HttpClientError &) {
    }
}

// The program ends while the shared client's request is on its way: a host that takes the connection
// and never answers (a socket of the system's, left open to the end). Nothing of the request may be
// taken for lost memory, however far Qt's network thread had come with it.
int quitWithTransferInFlight(QGuiApplication &app)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(listener, 4) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        return 1;
    }
    const QString base = QStringLiteral("https://127.0.0.1:%1").arg(ntohs(address.sin_port));
    QCoro::connect(sendIgnoringItsEnd(NetManager::getHttpClient(base)), &app, [] {});
    // Taken, so the request is in Qt's network thread, connected and waiting for the handshake.
    pollfd waiting { listener, POLLIN, 0 };
    return waitFor([&waiting] { return ::poll(&waiting, 1, 0) > 0; }) && ::accept(listener, nullptr, nullptr) >= 0 ? 0 : 1;
}

// The leak reports of a run ("Direct leak of …" and "Indirect leak of …", each with its stack).
QStringList leakReports(const QString &output)
{
    static const QRegularExpression start(QStringLiteral("^(Direct|Indirect) leak of "),
        QRegularExpression::MultilineOption);
    QStringList reports;
    QRegularExpressionMatchIterator it = start.globalMatch(output);
    QList<qsizetype> starts;
    while (it.hasNext()) {
        starts << it.next().capturedStart();
    }
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qsizetype end = output.indexOf(QLatin1String("\n\n"), starts[i]);
        reports << output.mid(starts[i], end < 0 ? -1 : end - starts[i]);
    }
    return reports;
}

// The suppression file named by the leak check's settings (the last one named counts).
QString suppressionFile(const QByteArray &options)
{
    QString file;
    for (const QByteArray &option : options.split(':')) {
        if (option.startsWith("suppressions=")) {
            file = QString::fromLocal8Bit(option.mid(int(qstrlen("suppressions="))));
        }
    }
    return file;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestLeaksReported : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachLeakReported_data()
    {
        QTest::addColumn<QString>("where");
        // The frame that called leakBlock, as the line tables name it (no class).
        QTest::addColumn<QString>("frame");
        // A frame the block's stack must hold: the way our code was reached.
        QTest::addColumn<QString>("via");
        // A library the suppressions name whole, which must lie nowhere under our code (empty: none).
        QTest::addColumn<QString>("notUnder");
        QTest::newRow("painted item") << "painted"
                                      << "in paint "
                                      << "QQuickWindowPrivate::syncSceneGraph"
                                      << "";
        QTest::newRow("page bridge") << "bridge"
                                     << "in exec "
                                     << "QZJsBridge::handlerJsRequest"
                                     << "libQt6WebEngineCore.so";
        QTest::newRow("image response") << "image"
                                        << "in LeakyImageResponse "
                                        << "libQt6Quick.so"
                                        << "";
        QTest::newRow("page channel entry") << "channel"
                                            << "in onChannelMessage "
                                            << "postMessage"
                                            << "libQt6WebEngineCore.so";
        QTest::newRow("certificate answer") << "certificate"
                                            << "in rejectCertificate "
                                            << "answerRefusedCertificate"
                                            << "libQt6WebEngineCore.so";
        QTest::newRow("navigation rule, app link") << "navigation"
                                                   << "in onAppLink "
                                                   << "acceptNavigation"
                                                   << "libQt6WebEngineCore.so";
    }
    void eachLeakReported()
    {
        QFETCH(QString, where);
        QFETCH(QString, frame);
        QFETCH(QString, via);
        QFETCH(QString, notUnder);
        // The project's suppressions are the ones in force: the file the settings name holds them
        // (another file, an empty one included, lets other leaks through or hides the planted one),
        // and the leak check used them (the canary below).
        const QByteArray options = qgetenv("LSAN_OPTIONS");
        const QString suppressions = suppressionFile(options);
        const QByteArray own = contentOf(SourceFolder::checkout() + QStringLiteral("/scripts/sanitize/lsan.supp"));
        QVERIFY(!own.isEmpty());
        QVERIFY2(!suppressions.isEmpty() && contentOf(suppressions) == own, options.constData());
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Which suppressions matched, for the engine's row below.
        environment.insert(
            QStringLiteral("LSAN_OPTIONS"), QString::fromLocal8Bit(options) + QStringLiteral(":print_suppressions=1"));
        probe.setProcessEnvironment(environment);
        probe.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--leak"), where });
        QVERIFY(probe.waitForFinished(240000));
        const QString output = QString::fromLocal8Bit(probe.readAll());
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        // The leak check spoke.
        QVERIFY2(output.contains(QLatin1String("ERROR: LeakSanitizer")), qPrintable(output.right(4000)));
        // It reported the planted block and nothing else: what the libraries keep to the end is the
        // suppressions' (so a run without them fails here).
        const QStringList reports = leakReports(output);
        QVERIFY2(!reports.isEmpty(), qPrintable(output.right(4000)));
        for (const QString &report : reports) {
            QVERIFY2(report.contains(QLatin1String("in leakBlock ")), qPrintable(report.left(4000)));
        }
        // The block lost under the project file's own entry was hidden by it.
        const qsizetype used = output.indexOf(QLatin1String("Suppressions used:"));
        QVERIFY2(used >= 0, qPrintable(output.right(4000)));
        QVERIFY2(
            output.indexOf(QLatin1String("lumoSuppressionsInForce"), used) >= 0, qPrintable(output.mid(used, 4000)));
        if (where == QLatin1String("bridge")) {
            // The browser engine keeps memory to the end, and its suppression is what hid it.
            QVERIFY2(
                output.indexOf(QLatin1String("libQt6WebEngineCore.so"), used) >= 0, qPrintable(output.mid(used, 4000)));
        }
        // The block made on purpose, and the frame that made it.
        const qsizetype block = output.indexOf(QLatin1String("in leakBlock "));
        QVERIFY2(block >= 0, qPrintable(output.right(4000)));
        // The next frame is the one that made it.
        const qsizetype at = output.indexOf(QLatin1String("#2 "), block);
        QVERIFY2(at >= 0 && output.mid(at, 200).contains(frame), qPrintable(output.mid(block, 4000)));
        const qsizetype stackEnd = output.indexOf(QLatin1String("\n\n"), at);
        const QString stack = output.mid(block, stackEnd - block);
        QVERIFY2(stack.contains(via), qPrintable(stack));
        // A library named whole by a suppression hides every leak with one of its frames below:
        // our code must not run under it.
        if (!notUnder.isEmpty()) {
            QVERIFY2(!stack.contains(notUnder), qPrintable(stack));
        }
    }

    // A program that ends with a transfer of the shared client in flight reports no leak, whether
    // or not the machine let Qt's network thread finish with it first.
    void quitWithTransferInFlightLeaksNothing()
    {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--leak"), QStringLiteral("in-flight") });
        QVERIFY(probe.waitForFinished(240000));
        const QString output = QString::fromLocal8Bit(probe.readAll());
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0, qPrintable(output.right(8000)));
        QVERIFY2(!output.contains(QLatin1String("LeakSanitizer")), qPrintable(output.right(8000)));
    }
};

int main(int argc, char **argv)
{
    const int leakAt = argc == 3 && qstrcmp(argv[1], "--leak") == 0 ? 2 : 0;
    if (leakAt) {
        const QByteArray where = argv[leakAt];
        if (where == "bridge") {
            WebEngineModule::prepareApplication(argc, argv);
        }
        QGuiApplication app(argc, argv);
        if (where != "in-flight") {
            lumoSuppressionsInForce();
        }
        if (where == "painted") {
            return leakInPaintedItem();
        }
        if (where == "image") {
            return leakInImageResponse();
        }
        if (where == "channel") {
            return leakInChannelEntry();
        }
        if (where == "certificate") {
            return leakInCertificateAnswer();
        }
        if (where == "navigation") {
            return leakInNavigationRule();
        }
        if (where == "in-flight") {
            return quitWithTransferInFlight(app);
        }
        return leakInPageBridge();
    }
    QGuiApplication app(argc, argv);
    TestLeaksReported test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_leaks_reported.moc"
