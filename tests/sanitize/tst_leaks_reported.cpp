#include "common/platform/host_platform.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "fake_backend.h"
#include "feature/web/browser_widget_state.h"
#include "feature/web/js_bridge.h"
#include "feature/web/web_engine_module.h"
#include "shell/service_wiring.h"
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
#include <QtTest>

// The leak check of the sanitized build must report a leak made by our code wherever it runs:
// under the scene graph's update (a painted item), in the page bridge (a page's call, which the
// browser engine delivers) and under Qt Quick's image loading (an image response). This program,
// run with "--leak <where>", leaks a block there on purpose and exits; the test runs it so with the
// project's suppressions and checks that each block is reported with its frame.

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
    }
    void eachLeakReported()
    {
        QFETCH(QString, where);
        QFETCH(QString, frame);
        QFETCH(QString, via);
        QFETCH(QString, notUnder);
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--leak"), where });
        QVERIFY(probe.waitForFinished(240000));
        const QString output = QString::fromLocal8Bit(probe.readAll());
        // The leak check spoke, with the project's suppressions in force.
        QVERIFY2(output.contains(QLatin1String("ERROR: LeakSanitizer")), qPrintable(output.right(4000)));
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
        if (where == "painted") {
            return leakInPaintedItem();
        }
        if (where == "image") {
            return leakInImageResponse();
        }
        return leakInPageBridge();
    }
    QGuiApplication app(argc, argv);
    TestLeaksReported test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_leaks_reported.moc"
