/*
 * Relays between the version check and the views. showDialogue stores one callback and emits a
 * signal, and answer() later hands the user's choice to that callback. Toasts are both signalled
 * and shown directly.
 */
#include "shell/upgrade/app_upgrade_notifier.h"

#include "common/widgets/qz_toast/qz_toast.h"

#include <QJSEngine>

AppUpgradeNotifier &AppUpgradeNotifier::instance()
{
    // Never destroyed: what it holds of Qt (objects, timers) must not go in the static destructors,
    // after the application object and Qt's own statics.
    static auto *notifier = new AppUpgradeNotifier;
    return *notifier;
}

AppUpgradeNotifier *AppUpgradeNotifier::create(QQmlEngine *, QJSEngine *)
{
    AppUpgradeNotifier *notifier = &instance();
    QJSEngine::setObjectOwnership(notifier, QJSEngine::CppOwnership);
    return notifier;
}

void AppUpgradeNotifier::showDialogue(const QString &versionName, const QString &notes, bool compulsory,
    std::function<void(UpdateDialogBtnType)> onAnswer)
{
    // Stored before the signal, since a directly connected handler may answer during the emit.
    m_onAnswer = std::move(onAnswer);
    Q_EMIT dialogueRequested(versionName, notes, compulsory);
}

void AppUpgradeNotifier::showToast(const QString &text)
{
    Q_EMIT toastRequested(text);
    QZToastUtils::showToast(nullptr, text);
}

void AppUpgradeNotifier::answer(int btnType)
{
    // Relies on normalUpdate being the first enum value and doNotUpdate the last: 0 to 2 pass, -1
    // or 3 is dropped.
    if (btnType < int(UpdateDialogBtnType::normalUpdate) || btnType > int(UpdateDialogBtnType::doNotUpdate)) {
        return;
    }
    const auto type = UpdateDialogBtnType(btnType);
    // Copied and disarmed before the call, so a callback that opens another dialogue keeps its new
    // callback.
    std::function<void(UpdateDialogBtnType)> onAnswer = m_onAnswer;
    if (type != UpdateDialogBtnType::forceUpdate) {
        m_onAnswer = nullptr;
    }
    if (onAnswer) {
        onAnswer(type);
    }
}
