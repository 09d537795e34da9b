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
};
