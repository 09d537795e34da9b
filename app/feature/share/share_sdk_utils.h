#pragma once

#include "common/track/track_enums.h"
#include "feature/share/share_sdk.h"
#include "model/share/share_bean.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

// Told once per sheet: the tapped item's sub-channel id and the result (true done, false failed,
// absent cancelled or closed without a choice).
using ShareResultCallback = std::function<void(const QString &subChannelId, std::optional<bool> result)>;

// What a caller shares: a content item, a topic or a web page.
struct ShareSetupArgs {
    QString title;
    QString content;
    QString desc; // the second description, used for the Weibo text
    QString url;
    std::optional<QString> thumbUrl;
    TrackPage page = TrackPage::other;
    TrackParShareType shareType = TrackParShareType::other;
    bool showReport = false;
    std::optional<QString> activityId;
    ShareResultCallback callback;
    std::optional<qint64> feedId;
    // Absent: no "收藏" item.
    std::optional<bool> isCollection;
    std::optional<qint64> topicId;
};

// How a request ended: `reported` is false for the actions that close the sheet themselves and
// tell nobody (report, favourite without a login).
struct ShareOutcome {
    bool reported = true;
    std::optional<bool> result;
};

enum class WxLoginStatus { success, fail, cancel, unknown };

struct WxLoginData {
    WxLoginStatus status = WxLoginStatus::unknown;
    QString message;
    QString openid;
    QString token;
    QString refreshToken;
};

// The one entry point for sharing: opens the share sheet, turns a tapped item into a request and
// carries it out, locally (copy link, report, favourite, save picture) or through the phone SDK.
namespace ShareSdkUtils {

// Registers the share platforms; nothing on the desktop builds or without an SDK.
QCoro::Task<void> initSdk(bool isProduct);
// The values `initSdk` registers, from the settings of the product or the test set.
ShareSdk::Registration registrationValues(bool isProduct);

// True where the sheet offers only the local actions: macOS, Windows and any build without an SDK.
bool isDesktopRoad();
// The sheet's items for a caller.
QList<SharePlatform> sharePlatformsFor(bool showReport, bool hasCollection);

// Opens the share sheet over `context`'s window and returns at once.
void shareSetup(QPointer<QObject> context, ShareSetupArgs args);

// The request for a tapped item.
ShareBean buildShareBean(const ShareSetupArgs &args, SharePlatform tapped);
// The text of a Weibo post.
QString weiboText(const ShareSetupArgs &args);
// The app icon on the image CDN: the thumbnail of shares that give none.
QString defaultThumbnail();

// Carries out one request. `closeSheet` closes the sheet with a result (report, favourite without
// a login).
QCoro::Task<ShareOutcome> toShare(QPointer<QObject> context, ShareBean bean, std::function<void()> closeSheet);

// Adds "sf_my", "cid" and, for a logged-in user, "uid" to a link of the service's web domain.
void addSubChannelId(ShareBean &bean);

// The SDK content of a request, or none.
std::optional<ShareSdk::Params> getShareParams(const ShareBean &bean);
std::optional<ShareSdk::Platform> getSharePlatform(SharePlatform platform);

QCoro::Task<WxLoginData> getWeChatLoginInfo();
QCoro::Task<bool> isClientInstalled(ShareSdk::Platform platform);
QCoro::Task<bool> isWeChatInstalled();
void reportClick(bool success, const QString &clickType, std::optional<QString> content = std::nullopt);

// Tests: forget the installed-client answer.
void resetForTest();

} // namespace ShareSdkUtils
