#pragma once

#include "shell/upgrade/upgrade_types.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

// Where the version check meets the views: it asks for the upgrade dialogue and for toasts, and the
// dialogue hands the user's answer back through `answer`.
class AppUpgradeNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static AppUpgradeNotifier &instance();
    static AppUpgradeNotifier *create(QQmlEngine *, QJSEngine *);

    // Opens the dialogue; `onAnswer` receives the user's choice. A newer request replaces an older one.
    void showDialogue(const QString &versionName, const QString &notes, bool compulsory,
        std::function<void(UpdateDialogBtnType)> onAnswer);
    void showToast(const QString &text);

    // The dialogue's answer, an UpdateDialogBtnType value. A compulsory dialogue stays open after
    // "立即更新", so its callback stays armed; every other answer closes the dialogue.
    Q_INVOKABLE void answer(int btnType);

Q_SIGNALS:
    void dialogueRequested(const QString &versionName, const QString &notes, bool compulsory);
    void toastRequested(const QString &text);

private:
    AppUpgradeNotifier() = default;
    std::function<void(UpdateDialogBtnType)> m_onAnswer;
};
