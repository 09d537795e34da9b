#pragma once

#include "common/event_bus/event_bus_util.h"
#include "shell/events/app_lifecycle_state_event.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include <QQuickWindow>

// The state of the root application object: the desktop title bar's look and window actions,
// the application's lifecycle turned into events and analytics, and the theme following the
// system when the user chose so.
class MyAppState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Flipped on every theme change; the title bar redraws when it changes.
    Q_PROPERTY(bool titleBarNotifier READ titleBarNotifier NOTIFY titleBarNotifierChanged)
    Q_PROPERTY(bool showTitleBar READ showTitleBar CONSTANT)
    Q_PROPERTY(qreal titleBarHeight READ titleBarHeight CONSTANT)
    Q_PROPERTY(ButtonsKind windowButtonsKind READ windowButtonsKind CONSTANT)
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    // Windows draws its three buttons after the drag area. macOS keeps its own buttons in the
    // frame; this host's frameless window has none, so it draws their likeness before the drag area.
    enum ButtonsKind { NoButtons, WindowsButtons, SystemButtons };
    Q_ENUM(ButtonsKind)

    explicit MyAppState(QObject *parent = nullptr);
    ~MyAppState() override;

    void initState();
    void dispose();
    void classBegin() override { }
    void componentComplete() override { initState(); }

    bool titleBarNotifier() const { return m_titleBarNotifier; }
    static bool showTitleBar();
    static qreal titleBarHeight();
    static ButtonsKind windowButtonsKind();

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

    void didChangeAppLifecycleState(AppLifecycleState state);
    // The program ends, by any way out.
    void onQuitting();
    // The application's own state (the window's is followed through `window`).
    void onApplicationStateChanged(Qt::ApplicationState state);
    void didChangePlatformBrightness();
    void didChangeMetrics();

    // The title bar's colours for a state: "background" | "hover" | "down" for the background,
    // "icon" | "iconHover" | "iconDown" for the icon; `close` picks the close button's table.
    Q_INVOKABLE static QColor buttonColor(bool close, const QString &part, bool dark);

    // False when the window system does not move the window: the title bar then follows the
    // pointer itself.
    Q_INVOKABLE bool startSystemMove();
    // A press, a move and the release of the pointer on the title bar's drag area. The window is
    // handed to the window system to move only once the pointer has gone past the drag distance: a
    // window manager that moves the window takes the pointer until the release, and a second click
    // of a double click would never reach the bar.
    Q_INVOKABLE void titleBarPressed();
    Q_INVOKABLE void titleBarMoved();
    Q_INVOKABLE void titleBarReleased();
    Q_INVOKABLE void minimize();
    Q_INVOKABLE void toggleMaximize();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void titleBarNotifierChanged();
    void windowChanged();

private:
    EventSubscription _themeUpdateEvent;
    bool m_titleBarNotifier = true;
    bool m_initialised = false;
    bool m_disposed = false;
    std::optional<AppLifecycleState> m_lastState;
    QPointer<QQuickWindow> m_window;
    // The same window as the object the event filter is given: compared, never used.
    const QObject *m_windowObject = nullptr;
    // The title bar's drag: pressed and not yet moved far enough, moved by the window system, or
    // followed here where nothing else moves the window.
    enum class TitleBarDrag { None, Pressed, BySystem, Following };
    TitleBarDrag m_titleBarDrag = TitleBarDrag::None;
    QPointF m_titleBarPressedAt;
    QPoint m_titleBarWindowStart;
    // Where the window's last press or move put the pointer on the screen, as the window system
    // said with the event. A point of the scene mapped to the screen would take the window's
    // newest place: where the window follows the pointer, one still on its way there when the
    // event came would push the window on by the distance left.
    QPointF m_pointerGlobal;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
