#include "common/permission/permission_manager.h"

#include "common/platform/host_platform.h"
#include "common/platform/platform_services.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
std::function<bool(const QString &)> g_launcher;

PermissionService *service()
{
    return PlatformServices::get<PermissionService>(kPermissionServiceKey);
}

bool usable(PermissionStatus status)
{
    return status != PermissionStatus::denied && status != PermissionStatus::permanentlyDenied;
}

// Phones answer from the current state without asking; elsewhere the system may ask the user.
QCoro::Task<bool> askFor(PermissionKind androidKind, PermissionKind otherKind)
{
    PermissionService *s = service();
    if (!s) {
        co_return true;
    }
    if (HostPlatform::isAndroid()) {
        PermissionStatus state = co_await s->status(androidKind);
        co_return state == PermissionStatus::granted;
    }
    PermissionStatus state = co_await s->request(otherKind);
    co_return usable(state);
}
} // namespace

QStringList PermissionDesktop::settingsPrograms()
{
    return { QStringLiteral("gnome-control-center"), QStringLiteral("systemsettings"),
        QStringLiteral("xfce4-settings-manager"), QStringLiteral("cinnamon-settings"),
        QStringLiteral("mate-control-center"), QStringLiteral("lxqt-config") };
}

void PermissionDesktop::setLauncherForTest(std::function<bool(const QString &)> launcher)
{
    g_launcher = std::move(launcher);
}

QCoro::Task<bool> qzIsGrantedPhotos()
{
    bool granted = co_await askFor(PermissionKind::storage, PermissionKind::photos);
    co_return granted;
}

QCoro::Task<bool> qzIsGrantedCamera()
{
    bool granted = co_await askFor(PermissionKind::camera, PermissionKind::camera);
    co_return granted;
}

QCoro::Task<bool> qzNotificationIsGranted()
{
    PermissionService *s = service();
    if (!s) {
        co_return true;
    }
    PermissionStatus state = co_await s->status(PermissionKind::notification);
    co_return state == PermissionStatus::granted;
}

QCoro::Task<bool> qzOpenSetting()
{
    if (PermissionService *s = service()) {
        bool opened = co_await s->openAppSettings();
        co_return opened;
    }
    for (const QString &name : PermissionDesktop::settingsPrograms()) {
        const QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty()) {
            continue;
        }
        const bool started = g_launcher ? g_launcher(program) : QProcess::startDetached(program, QStringList());
        co_return started;
    }
    co_return false;
}
