/*
 * Asks the back end for a newer release and decides whether and how the user hears of it. Both
 * checks run through _runCheck, which sorts the reply into an UpgradeType and hands it to
 * _onSysResult or _onUserResult. Those ask AppUpgradeNotifier for a toast or a dialogue, and an
 * accepting answer leads to upgrade(). The system check is limited by a count and a decline time
 * kept in SpUtils, while the user check ignores both and is limited only by the updating flag.
 */
#include "shell/upgrade/app_upgrade_helper.h"

#include "common/base/new_base_repository.h"
#include "common/channel/qz_method_channel_util.h"
#include "common/net/base_request_params.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/platform/host_platform.h"
#include "common/platform/platform_services.h"
#include "common/utils/log.h"
#include "common/utils/sp_utils.h"
#include "common/utils/time_util.h"
#include "shell/upgrade/app_upgrade_api.h"
#include "shell/upgrade/app_upgrade_notifier.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>
#include <nlohmann/json.hpp>

// Set when a user check is accepted and cleared when its outcome arrives or the request ends
// without one. The system check neither reads nor sets it.
bool AppUpgradeHelper::updating = false;

namespace {
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
constexpr qint64 kDaysBetweenAnnouncements = 3;
} // namespace

// The key carries the version of the running client, not of the offered release. Two newer
// releases offered to the same client therefore share one count, and an updated client starts
// afresh.
QString AppUpgradeHelper::surplusPopCountKey()
{
    return QStringLiteral("surplus_pop_count") + QLatin1String(kVersionName);
}

QString AppUpgradeHelper::lastPopTimestampKey()
{
    return QStringLiteral("last_pop_timestamp") + QLatin1String(kVersionName);
}

// QCoro tasks start at once and go on after the task object is dropped, so nothing has to be kept
// here.
void AppUpgradeHelper::checkUpgradeBySys()
{
    _check2Upgrade(&AppUpgradeHelper::_onSysResult, false);
}

void AppUpgradeHelper::checkUpgradeByUser()
{
    if (updating) {
        return;
    }
    // Set before the coroutine starts, because _userCheck runs immediately up to its first
    // suspension and may even finish within this call.
    updating = true;
    _userCheck(); // runs on by itself
}

QCoro::Task<void> AppUpgradeHelper::_userCheck()
{
    UpgradeCallback callback = &AppUpgradeHelper::_onUserResult;
    co_await _runCheck(callback, true);
    // Also when no callback came (failed request, error status, no data): the button works again.
    updating = false;
}

QCoro::Task<void> AppUpgradeHelper::_check2Upgrade(UpgradeCallback callback, bool isUpgradeByUser)
{
    _runCheck(std::move(callback), isUpgradeByUser); // the reply is handled when it arrives
    co_return;
}

// The callback runs at most once, and not at all when the request fails, the reply has no usable
// data or the system check may not announce the release. Exceptions, the callback's own included,
// end as a log line, so _userCheck gets to clear its flag.
QCoro::Task<void> AppUpgradeHelper::_runCheck(UpgradeCallback callback, bool isUpgradeByUser)
{
    QString failure;
    try {
        nlohmann::ordered_json urlMap = nlohmann::ordered_json::object();
        // Everything that is not Android reports 1, the desktop included.
        urlMap["sysType"] = HostPlatform::isAndroid() ? 0 : 1;
        urlMap["versionCode"] = kBuildNumber;
        urlMap["versionNum"] = kVersionName;
        const nlohmann::ordered_json query = baseRequestParamsSign(&urlMap);
        AppUpgradeApi api = NetManager::client<AppUpgradeApi>();
        BaseResponse<AppUpgradeInfoBean> response = co_await api.tryUpgradeApp(query);
        // Tested before the data: a reply without data would otherwise leave below without a
        // callback, and the user check would show no toast.
        if (response.status == 1001) {
            callback(UpgradeType::noUpgrade, response.desc, std::nullopt);
            co_return;
        }
        if (!response.data) {
            co_return;
        }
        if (!response.isSuccess()) {
            qCDebug(lcApp).noquote() << NetException::response(std::nullopt).toString();
            co_return;
        }
        const AppUpgradeInfoBean &data = *response.data;
        qCDebug(lcApp).noquote() << "upgrade:" + data.toString();
        // A user check reports any release as normalUpgrade, whatever its force or pop-up
        // settings. For the system check the force setting comes first, so the pop-up limits
        // cannot hold back a compulsory release.
        if (isUpgradeByUser) {
            callback(UpgradeType::normalUpgrade, std::nullopt, data);
        } else if (data.isForceUpdate == 1) {
            callback(UpgradeType::forceUpgrade, std::nullopt, data);
        } else if (_isPopUpByAppSys(data)) {
            callback(UpgradeType::normalUpgrade, std::nullopt, data);
        }
        co_return;
    } catch (...) {
        // The exception is described while its handler is still active, since
        // std::current_exception() is null outside it.
        failure = describeFailure(std::current_exception());
    }
    qCDebug(lcApp).noquote() << failure;
}

