#pragma once

#include "common/permission/permission_manager.h"

#include <QString>

class QObject;
class QZRouteResult;

// The dialogue shown when the client may not use the camera (`PermissionKind::camera`) or the
// photo library (any other kind): no title, the text "请设置“允许Lumozol App访问相机”" (or "照片"),
// "去设置" opening the system settings and a cancel button named `cancelText`. The buttons belong
// to `owner` and go with it; the dialogue opens over `context`.
QZRouteResult *qzShowPermissionDialogue(
    QObject *context, QObject *owner, PermissionKind kind, const QString &cancelText = QStringLiteral("取消"));
