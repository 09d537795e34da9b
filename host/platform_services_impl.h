#pragma once

#include "common/platform/platform_services.h"

#include <QPointer>
#include <QWindow>
#include <optional>

// The host's own implementations of the platform services, one small class each.

// A frameless window's frame actions (the main window's, and a web-view window's through
// frameOf). Where nothing carries out a maximize (an X server without a window manager), the
// window would stay as it is while Qt reports it maximized, and the resize edges would go until the
// next toggle: there the window is given the screen's free area itself. A window left as large as
// the screen's free area without being maximized, and not inside it (a restore a window manager
// did not finish, past the bottom of the screen), goes back to its last ordinary frame; where the
// user's drag of the title bar moved it, it stays.
class HostWindowFrame final : public WindowFrameService
{
    Q_OBJECT
public:
    explicit HostWindowFrame(QWindow *window, QObject *parent = nullptr);
    void setMinimumSize(QSize size) override;
    void setSize(QSize size) override;
    void center() override;
    void show() override;
    bool startSystemMove(QPoint pressedAt) override;
    bool startSystemResize(Qt::Edges edges, QPoint pressedAt) override;
    void cancelSystemMoveResize() override;
    void minimize() override;
    void toggleMaximize() override;
    void close() override;
    WindowFrameService *frameOf(QWindow *window) override;

    // Whether the window system resizes a window asked to maximize.
    static bool windowSystemMaximizes();

private:
    // The free area of the window's screen (the primary one before it has its own).
    QRect availableArea() const;
    void keepOnScreen();
    // Asks the window manager to move (`edges` empty) or resize the window from a press at
    // `pressedAt`; false where it cannot.
    bool startMoveResize(Qt::Edges edges, QPoint pressedAt);

    QPointer<QWindow> m_window;
    // The size to go back to after a maximize done here.
    std::optional<QRect> m_restoreGeometry;
    // The window's last frame smaller than the screen's free area while it was not maximized.
    std::optional<QRect> m_lastOrdinary;
    // Where the window was when the user's last drag began, until the next maximize.
    std::optional<QPoint> m_dragStart;
    // From the first move that drag made to the next maximize, and the last frame in that time.
    bool m_userMoving = false;
    std::optional<QRect> m_userFrame;
};

class HostNetworkState final : public NetworkStateService
{
    Q_OBJECT
public:
    using NetworkStateService::NetworkStateService;
    bool isOnline() const override;
    QString backendName() const override;
};

class HostWebViewWindows final : public WebViewWindowService
{
    Q_OBJECT
public:
    using WebViewWindowService::WebViewWindowService;
    bool isAvailable() const override;
};

class HostPackageInfo final : public PackageInfoService
{
    Q_OBJECT
public:
    using PackageInfoService::PackageInfoService;
    QString appName() const override;
    QString version() const override;
    QString buildNumber() const override;
};

class HostStandardFolders final : public StandardFoldersService
{
    Q_OBJECT
public:
    using StandardFoldersService::StandardFoldersService;
    QString documents() const override;
    QString caches() const override;
    QString temporary() const override;
    QString downloads() const override;
};

class HostPhotoLibrary final : public PhotoLibraryService
{
    Q_OBJECT
public:
    using PhotoLibraryService::PhotoLibraryService;
    QStringList libraryFolders() const override;
};

// The application's own crash reporter behind the platform service.
class HostCrashReporter final : public CrashReporterService
{
    Q_OBJECT
public:
    using CrashReporterService::CrashReporterService;
    void start(const QString &address) override;
    void captureError(const QString &text) override;
    bool isStarted() const override { return m_started; }

private:
    bool m_started = false;
};

class HostPreferences final : public PreferencesService
{
    Q_OBJECT
public:
    using PreferencesService::PreferencesService;
    QString storePath() const override;
};

class HostDatabase final : public DatabaseService
{
    Q_OBJECT
public:
    using DatabaseService::DatabaseService;
    QString databaseFolder() const override;
};

class HostUrlLauncher final : public UrlLauncherService
{
    Q_OBJECT
public:
    using UrlLauncherService::UrlLauncherService;
    bool launch(const QUrl &url) override;
};

// The screen-saver inhibit of the freedesktop session bus; one cookie while enabled.
class HostWakeLock final : public WakeLockService
{
    Q_OBJECT
public:
    using WakeLockService::WakeLockService;
    ~HostWakeLock() override;
    void enable() override;
    void disable() override;
    bool isEnabled() const override { return m_cookie.has_value(); }

private:
    std::optional<uint> m_cookie;
};
