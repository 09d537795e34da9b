/*
 * Fills in a standard dialogue that sends the user to the system settings, with wording chosen by
 * the permission kind.
 */
#include "common/widgets/qz_dialogue/permission_dialogue.h"

#include "common/widgets/qz_dialogue/dialogue_action.h"
#include "common/widgets/qz_dialogue/qz_dialogue.h"

QZRouteResult *qzShowPermissionDialogue(
    QObject *context, QObject *owner, PermissionKind kind, const QString &cancelText)
{
    auto *open = new DialogueAction(
        QStringLiteral("去设置"), [] { qzOpenSetting(); }, owner);
    QZDialogueOptions options;
    // The empty function leaves this action with nothing to run, so tapping it just closes the
    // dialogue.
    options.cancel = new DialogueAction(cancelText, {}, owner);
    options.contentText = kind == PermissionKind::camera ? QStringLiteral("请设置“允许Lumozol App访问相机”")
                                                         : QStringLiteral("请设置“允许Lumozol App访问照片”");
    return QZDialogue::qzShowDialogue(open, context, options);
}
