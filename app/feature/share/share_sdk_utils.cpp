/*
 * Prepares and carries out shares, and wraps the SDK's WeChat login and installed-client query.
 * `shareSetup` chooses the platforms and opens the sheet; `buildShareBean` turns the page's
 * arguments and the tapped platform into a bean. `toShare` first tags the bean's link, then hands
 * SDK parameters to the installed `ShareSdk`, or works locally when the SDK, the platform's
 * counterpart or the parameters are lacking. Login and the client query have no local substitute
 * and throw without an SDK.
 */
#include "feature/share/share_sdk_utils.h"

#include "common/config/build_settings.h"
#include "common/config/web_domain.h"
#include "common/device/push_client_id.h"
#include "common/event_bus/collection_event.h"
#include "common/event_bus/event_bus_util.h"
#include "common/platform/host_platform.h"
#include "common/session/user_model.h"
#include "common/track/track_manager.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/widgets/navigation/navigation.h"
#include "feature/account/collection_api.h"
#include "feature/share/share_hooks.h"
#include "feature/share/share_platform_info.h"
#include "feature/share/share_sheet.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <stdexcept>

namespace ShareSdkUtils {

namespace {

// The installed-client answer, kept for the life of the process. Empty means not yet known, which
// differs from false; a query that throws leaves it as it was.
std::optional<bool> wxInstalled;

// Reads one trimmed value of a set: `product` with `wechat_app_id` looks up
// "share/product_wechat_app_id".
QString setting(const QString &set, const char *name)
{
    return BuildSettings::string(QStringLiteral("share/") + set + QLatin1Char('_') + QLatin1String(name)).trimmed();
}

const QString kShareFrom = QStringLiteral("（分享自Lumozol App）");

} // namespace

ShareSdk::Registration registrationValues(bool isProduct)
{
    const QString set = isProduct ? QStringLiteral("product") : QStringLiteral("test");
    ShareSdk::Registration r;
    r.weChatAppId = setting(set, "wechat_app_id");
    r.weChatAppSecret = setting(set, "wechat_app_secret");
    r.weChatUniversalLink = setting(set, "wechat_universal_link");
    r.weiboAppKey = setting(set, "weibo_app_key");
    r.weiboAppSecret = setting(set, "weibo_app_secret");
    const QString weiboHost = BuildSettings::string(QStringLiteral("share/weibo_open_host")).trimmed();
    // Needs both the host and the key, so the redirect URL is either complete or empty. Host H and
    // key K give H/apps/K/privilege/oauth; the host is used as set, so it should not end in a
    // slash.
    if (!weiboHost.isEmpty() && !r.weiboAppKey.isEmpty()) {
        r.weiboRedirectUrl = weiboHost + QStringLiteral("/apps/") + r.weiboAppKey + QStringLiteral("/privilege/oauth");
    }
    r.qqAppId = setting(set, "qq_app_id");
    r.qqAppKey = setting(set, "qq_app_key");
    return r;
}

QCoro::Task<void> initSdk(bool isProduct)
{
    // macOS and Windows return before the SDK is looked up, even when one is installed.
    if (HostPlatform::isMacOS() || HostPlatform::isWindows()) {
        co_return;
    }
    ShareSdk *sdk = ShareSdk::instance();
    if (!sdk) {
        qCInfo(lcApp) << "share platforms: no share SDK in this build";
        co_return;
    }
    // Consent is reported before any platform is registered. A failure here is only logged, so it
    // does not keep the registration below from running.
    try {
        const bool ok = co_await sdk->uploadPrivacyPermissionStatus(1);
        qCInfo(lcApp).noquote() << "PrivacyPermissionStatus: " << ok;
    } catch (...) {
        qCCritical(lcApp) << "share platforms: the privacy consent failed";
    }
    // Android stops after the consent; the values from the settings are not registered from here
    // on that system.
    if (HostPlatform::isAndroid()) {
        co_return;
    }
    sdk->registerPlatforms(registrationValues(isProduct));
}

// Decides only which platforms are listed. `toShare` does not call it and tests for an SDK itself.
bool isDesktopRoad()
{
    return HostPlatform::isMacOS() || HostPlatform::isWindows() || !ShareSdk::instance();
}

// The order of the list is fixed: link platforms first, then report, then favourite. Without an
// SDK and with both flags set it is copyLink, complain, collection.
QList<SharePlatform> sharePlatformsFor(bool showReport, bool hasCollection)
{
    QList<SharePlatform> items;
    if (isDesktopRoad()) {
        items = { SharePlatform::copyLink };
    } else {
        items = { SharePlatform::weChat, SharePlatform::qq, SharePlatform::weChatTimeLine, SharePlatform::weiBo,
            SharePlatform::copyLink };
    }
    if (showReport) {
        items.append(SharePlatform::complain);
    }
    if (hasCollection) {
        items.append(SharePlatform::collection);
    }
    return items;
}

void shareSetup(QPointer<QObject> context, ShareSetupArgs args)
{
    // Computed in its own statement because the next one moves `args`, and the order in which call
    // arguments are evaluated is not fixed.
    const QList<SharePlatform> platforms = sharePlatformsFor(args.showReport, args.isCollection.has_value());
    ShareSheet::open(context, std::move(args), platforms);
}

QString defaultThumbnail()
{
    QString host = BuildSettings::string(QStringLiteral("share/image_cdn")).trimmed();
    // Removes all trailing slashes, since the path below brings its own: a host ending in "//"
    // still gives a single slash before "lumozol".
    while (host.endsWith(QLatin1Char('/'))) {
        host.chop(1);
    }
    return host + QStringLiteral("/lumozol/icon_appicon_40@3x.png");
}

// The rules are tried in order: a topic prefers its title, the stock title gives a fixed line, a
// specific description beats the title, and a stock description yields to it. The stock texts are
// compared whole, so changing one character where they are set selects another branch.
QString weiboText(const ShareSetupArgs &args)
{
    if (args.shareType == TrackParShareType::topic) {
        return (!args.title.isEmpty() ? args.title : args.desc) + kShareFrom;
    }
    if (args.title == QStringLiteral("这篇内容超适合Lumo")) {
        return QStringLiteral("更多你想看的都在Lumozol") + kShareFrom;
    }
    // An empty description passes this test too, as it equals neither stock line; the title then
    // takes its place.
    if (args.desc != QStringLiteral("更多你想看的都在Lumozol")
        && args.desc != QStringLiteral("来自Lumozol的内容分享")) {
        return (!args.desc.isEmpty() ? args.desc : args.title) + kShareFrom;
    }
    return (!args.title.isEmpty() ? args.title : args.desc) + kShareFrom;
}

ShareBean buildShareBean(const ShareSetupArgs &args, SharePlatform tapped)
{
    // Share types other than topic and feed keep an empty content and no track type, so the click
    // carries neither.
    QString content;
    std::optional<TrackParShareType> trackType;
    if (args.shareType == TrackParShareType::topic) {
        content = args.topicId ? QString::number(*args.topicId) : QString();
        trackType = TrackParShareType::topic;
    } else if (args.shareType == TrackParShareType::feed) {
        content = args.feedId ? QString::number(*args.feedId) : QString();
        trackType = TrackParShareType::feed;
    }
    ShareBean bean;
    bean.sharePlatform = tapped;
    bean.isJsCallNative = false;
    bean.shareTrackItem = makeShareTrackItem(args.page, content, trackType, shareChannel(tapped), args.activityId);
    const QString pic = args.thumbUrl && !args.thumbUrl->isEmpty() ? *args.thumbUrl : defaultThumbnail();
    switch (tapped) {
    case SharePlatform::weChat:
    case SharePlatform::qq:
        bean.shareTitle = args.title;
        bean.content = args.content;
        bean.pic = pic;
        bean.url = args.url;
        break;
    case SharePlatform::weChatTimeLine:
        // `getShareParams` sends the timeline a title but no text, so the content stands in when
        // the title is empty.
        bean.shareTitle = !args.title.isEmpty() ? args.title : args.content;
        bean.pic = pic;
        bean.url = args.url;
        break;
    case SharePlatform::weiBo:
        // The roles are swapped for Weibo: `getShareParams` posts `shareTitle` as the text and, on
        // Android, uses `content` as the title.
        bean.shareTitle = weiboText(args);
        bean.content = !args.title.isEmpty() ? args.title : args.content;
        bean.pic = pic;
        bean.url = args.url;
        break;
    case SharePlatform::copyLink:
        bean.url = args.url;
        break;
    case SharePlatform::complain:
        bean.feedId = args.feedId;
        break;
    case SharePlatform::buildImage:
        break;
    case SharePlatform::collection:
        // The current favourite state travels with the feed id because `toShare` chooses between
        // adding and removing by it.
        bean.feedId = args.feedId;
        bean.isCollection = args.isCollection;
        break;
    }
    return bean;
}

void addSubChannelId(ShareBean &bean)
{
    // Links to other hosts keep their exact form, so the client id and user id are added only to
    // the service's own links.
    if (bean.url.isEmpty() || !WebDomain::isServiceHost(QUrl(bean.url).host())) {
        return;
    }
    QString url = bean.url;
    // Prepares the link for another parameter: "p" becomes "p?", "p?a=1" becomes "p?a=1&", and a
    // link already ending in "?" or "&" stays as it is. The question mark must come first, because
    // the second test relies on it.
    if (!url.contains(QLatin1Char('?'))) {
        url += QLatin1Char('?');
    }
    if (!url.endsWith(QLatin1Char('?')) && !url.endsWith(QLatin1Char('&'))) {
        url += QLatin1Char('&');
    }
    const QString channel = bean.sharePlatform ? subChannelID(*bean.sharePlatform) : QString();
    // The client id is percent-encoded so that a reserved character in it cannot end the
    // parameter. Both parameters are appended on each call, so a bean should pass through here
    // once.
    url += QStringLiteral("sf_my=") + channel + QStringLiteral("&cid=")
        + QString::fromLatin1(QUrl::toPercentEncoding(PushClientId::value()));
    UserModel &user = UserModel::get();
    // The user id is added only with a token and when the link has no "uid=" yet. A token without
    // a loaded id gives an empty "uid=".
    if (user.isTokenNotEmpty() && !url.contains(QStringLiteral("uid="))) {
        const std::optional<UserBeanData> data = user.getUserData();
        url += QStringLiteral("&uid=") + (data && data->uid ? QString::number(*data->uid) : QString());
    }
    bean.url = url;
}

// An empty result means that the SDK has no counterpart, as for copyLink; `getShareParams` then
// returns nothing and `toShare` works locally.
std::optional<ShareSdk::Platform> getSharePlatform(SharePlatform platform)
{
    switch (platform) {
    case SharePlatform::weChat:
        return ShareSdk::Platform::weChatSession;
    case SharePlatform::weChatTimeLine:
        return ShareSdk::Platform::weChatTimeline;
    case SharePlatform::qq:
        return ShareSdk::Platform::qq;
    case SharePlatform::weiBo:
        return ShareSdk::Platform::sinaWeibo;
    default:
        return std::nullopt;
    }
}

namespace {

// Requires `sharePlatform` to be set, as it is dereferenced unchecked. `getShareParams` ensures
// this and lets through only the four SDK platforms, so the last branch below is Weibo.
std::optional<ShareSdk::Params> pictureParams(const ShareBean &bean)
{
    const QString path = bean.imagePath.value_or(QString());
    const SharePlatform platform = *bean.sharePlatform;
    ShareSdk::Params p;
    p.kind = ShareSdk::Params::Kind::image;
    // iOS gets the same path in all three picture fields whatever the platform; only Android
    // distinguishes between platforms.
    if (HostPlatform::isIOS()) {
        p.images = { path };
        p.imageUrl = path;
        p.imageFile = path;
        return p;
    }
    // On other systems there are no picture parameters, so `toShare` passes over even an installed
    // SDK.
    if (!HostPlatform::isAndroid()) {
        return std::nullopt;
    }
    if (platform == SharePlatform::weChat || platform == SharePlatform::weChatTimeLine) {
        p.imageFile = path;
    } else if (platform == SharePlatform::qq) {
        p.kind = ShareSdk::Params::Kind::qqImage;
        p.images = { path };
        p.imageUrl = path;
        p.imageFile = path;
    } else {
        p.kind = ShareSdk::Params::Kind::weiboImage;
        p.imageFile = path;
    }
    return p;
}

} // namespace

std::optional<ShareSdk::Params> getShareParams(const ShareBean &bean)
{
    if (!bean.sharePlatform || !getSharePlatform(*bean.sharePlatform)) {
        return std::nullopt;
    }
    const SharePlatform platform = *bean.sharePlatform;
    // A picture wins over a link: once a path is set, the bean's title, text and url are not used.
    if (!bean.imagePath.value_or(QString()).isEmpty()) {
        return pictureParams(bean);
    }
    if (bean.url.isEmpty()) {
        return std::nullopt;
    }
    const QString title = bean.shareTitle.value_or(QString());
    const QString content = bean.content.value_or(QString());
    const QString pic = bean.pic.value_or(QString());
    ShareSdk::Params p;
    p.url = bean.url;
    p.thumb = pic;
    switch (platform) {
    case SharePlatform::weChat:
        // Cuts to the first 500 UTF-16 units, so a title of 600 loses its last 100; shorter texts
        // are unchanged. QQ's title below is cut at 100.
        p.title = title.left(500);
        p.text = content.left(500);
        break;
    case SharePlatform::weChatTimeLine:
        p.title = title;
        break;
    case SharePlatform::qq:
        p.title = title.left(100);
        p.text = content.left(500);
        if (HostPlatform::isAndroid()) {
            p.images = { pic };
            p.imageUrl = pic;
            p.titleUrl = bean.url;
        }
        break;
    // Only Weibo can get here, since platforms without an SDK counterpart returned at the top.
    default: // Weibo
        if (HostPlatform::isAndroid()) {
            p.kind = ShareSdk::Params::Kind::weiboAuto;
            p.text = title;
            p.title = content;
            p.imageUrl = pic;
        } else {
            p.kind = ShareSdk::Params::Kind::weiboLinkCard;
            p.text = title;
            p.imageUrl = pic;
            p.cardSize = QSize(120, 120);
        }
        break;
    }
    return p;
}

QCoro::Task<ShareOutcome> toShare(QPointer<QObject> context, ShareBean bean, std::function<void()> closeSheet)
{
    // Must come before `getShareParams`, which copies the url into the parameters. The copied link
    // below gets the same tags; `bean` is this coroutine's own copy, so the caller's stays
    // untagged.
    addSubChannelId(bean);
    ShareOutcome outcome;
    ShareSdk *sdk = ShareSdk::instance();
    const std::optional<ShareSdk::Params> params = getShareParams(bean);
    const std::optional<ShareSdk::Platform> sdkPlatform
        = bean.sharePlatform ? getSharePlatform(*bean.sharePlatform) : std::nullopt;
    if (sdk && params && sdkPlatform) {
        // Declared outside the try block so that the handler can still log what the SDK wrote. It
        // lives in the coroutine frame and stays valid while the share is awaited.
        QString errorText;
        try {
            const ShareSdk::State state = co_await sdk->share(*sdkPlatform, *params, &errorText);
            qCInfo(lcApp) << "share state" << int(state) << errorText;
            if (state == ShareSdk::State::success) {
                outcome.result = true;
            } else if (state == ShareSdk::State::cancel) {
                outcome.result = std::nullopt;
            } else {
                outcome.result = false;
            }
        } catch (...) {
            qCCritical(lcApp) << "share failed" << errorText;
            outcome.result = false;
        }
        co_return outcome;
    }
    // Compared as an optional: an unset platform equals none of the values below and ends in the
    // last branch with a false result.
    const std::optional<SharePlatform> platform = bean.sharePlatform;
    if (platform == SharePlatform::copyLink) {
        if (bean.url.isEmpty()) {
            outcome.result = false;
        } else {
            QGuiApplication::clipboard()->setText(bean.url);
            outcome.result = true;
        }
    } else if (platform == SharePlatform::complain) {
        // The sheet is closed before the complaint page is opened. The callback may be empty,
        // hence the test.
        if (closeSheet) {
            closeSheet();
        }
        Navigation::instance().openComplaint(bean.feedId ? QString::number(*bean.feedId) : QString());
        outcome.reported = false;
    } else if (platform == SharePlatform::buildImage) {
        outcome.result = true;
    } else if (platform == SharePlatform::collection) {
        // Favourites need a signed-in user. Without a token no request is sent: the sheet closes,
        // the login sheet opens and the coroutine ends without setting a result.
        if (UserModel::get().isTokenEmpty()) {
            if (closeSheet) {
                closeSheet();
            }
            LoginSheetOptions options;
            options.isFromSubscribeBtn = false;
            options.eventPage = TrackPage::contentDetail;
            Navigation::instance().showLoginSheet(nullptr, options);
            outcome.reported = false;
            co_return outcome;
        }
        const qint64 feedId = bean.feedId.value_or(0);
        const bool wasCollection = bean.isCollection.value_or(false);
        bool done = false;
        if (wasCollection) {
            // The leading `::` names the global request functions, outside this namespace.
            done = co_await ::deleteCollection(feedId);
        } else {
            done = co_await ::addCollection(feedId);
        }
        // Fired only after the request succeeded, with the new state: removing a favourite sends
        // false, adding one sends true.
        if (done) {
            EventBusUtil::fire(CollectionEvent { feedId, !wasCollection });
        }
        outcome.result = done;
    } else {
        outcome.result = false;
    }
    Q_UNUSED(context)
    co_return outcome;
}

QCoro::Task<WxLoginData> getWeChatLoginInfo()
{
    WxLoginData data;
    data.message = QStringLiteral("share-sdk");
    ShareSdk *sdk = ShareSdk::instance();
    QVariantMap reply;
    try {
        // Thrown inside the try block so that a missing SDK is reported as a failed login, just
        // like an error from `authorize`.
        if (!sdk) {
            throw std::runtime_error("no share SDK in this build");
        }
        reply = co_await sdk->authorize(ShareSdk::Platform::weChatSession);
    } catch (const std::exception &e) {
        reportClick(false, QStringLiteral("1"),
            QStringLiteral("登录失败 原因：微信登录失败：错误描述=") + QString::fromUtf8(e.what()));
        // Passed on after the report, so callers must handle an exception as well as the failure
        // statuses returned below.
        throw;
    }
    // A reply without "state" reads as 0 and ends as unknown; 1 is success, 2 failure and 3
    // cancel.
    const int state = reply.value(QStringLiteral("state")).toInt();
    if (state == 1) {
        data.status = WxLoginStatus::success;
        data.message = QStringLiteral("登录成功");
        const QVariantMap user = reply.value(QStringLiteral("user")).toMap();
        // The account arrives in two shapes: JSON text under "dbInfo" on Android, nested maps on
        // iOS. The token's key differs too, "token" against "access_token". Missing keys give
        // empty strings while the status stays success.
        if (HostPlatform::isAndroid()) {
            const QJsonObject db
                = QJsonDocument::fromJson(user.value(QStringLiteral("dbInfo")).toString().toUtf8()).object();
            data.openid = db.value(QStringLiteral("openid")).toString();
            data.token = db.value(QStringLiteral("token")).toString();
            data.refreshToken = db.value(QStringLiteral("refresh_token")).toString();
        } else if (HostPlatform::isIOS()) {
            const QVariantMap raw
                = user.value(QStringLiteral("credential")).toMap().value(QStringLiteral("rawData")).toMap();
            data.openid = raw.value(QStringLiteral("openid")).toString();
            data.token = raw.value(QStringLiteral("access_token")).toString();
            data.refreshToken = raw.value(QStringLiteral("refresh_token")).toString();
        }
        co_return data;
    }
    QString statusText;
    if (state == 2) {
        data.status = WxLoginStatus::fail;
        data.message = QStringLiteral("登录失败");
        statusText = QStringLiteral("WxLoginStatus.fail");
    } else if (state == 3) {
        data.status = WxLoginStatus::cancel;
        data.message = QStringLiteral("登录取消");
        statusText = QStringLiteral("WxLoginStatus.cancel");
    } else {
        data.status = WxLoginStatus::unknown;
        data.message = QStringLiteral("未知错误");
        statusText = QStringLiteral("WxLoginStatus.unknown");
    }
    // Cancelled and unknown logins are reported as failed clicks too; a successful one returned
    // above without a report.
    reportClick(false, QStringLiteral("1"),
        QStringLiteral("登录失败 原因：微信登录失败：errorCode=") + statusText + QStringLiteral(";错误描述=")
            + data.message);
    co_return data;
}

QCoro::Task<bool> isClientInstalled(ShareSdk::Platform platform)
{
    ShareSdk *sdk = ShareSdk::instance();
    if (!sdk) {
        throw std::runtime_error("no share SDK in this build");
    }
    const QVariant answer = co_await sdk->isClientInstalled(platform);
    // Systems other than Android and iOS keep this default, whatever the SDK answered.
    bool installed = true;
    if (HostPlatform::isAndroid()) {
        // Only the exact text "uninstalled" counts as absent on Android, so a reply without
        // "state" means installed. On iOS an invalid answer converts to false.
        installed = answer.toMap().value(QStringLiteral("state")).toString() != QStringLiteral("uninstalled");
    } else if (HostPlatform::isIOS()) {
        installed = answer.toBool();
    }
    wxInstalled = installed;
    co_return installed;
}

QCoro::Task<bool> isWeChatInstalled()
{
    // Once an answer is known the SDK is not needed, so this path cannot throw for a missing one.
    if (wxInstalled) {
        co_return *wxInstalled;
    }
    const bool installed = co_await isClientInstalled(ShareSdk::Platform::weChatSession);
    co_return installed;
}

void reportClick(bool success, const QString &clickType, std::optional<QString> content)
{
    TrackManager::ClickArgs args;
    args.page = TrackPage::login;
    args.loginStatue = success ? TrackLoginStatus::success : TrackLoginStatus::failed;
    args.clickType = clickType;
    args.content = std::move(content);
    const std::optional<UserInfo> info = UserModel::get().getUserInfo();
    // `&&` binds tighter than `?:`, so "1" needs both loaded user info and a bound mobile; missing
    // info or an unset flag gives "0".
    args.referId = info && info->isBindMobile.value_or(false) ? QStringLiteral("1") : QStringLiteral("0");
    TrackManager::click(TrackClick::login, args);
}

// The stored answer outlives a single test, so it is cleared to make the next query reach the SDK
// again.
void resetForTest()
{
    wxInstalled.reset();
}

} // namespace ShareSdkUtils
