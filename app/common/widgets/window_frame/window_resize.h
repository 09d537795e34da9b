#pragma once

#include <QObject>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The system's resize move for our frameless windows (QML cannot call QWindow::startSystemResize).
class WindowResize : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static WindowResize *create(QQmlEngine *, QJSEngine *);

    // `edges` is a combination of Qt::Edge values. False when the platform has no resize move (no
    // window manager, the offscreen platform): the caller then follows the pointer itself.
    Q_INVOKABLE static bool startSystemResize(QWindow *window, int edges);
};
