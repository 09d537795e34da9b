#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QUrl>

class QWindow;

// The platform services the host program registers before the application starts. The
// application reaches them by key through PlatformServices; tests register fakes the same way.

class WindowFrameService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void setMinimumSize(QSize size) = 0;
    virtual void setSize(QSize size) = 0;
    virtual void center() = 0;
    virtual void show() = 0;
    // The user drags the window (by the title bar) from a press at `pressedAt` on the screen: the
    // window system moves it by what the pointer moves from there, however long the caller took to
    // ask. False when the window system has no move for the window (no window manager) or the
    // button has been let go already (a caller that was slow to ask): the caller moves the window
    // itself by the moves it has still to handle. False too for a window that is not in its
    // ordinary state (maximized, full screen): nothing moves that one, and the caller leaves it too.
    virtual bool startSystemMove(QPoint pressedAt) = 0;
    // The same for a resize by the edges `edges` from a press at `pressedAt`.
    virtual bool startSystemResize(Qt::Edges edges, QPoint pressedAt) = 0;
    // The caller saw the button let go after a move or resize began: the window system had not
    // taken the pointer yet, and must not start the move once the button is up.
    virtual void cancelSystemMoveResize() = 0;
    virtual void minimize() = 0;
    virtual void toggleMaximize() = 0;
    virtual void close() = 0;
    // The frame of another top-level window of the application (a web-view window), made on first
    // use and gone with that window: its title bar and edges act as the main window's do. This
    // service itself for the window it was made for; null where there is none.
    virtual WindowFrameService *frameOf(QWindow *window) = 0;
};

class NetworkStateService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isOnline() const = 0;
    virtual QString backendName() const = 0;
};

class WebViewWindowService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Whether the browser engine was prepared before the application object existed.
    virtual bool isAvailable() const = 0;
};

class PackageInfoService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString appName() const = 0;
    virtual QString version() const = 0;
    virtual QString buildNumber() const = 0;
};

class StandardFoldersService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString documents() const = 0;
    virtual QString caches() const = 0;
    virtual QString temporary() const = 0;
    virtual QString downloads() const = 0;
};

class PhotoLibraryService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Folders the image picker offers as the photo library.
    virtual QStringList libraryFolders() const = 0;
};

class CrashReporterService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(const QString &address) = 0;
    virtual void captureError(const QString &text) = 0;
    virtual bool isStarted() const = 0;
};

class PreferencesService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString storePath() const = 0;
};

class DatabaseService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString databaseFolder() const = 0;
};

class UrlLauncherService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Opens an http(s) or mailto/tel address in the system's handler; false for anything else.
    virtual bool launch(const QUrl &url) = 0;
};

class WakeLockService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual bool isEnabled() const = 0;
};

namespace PlatformServiceKey {
inline constexpr auto windowFrame = "window_frame";
inline constexpr auto networkState = "network_state";
inline constexpr auto webViewWindow = "web_view_window";
inline constexpr auto packageInfo = "package_info";
inline constexpr auto standardFolders = "standard_folders";
inline constexpr auto photoLibrary = "photo_library";
inline constexpr auto crashReporter = "crash_reporter";
inline constexpr auto preferences = "preferences";
inline constexpr auto database = "database";
inline constexpr auto urlLauncher = "url_launcher";
inline constexpr auto wakeLock = "wake_lock";
} // namespace PlatformServiceKey

// The registry of platform services, in registration order. It does not own the services.
class PlatformServices
{
public:
    static void registerService(const QString &key, QObject *service);
    static QObject *service(const QString &key);
    static QStringList registeredKeys();
    static void clearForTest();

    template <typename T> static T *get(const char *key)
    {
        return qobject_cast<T *>(service(QString::fromLatin1(key)));
    }
};