// Silent when there is nothing newer, as nobody asked. A compulsory dialogue does not use up the
// announcement count.
void AppUpgradeHelper::_onSysResult(UpgradeType type, std::optional<QString>, std::optional<AppUpgradeInfoBean> data)
{
    if (type == UpgradeType::noUpgrade || !data) {
        return;
    }
    const QString url = data->url.value_or(QString());
    if (type == UpgradeType::forceUpgrade) {
        AppUpgradeNotifier::instance().showDialogue(
            data->versionNameText(), data->commentText(), true, [url](UpdateDialogBtnType answer) {
                if (answer == UpdateDialogBtnType::forceUpdate) {
                    QZMethodChannelUtil::back2Desktop();
                    upgrade(url);
                }
            });
        return;
    }
    AppUpgradeNotifier::instance().showDialogue(
        data->versionNameText(), data->commentText(), false, [url](UpdateDialogBtnType answer) {
            if (answer == UpdateDialogBtnType::normalUpdate) {
                upgrade(url);
            } else if (answer == UpdateDialogBtnType::doNotUpdate) {
                // Only a decline starts the waiting time; accepting leaves the stored time alone.
                _updateLocalLastPopTimeStamp();
            }
        });
    // Counted when the dialogue is requested, not when it is answered, so an ignored announcement
    // is used up as well.
    updateLocalSurplusPopCount();
}

void AppUpgradeHelper::_onUserResult(
    UpgradeType type, std::optional<QString> desc, std::optional<AppUpgradeInfoBean> data)
{
    updating = false;
    if (type == UpgradeType::noUpgrade) {
        // Toast text for "no newer release": the back end's own words when it sent any.
        AppUpgradeNotifier::instance().showToast(desc && !desc->isEmpty() ? *desc : QStringLiteral("暂无更新"));
        return;
    }
    if (type == UpgradeType::normalUpgrade && data) {
        const QString url = data->url.value_or(QString());
        AppUpgradeNotifier::instance().showDialogue(
            data->versionNameText(), data->commentText(), false, [url](UpdateDialogBtnType answer) {
                if (answer == UpdateDialogBtnType::normalUpdate) {
                    upgrade(url);
                }
            });
    }
}

