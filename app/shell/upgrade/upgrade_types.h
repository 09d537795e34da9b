#pragma once

#include <QString>

// What a version check found, as handed to its caller.
enum class UpgradeType { noUpgrade, forceUpgrade, normalUpgrade };

// The user's answer in the upgrade dialogue.
enum class UpdateDialogBtnType {
    normalUpdate, // "立即更新" in an optional dialogue
    forceUpdate, // "立即更新" in a compulsory dialogue
    doNotUpdate, // the optional dialogue was declined
};

inline QString toText(UpgradeType value)
{
    switch (value) {
    case UpgradeType::noUpgrade:
        return QStringLiteral("UpgradeType.noUpgrade");
    case UpgradeType::forceUpgrade:
        return QStringLiteral("UpgradeType.forceUpgrade");
    case UpgradeType::normalUpgrade:
        return QStringLiteral("UpgradeType.normalUpgrade");
    }
    return {};
}

inline QString toText(UpdateDialogBtnType value)
{
    switch (value) {
    case UpdateDialogBtnType::normalUpdate:
        return QStringLiteral("UpdateDialogBtnType.normalUpdate");
    case UpdateDialogBtnType::forceUpdate:
        return QStringLiteral("UpdateDialogBtnType.forceUpdate");
    case UpdateDialogBtnType::doNotUpdate:
        return QStringLiteral("UpdateDialogBtnType.doNotUpdate");
    }
    return {};
}
