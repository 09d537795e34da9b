#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <qcorotask.h>

// The states a platform permission service reports.
enum class PermissionStatus { denied, granted, restricted, limited, permanentlyDenied };
enum class PermissionKind { storage, photos, camera, notification };

// A platform's permission service, registered with PlatformServices under kPermissionServiceKey
// by hosts that have one (phone builds). The desktop host registers none.
class PermissionService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<PermissionStatus> status(PermissionKind kind) = 0;
    virtual QCoro::Task<PermissionStatus> request(PermissionKind kind) = 0;
    virtual QCoro::Task<bool> openAppSettings() = 0;
};

inline constexpr auto kPermissionServiceKey = "permission";

// May the client use the photo library / the camera; are notifications allowed. Without a
// permission service (the desktop) the system asks nothing of the client: photos and camera
// are reached through the user's own files and devices, and notifications are always allowed.
QCoro::Task<bool> qzIsGrantedPhotos();
QCoro::Task<bool> qzIsGrantedCamera();
QCoro::Task<bool> qzNotificationIsGranted();
// Opens the client's page in the system settings, or on the desktop the desktop's settings
// program where one is installed; false when nothing was opened.
QCoro::Task<bool> qzOpenSetting();

namespace PermissionDesktop {
// The desktop settings programs tried in order; the first one found on PATH is started.
QStringList settingsPrograms();
// Tests replace the starter (program path → started?).
void setLauncherForTest(std::function<bool(const QString &program)> launcher);
} // namespace PermissionDesktop
