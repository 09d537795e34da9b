#include "feature/web/web_engine_module.h"

#include "feature/web/pc_browser_widget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace {
// The module's types that callers outside it create.
const QStringList &knownTypes()
{
    static const QStringList types { QStringLiteral("QZPcWebWindow"), QStringLiteral("BrowserWidget") };
    return types;
}
} // namespace

void WebEngineModule::prepareApplication(int &argc, char **argv)
{
    PcWebWindowSupport::disableRemoteDebugging(argc, argv);
    // The software renderer draws the engine's frames as images: no shared context then. That
    // context would load the OpenGL driver (its compiler alone maps tens of megabytes) at start.
    const QByteArray backend = qgetenv("QT_QUICK_BACKEND");
    if (backend == "software" || backend == "softwarecontext") {
        return;
    }
    // What the engine's own initialisation would set: its frames are textures of a context shared
    // with the scene graph, which must exist from the start, and its view draws with OpenGL.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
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
    addImportPath(engine);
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
