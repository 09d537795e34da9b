#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlComponent;
class QQmlEngine;
class QJSEngine;

// The browser engine costs a process tens of megabytes and half a second of start-up, so it lives in
// a QML module of its own ("AppWeb": the web-view window, the embedded browser and the browser
// profile) that the QML engine loads on first import. Neither this library nor the program links
// it; the first web-view window or embedded browser pulls it in.
class WebEngineModule : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr auto kUri = "AppWeb";

    // Before the application object exists: what the engine needs of the application (contexts
    // shared between the scene graph and the engine, the OpenGL scene graph; nothing of that under
    // the software renderer) without loading the engine, and no remote debugging port. As root the
    // engine runs without its sandbox, which it cannot start there.
    static void prepareApplication(int &argc, char **argv);

    // Why the engine cannot start in this process, or empty when it can. It ends the whole
    // process when it cannot start its sandbox, which as root it never can: such a process gets
    // no web views (the windows that would hold them are refused instead).
    static QString startProblem();

    // Lets `engine` find the module (the folder "qml" next to the program's folder).
    static void addImportPath(QQmlEngine *engine);

    // A component of the module's type `type` ("PcWebWindow" or "BrowserWidget") in `engine`;
    // the first one loads the engine. Owned by `engine` and shared by its callers. An unknown
    // type, an engine that cannot start (startProblem), or no OpenGL context for the engine under
    // the software renderer, gives nullptr; a module that cannot load gives a component in error.
    static QQmlComponent *component(QQmlEngine *engine, const QString &type);
    // The same in the engine of the calling QML.
    Q_INVOKABLE QQmlComponent *component(const QString &type) const;

    static WebEngineModule *create(QQmlEngine *engine, QJSEngine *);

private:
    explicit WebEngineModule(QQmlEngine *engine);
    QPointer<QQmlEngine> m_engine;
};
