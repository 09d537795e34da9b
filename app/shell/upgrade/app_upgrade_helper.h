#pragma once

#include "common/config/app_version.h"
#include "model/config/app_upgrade_info_bean.h"
#include "shell/upgrade/upgrade_types.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

// The version check: once at start-up (the system check, which announces an optional release at
// most three times per version, with three days between declined announcements) and from the
// About page (the user check, which always answers).
class AppUpgradeHelper
{
public:
    // This client's release identity, as the check reports it.
    static constexpr auto kVersionName = AppVersion::name;
    static constexpr auto kBuildNumber = AppVersion::buildNumber;

    // With noUpgrade: the reply's "desc" (absent when none). With the others: the release.
    using UpgradeCallback
        = std::function<void(UpgradeType type, std::optional<QString> desc, std::optional<AppUpgradeInfoBean> data)>;

    static void checkUpgradeBySys();
    // Ignored while a user check runs.
    static void checkUpgradeByUser();
    static bool updating;

    // Sends the check and returns; the reply is handled when it arrives.
    static QCoro::Task<void> _check2Upgrade(UpgradeCallback callback, bool isUpgradeByUser = false);
    // The check as a whole: ends once its reply was handled (or the request failed).
    static QCoro::Task<void> _runCheck(UpgradeCallback callback, bool isUpgradeByUser);

    // May the system check announce this optional release?
    static bool _isPopUpByAppSys(const AppUpgradeInfoBean &data);
    static void updateLocalSurplusPopCount();
    static void _updateLocalLastPopTimeStamp();
    static std::optional<qint64> _getLocalSurplusPopCount();
    static std::optional<qint64> _getLocalLastPopTimestamp();

    // Accepting an upgrade: on the desktop the download address opens in the browser.
    static void upgrade(const QString &url);

    static QString surplusPopCountKey();
    static QString lastPopTimestampKey();

    // What each check does with its outcome.
    static void _onSysResult(UpgradeType type, std::optional<QString> desc, std::optional<AppUpgradeInfoBean> data);
    static void _onUserResult(UpgradeType type, std::optional<QString> desc, std::optional<AppUpgradeInfoBean> data);

private:
    static QCoro::Task<void> _userCheck();
};
