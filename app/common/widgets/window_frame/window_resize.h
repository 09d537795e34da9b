#pragma once

#include <QObject>
#include <QPointF>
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

    // `edges` is a combination of Qt::Edge values; the pointer was pressed at `pressedAt` on the
    // screen, and the window system resizes from there however late the call comes (through the
    // window's frame service where there is one). False when the platform has no resize move (no
    // window manager, the offscreen platform): the caller then follows the pointer itself.
    Q_INVOKABLE static bool startSystemResize(QWindow *window, int edges, QPointF pressedAt);
    // The button came up before the window system took the pointer for the resize.
    Q_INVOKABLE static void cancelSystemResize(QWindow *window);
};
