/*
 * Opens the push-settings page with two independent jobs, loading the list and checking the
 * system's notification permission; neither waits for the other.
 */
#include "feature/me/push_setting_page_state.h"

#include "common/permission/permission_manager.h"
#include "common/widgets/qz_dialogue/qz_dialogue.h"

PushSettingPageState::PushSettingPageState(QObject *parent)
    : QObject(parent)
    , _viewModel(new PushSettingViewModel(this))
{
}

void PushSettingPageState::start(QObject *context)
{
    _viewModel->load();
    checkNotification(context);
}

QCoro::Task<bool> PushSettingPageState::checkNotification(QPointer<QObject> context)
{
    // The page or this object may be destroyed while the permission is being queried, so both are
    // held weakly and tested after the wait.
    QPointer<PushSettingPageState> self(this);
    const bool granted = co_await qzNotificationIsGranted();
    // False therefore means "no dialogue", be it because the permission is granted or because
    // there is nothing left to show it on.
    if (granted || !self || !context) {
        co_return false;
    }
    // Both actions have this object as parent, which deletes them with itself at the latest.
    auto *open = new DialogueAction(
        QStringLiteral("去打开"), [] { qzOpenSetting(); }, this);
    auto *cancel = new DialogueAction(QStringLiteral("取消"), {}, this);
    QZDialogueOptions options;
    options.cancel = cancel;
    options.contentText = QString::fromUtf8(kNotificationText);
    QZDialogue::qzShowDialogue(open, context, options);
    co_return true;
}
