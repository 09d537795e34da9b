#include "platform_services_impl.h"

#include "common/config/app_version.h"
#include "shell/crash/crash_reporter.h"

#include "common/utils/log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QScreen>
#include <QStandardPaths>

HostWindowFrame::HostWindowFrame(QWindow *window, QObject *parent)
    : WindowFrameService(parent)
    , m_window(window)
{
}

void HostWindowFrame::setMinimumSize(QSize size)
{
    if (m_window) {
        m_window->setMinimumSize(size);
    }
}

void HostWindowFrame::setSize(QSize size)
{
    if (m_window) {
        m_window->resize(size);
    }
}

void HostWindowFrame::center()
{
    if (!m_window) {
        return;
    }
    QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    QRect frame = m_window->geometry();
    frame.moveCenter(screen->availableGeometry().center());
    m_window->setPosition(frame.topLeft());
}

void HostWindowFrame::show()
{
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->requestActivate();
    }
}

void HostWindowFrame::startSystemMove()
{
    if (m_window) {
        m_window->startSystemMove();
    }
}

void HostWindowFrame::minimize()
{
    if (m_window) {
        m_window->showMinimized();
    }
}

void HostWindowFrame::toggleMaximize()
{
    if (m_window) {
        m_window->visibility() == QWindow::Maximized ? m_window->showNormal() : m_window->showMaximized();
    }
}

void HostWindowFrame::close()
{
    if (m_window) {
        m_window->close();
    }
}

bool HostNetworkState::isOnline() const
{
    const auto *info = QNetworkInformation::instance();
    // Without a backend nothing can be known: treat the machine as connected.
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

QString HostNetworkState::backendName() const
{
    const auto *info = QNetworkInformation::instance();
    return info ? info->backendName() : QString();
}

bool HostWebViewWindows::isAvailable() const
{
    return true;
}

QString HostPackageInfo::appName() const
{
    return QCoreApplication::applicationName();
}

QString HostPackageInfo::version() const
{
    return QString::fromLatin1(AppVersion::name);
}

QString HostPackageInfo::buildNumber() const
{
    return QString::fromLatin1(AppVersion::buildNumber);
}

QString HostStandardFolders::documents() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString HostStandardFolders::caches() const
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString HostStandardFolders::temporary() const
{
    // A per-user folder rather than the shared /tmp.
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tmp");
}

QString HostStandardFolders::downloads() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QStringList HostPhotoLibrary::libraryFolders() const
{
    return QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
}

void HostCrashReporter::start(const QString &address)
{
    m_started = true;
    if (!CrashReporter::instance().isStarted()) {
        CrashReporter::instance().init(address);
    }
}

void HostCrashReporter::captureError(const QString &text)
{
    CrashReporter::instance().captureError(text);
}

QString HostPreferences::storePath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString HostDatabase::databaseFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool HostUrlLauncher::launch(const QUrl &url)
{
    static const QStringList allowed{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                     QStringLiteral("tel")};
    if (!url.isValid() || !allowed.contains(url.scheme().toLower())) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

HostWakeLock::~HostWakeLock()
{
    disable();
}

void HostWakeLock::enable()
{
    if (m_cookie) {
        return;
    }
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
    if (!saver.isValid()) {
        qCInfo(lcApp) << "wake lock: no screen saver service on the session bus";
        return;
    }
    const QDBusReply<uint> reply = saver.call(QStringLiteral("Inhibit"), QCoreApplication::applicationName(),
                                              QStringLiteral("Playing video"));
    if (reply.isValid()) {
        m_cookie = reply.value();
    }
}

void HostWakeLock::disable()
{
    if (!m_cookie) {
        return;
    }
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
    if (saver.isValid()) {
        saver.call(QStringLiteral("UnInhibit"), *m_cookie);
    }
    m_cookie.reset();
}
