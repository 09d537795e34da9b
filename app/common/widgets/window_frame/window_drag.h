#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class WindowFrameService;

// What the drag area of a frameless window's title bar does (the main window's and every web-view
// window's): a press, the moves and the release of the pointer on it move the window, and a double
// click maximizes or restores it, through the window's frame service. The window is handed to the
// window system to move only once the pointer has gone past the drag distance (a window manager
// that moves the window takes the pointer until the release, and the second click of a double click
// would never reach the bar), and it moves from where the pointer was pressed: it follows the whole
// drag, however late the move begins. Where nothing moves windows (no window manager), or the
// button was let go before the move could begin, the window follows the pointer itself. A
// maximized or full-screen window stays where it is.
class WindowDrag : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit WindowDrag(QObject *parent = nullptr);
    ~WindowDrag() override;

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

    // The pointer was pressed, moved or let go on the drag area; `canceled` when the area lost the
    // pointer (to a window manager that took it for its move) rather than saw the button go up.
    Q_INVOKABLE void pressed();
    Q_INVOKABLE void moved();
    Q_INVOKABLE void released(bool canceled = false);
    Q_INVOKABLE void toggleMaximize();

    // The frame service of `window`: the registered window-frame service's frame of it; null when
    // there is none (no service registered).
    static WindowFrameService *frameOf(QWindow *window);

Q_SIGNALS:
    void windowChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool startSystemMove();

    QPointer<QQuickWindow> m_window;
    // The same window as the object whose events are watched (it stays one while it is destroyed).
    QPointer<QObject> m_watched;
    // Pressed and not yet moved far enough, moved by the window system, or followed here.
    enum class State { None, Pressed, BySystem, Following };
    State m_state = State::None;
    QPointF m_pressedAt;
    QPoint m_windowStart;
    // Where the window's last press, move or release put the pointer on the screen, as the window
    // system said with the event. A point of the scene mapped to the screen would take the window's
    // newest place: where the window follows the pointer, one still on its way there when the event
    // came would push the window on by the distance left.
    QPointF m_pointerGlobal;
};
