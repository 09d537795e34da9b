#include "feature/web/web_engine_module.h"

#include "feature/web/pc_browser_widget.h"

#include "common/utils/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <unistd.h>

// Exported by Qt GUI for the browser engine's own start-up: the context that the engine's
// contexts share with.
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {
bool softwareSceneGraph()
{
    const QByteArray backend = qgetenv("QT_QUICK_BACKEND");
    return backend == "software" || backend == "softwarecontext";
}

// The engine needs a context to share with even when the scene graph draws without OpenGL; under
// the software renderer it is made here, with the first web view, instead of at start. False when
// there is none to be had (the engine would crash without it).
bool ensureShareContext()
{
    if (!softwareSceneGraph() || qt_gl_global_share_context()) {
        return true;
    }
    auto *context = new QOpenGLContext(qApp);
    if (!context->create()) {
        delete context;
        return false;
    }
    qt_gl_set_global_share_context(context);
    return true;
}

// The engine starts its page processes in a sandbox unless told not to, by the variable or the
// switch its documentation names.
bool sandboxTurnedOff()
{
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        return true;
    }
    const QStringList flags
        = QString::fromLocal8Bit(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")).split(u' ', Qt::SkipEmptyParts);
    const QString noSandbox = QStringLiteral("--no-sandbox");
    return flags.contains(noSandbox) || QCoreApplication::arguments().contains(noSandbox);
}

// The module's types that callers outside it create.
const QStringList &knownTypes()
{
    static const QStringList types { QStringLiteral("PcWebWindow"), QStringLiteral("BrowserWidget") };
    return types;
}
} // namespace

void WebEngineModule::prepareApplication(int &argc, char **argv)
{
    PcWebWindowSupport::disableRemoteDebugging(argc, argv);
    // The engine refuses its sandbox to root, and ends the process (every window with it) as the
    // first page starts; as root it runs without one, as the engine's documentation has it done by
    // hand. A user's process keeps the sandbox.
    if (::geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    // Under the software renderer the scene graph shares nothing with the engine: its context to
    // share with waits for the first web view (it loads the OpenGL driver, whose compiler alone
    // maps tens of megabytes).
    if (softwareSceneGraph()) {
        return;
    }
    // What the engine's own initialisation would set: its frames are textures of a context shared
    // with the scene graph, which must exist from the start, and its view draws with OpenGL.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

QString WebEngineModule::startProblem()
{
    if (::geteuid() == 0 && !sandboxTurnedOff()) {
        return QStringLiteral("the browser engine cannot start its sandbox as root");
    }
    return {};
}

void WebEngineModule::addImportPath(QQmlEngine *engine)
{
    if (!engine) {
        return;
    }
    const QString dir = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../qml"));
    if (!engine->importPathList().contains(dir) && QFileInfo::exists(dir + QLatin1Char('/') + QLatin1String(kUri))) {
        engine->addImportPath(dir);
    }
}

QQmlComponent *WebEngineModule::component(QQmlEngine *engine, const QString &type)
{
    if (!engine || !knownTypes().contains(type)) {
        return nullptr;
    }
    const QString name = QStringLiteral("webEngineModule.") + type;
    if (auto *made = engine->findChild<QQmlComponent *>(name, Qt::FindDirectChildrenOnly); made && !made->isError()) {
        return made;
    }
    if (const QString problem = startProblem(); !problem.isEmpty()) {
        qCCritical(lcApp).noquote() << "web views unavailable:" << problem;
        return nullptr;
    }
    addImportPath(engine);
    if (!ensureShareContext()) {
        qCCritical(lcApp) << "web views unavailable: no OpenGL context for the browser engine";
        return nullptr;
    }
    auto *made = new QQmlComponent(engine, engine);
    made->setObjectName(name);
    made->setData(QByteArray("import ") + kUri + "\n" + type.toLatin1() + " {}\n",
        QUrl(QStringLiteral("qrc:/qt/qml/App/feature/web/%1Loader.qml").arg(type)));
    if (made->isError()) {
        // Kept for its error text; the next call tries again.
        made->setObjectName(QString());
        made->deleteLater();
    }
    return made;
}

QQmlComponent *WebEngineModule::component(const QString &type) const
{
    return component(m_engine.data(), type);
}

WebEngineModule::WebEngineModule(QQmlEngine *engine)
    : m_engine(engine)
{
}

WebEngineModule *WebEngineModule::create(QQmlEngine *engine, QJSEngine *)
{
    return new WebEngineModule(engine);
}