// Lets an optional release through when the back end allows pop-ups, the count is not used up and
// the last decline is old enough. The stored count runs from absent to 3, 2 and 1, giving three
// announcements: the first with no count, then at 3 and at 2. At 1 it stays silent.
bool AppUpgradeHelper::_isPopUpByAppSys(const AppUpgradeInfoBean &data)
{
    if (data.isPopUp == 0) {
        return false;
    }
    const std::optional<qint64> count = _getLocalSurplusPopCount();
    const std::optional<qint64> lastPop = _getLocalLastPopTimestamp();
    qCDebug(lcApp).noquote() << "lastPopTimeStamp:" + (lastPop ? QString::number(*lastPop) : QStringLiteral("null"))
            + "  surplusPopCount:" + (count ? QString::number(*count) : QStringLiteral("null"));
    if (!count) {
        return true;
    }
    if (*count <= 1) {
        return false;
    }
    // Announced before but never declined on record, so there is no waiting time to observe.
    if (!lastPop) {
        return true;
    }
    // The days since the decline are measured on the device's own clock (the decline time itself
    // was stored server-corrected); whole days, truncated.
    const qint64 days = (TimeUtil::localTimeStamp() - *lastPop) / kDayMs;
    // A decline 71 hours ago gives 2 whole days and stays silent; at 72 hours it is 3 and the
    // release is announced.
    return days >= kDaysBetweenAnnouncements;
}

// Called after an announcement. The first one stores 3, the next two lower it to 2 and 1, and 1 is
// kept as the mark for used up, because an absent count would mean a fresh start.
void AppUpgradeHelper::updateLocalSurplusPopCount()
{
    const std::optional<qint64> count = _getLocalSurplusPopCount();
    if (!count) {
        SpUtils::setInt(surplusPopCountKey(), 3);
    } else if (*count > 1) {
        SpUtils::setInt(surplusPopCountKey(), *count - 1);
    }
}

void AppUpgradeHelper::_updateLocalLastPopTimeStamp()
{
    if (SpUtils::isOpen()) {
        SpUtils::setInt(lastPopTimestampKey(), TimeUtil::currentTimeStamp());
    }
}

std::optional<qint64> AppUpgradeHelper::_getLocalSurplusPopCount()
{
    return SpUtils::getInt(surplusPopCountKey());
}

std::optional<qint64> AppUpgradeHelper::_getLocalLastPopTimestamp()
{
    return SpUtils::getInt(lastPopTimestampKey());
}

// Takes the address as the back end sent it, possibly empty. A refused address is only logged; a
// failed launch is also told to the user.
void AppUpgradeHelper::upgrade(const QString &url)
{
    if (url.isEmpty()) {
        qCDebug(lcApp).noquote() << "版本更新校验失败 url：" + url;
        return;
    }
    if (HostPlatform::isIOS()) {
        QZMethodChannelUtil::systemOpenUrl(url);
        return;
    }
    if (HostPlatform::isAndroid()) {
        // The package download and install run through the download manager and the package
        // channel, which this desktop build does not carry.
        qCInfo(lcApp).noquote() << "package upgrade is not available in this build";
        return;
    }
    // The desktop has no package to install: the download page opens in the browser, and only a
    // web address is handed over.
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    // An address without a scheme, such as "download/app", is refused too, because its scheme is
    // empty. Upper-case schemes pass.
    if (!address.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        qCDebug(lcApp).noquote() << "版本更新校验失败 url：" + url;
        return;
    }
    auto *launcher = PlatformServices::get<UrlLauncherService>(PlatformServiceKey::urlLauncher);
    // A missing launcher service is treated like a failed launch, so both reach the clipboard
    // fallback.
    if (!launcher || !launcher->launch(address)) {
        qCInfo(lcApp).noquote() << "could not open the download address";
        // Without a browser the user still needs the address to go on (a compulsory release keeps
        // its dialogue open): it goes to the clipboard and the toast names it.
        auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        // The clipboard needs a QGuiApplication. Under a plain QCoreApplication the cast gives
        // null and the toast asks the user to go there by hand.
        if (QClipboard *clipboard = gui ? QGuiApplication::clipboard() : nullptr) {
            clipboard->setText(url);
            AppUpgradeNotifier::instance().showToast(QStringLiteral("无法打开浏览器，下载地址已复制：") + url);
        } else {
            AppUpgradeNotifier::instance().showToast(QStringLiteral("无法打开浏览器，请手动前往下载：") + url);
        }
    }
}
