#include "shell/my_app_state.h"

#include "common/platform/host_platform.h"
#include "common/platform/platform_services.h"
#include "common/theme/app_screen_media.h"
#include "common/theme/theme_event_bus.h"
#include "common/utils/app_quit.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/widgets/focus_detector/app_lifecycle.h"
#include "shell/first_frame.h"
#include "shell/shell_hooks.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

MyAppState::MyAppState(QObject *parent)
    : QObject(parent)
{
}

MyAppState::~MyAppState()
{
    dispose();
}

bool MyAppState::showTitleBar()
{
    return HostPlatform::isMacOS() || HostPlatform::isWindows() || HostPlatform::isLinux();
}

qreal MyAppState::titleBarHeight()
{
    // The platforms' own title-bar heights.
    return HostPlatform::isWindows() ? 32 : 28;
}

MyAppState::ButtonsKind MyAppState::windowButtonsKind()
{
    if (HostPlatform::isWindows()) {
        return WindowsButtons;
    }
    if (HostPlatform::isMacOS() || HostPlatform::isLinux()) {
        return SystemButtons;
    }
    return NoButtons;
}

void MyAppState::initState()
{
    if (m_initialised) {
        return;
    }
    m_initialised = true;
    // The application starts in the foreground; only later changes count.
    m_lastState = AppLifecycleState::resumed;
    _themeUpdateEvent = EventBusUtil::listen<ThemeEventBus>(this, [this](const ThemeEventBus &) {
        m_titleBarNotifier = !m_titleBarNotifier;
        Q_EMIT titleBarNotifierChanged();
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &MyAppState::onApplicationStateChanged);
    // However the program ends (the last window closed, a signal, a library's exit() when the
    // display is gone), the lifecycle ends with it.
    AppQuit::whenQuitting(
        [self = QPointer<MyAppState>(this)] {
            if (self) {
                self->onQuitting();
            }
        },
        AppQuit::Step::lastRecords);
    connect(AppScreenMedia::instance(), &AppScreenMedia::systemBrightnessChanged, this,
        [this](Brightness) { didChangePlatformBrightness(); });
    // The status-bar style and the upgrade channel are phone matters; nothing to do here.
    didChangeMetrics();
    // The launch event's base data loads the network-state plugin and its upload the TLS back end:
    // they wait for the first frame. The view puts this root object into its window only after
    // creating it, so the window is looked up once that is done.
    QTimer::singleShot(
        0, this, [this] { FirstFrame::after(m_window, this, [] { ShellHooks::trackLaunch(TrackLaunch::launch); }); });
}

void MyAppState::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    _themeUpdateEvent.cancel();
    if (qGuiApp) {
        disconnect(qGuiApp, nullptr, this, nullptr);
    }
}

void MyAppState::onQuitting()
{
    if (m_disposed) {
        return;
    }
    // A window that closed sent the application to the background already, with the quit record;
    // one that never did (the display went away under it) goes there now, so the run has its
    // record however it ended.
    if (m_lastState != AppLifecycleState::paused && m_lastState != AppLifecycleState::detached) {
        didChangeAppLifecycleState(AppLifecycleState::paused);
    }
    didChangeAppLifecycleState(AppLifecycleState::detached);
}

void MyAppState::setWindow(QQuickWindow *window)
{
    if (m_window == window) {
        return;
    }
    if (m_window) {
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    if (m_window) {
        connect(m_window, &QWindow::widthChanged, this, &MyAppState::didChangeMetrics);
        connect(m_window, &QWindow::heightChanged, this, &MyAppState::didChangeMetrics);
        connect(m_window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
            if (visibility == QWindow::Minimized || visibility == QWindow::Hidden) {
                didChangeAppLifecycleState(AppLifecycleState::paused);
            } else if (visibility != QWindow::Hidden && qGuiApp->applicationState() == Qt::ApplicationActive) {
                didChangeAppLifecycleState(AppLifecycleState::resumed);
            }
        });
        didChangeMetrics();
    }
    Q_EMIT windowChanged();
}

void MyAppState::onApplicationStateChanged(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        didChangeAppLifecycleState(AppLifecycleState::resumed);
        break;
    case Qt::ApplicationInactive:
        didChangeAppLifecycleState(AppLifecycleState::inactive);
        break;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        didChangeAppLifecycleState(AppLifecycleState::paused);
        break;
    }
}

void MyAppState::didChangeAppLifecycleState(AppLifecycleState state)
{
    // Qt reports some changes twice (window and application); one state is one change.
    if (m_lastState == state) {
        return;
    }
    m_lastState = state;
    // The views' lifecycle (FocusDetector, video) follows this one source, window included.
    AppLifecycle::notify(state);
    EventBusUtil::fire(AppLifecycleStateEvent { state });
    if (state == AppLifecycleState::resumed) {
        ShellHooks::trackLaunch(TrackLaunch::sWITCH);
        ShellHooks::refreshReadNum();
    } else if (state == AppLifecycleState::paused) {
        ShellHooks::trackAppQuit();
    }
}

void MyAppState::didChangePlatformBrightness()
{
    if (!AppScreenMedia::getThemeSystem()) {
        return;
    }
    AppScreenMedia::setTheme(AppScreenMedia::getSystemBrightness(), true);
}

void MyAppState::didChangeMetrics()
{
    if (!m_window) {
        return;
    }
    const qreal ratio = m_window->devicePixelRatio();
    GlobalScreenUtils::setup(QSizeF(m_window->width() * ratio, m_window->height() * ratio), ratio);
}

QColor MyAppState::buttonColor(bool close, const QString &part, bool dark)
{
    const QColor background = dark ? QColor(Qt::black) : QColor(Qt::white);
    if (part == QLatin1String("background")) {
        return background;
    }
    if (part == QLatin1String("hover")) {
        return close ? QColor(0xFFD32F2F) : QColor(0xFFF6A00C);
    }
    if (part == QLatin1String("down")) {
        return close ? QColor(0xFFB71C1C) : QColor(0xFF805306);
    }
    if (part == QLatin1String("icon")) {
        return QColor(0xFF805306);
    }
    if (part == QLatin1String("iconHover")) {
        return close ? QColor(Qt::white) : QColor(0xFF805306);
    }
    if (part == QLatin1String("iconDown")) {
        // The close button keeps the frame service's default icon colour when pressed.
        return close ? QColor(Qt::white) : QColor(0xFFFFD500);
    }
    return background;
}

namespace {
WindowFrameService *frame()
{
    return PlatformServices::get<WindowFrameService>(PlatformServiceKey::windowFrame);
}
} // namespace

void MyAppState::minimize()
{
    if (auto *f = frame()) {
        f->minimize();
    }
}

void MyAppState::toggleMaximize()
{
    if (auto *f = frame()) {
        f->toggleMaximize();
    }
}

void MyAppState::close()
{
    if (auto *f = frame()) {
        f->close();
    }
}
