/*
 * Carries out what a page asks for through the bridge: sharing, image previews, selection,
 * collecting an item and reading session and device facts. Each exec reads its parameters with
 * bridgeText, bridgeInteger or a reader of its own; a value of the wrong kind throws, and
 * QZJsBridge::handlerJsRequest catches that and drops the call. Work that must wait for the
 * network runs in the coroutines runCollection and runGetInfo, which outlive exec and therefore
 * take their arguments by value. Only sharing a link and getInfo use the call's reply; the others
 * act through navigation, toasts or the event bus.
 */
#include "feature/web/js_native_actions.h"

#include "common/config/app_version.h"
#include "common/config/web_domain.h"
#include "common/device/device_utils.h"
#include "common/device/push_client_id.h"
#include "common/event_bus/collection_event.h"
#include "common/event_bus/event_bus_util.h"
#include "common/network_state/network_utils.h"
#include "common/platform/host_platform.h"
#include "common/session/user_model.h"
#include "common/track/track_params.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/account/collection_api.h"
#include "feature/share/share_sdk_utils.h"
#include "feature/web/browser_widget_state.h"
#include "feature/web/share_js_event.h"
#include "feature/web/web_events.h"
#include "model/web/web_get_info.h"
#include "model/web/web_preview_imgs_params.h"

#include <QVariantMap>
#include <algorithm>
#include <stdexcept>

using nlohmann::ordered_json;

namespace {

std::runtime_error wrongKind(const char *key)
{
    return std::runtime_error(std::string("bridge parameter of the wrong kind: ") + key);
}

// The host is required as well as the scheme, so a relative address such as "/a.png" is refused
// along with "file:" and "data:" ones.
bool isWebAddress(const QString &text)
{
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QCoro::Task<void> runCollection(CollectionAction::Params params)
{
    QObject *context = GlobalScreenUtils::context();
    // Read without a check: the caller must have made sure that feedId is set.
    const qint64 feedId = *params.feedId;
    // The flag is the item's state before the request, so the action is its opposite. Feed 7 with
    // true is removed and announced as {7, false}; false or an absent flag adds it and announces
    // {7, true}. The event is fired only after the service confirmed, so listeners do not show a
    // change that failed.
    if (params.isCollection.value_or(false)) {
        const bool ok = co_await deleteCollection(feedId);
        QZToastUtils::showToast(context, ok ? QStringLiteral("移除收藏成功") : QStringLiteral("移除失败，请稍后重试"));
        if (ok) {
            EventBusUtil::fire(CollectionEvent { feedId, false });
        }
    } else {
        const bool ok = co_await addCollection(feedId);
        QZToastUtils::showToast(context, ok ? QStringLiteral("收藏成功") : QStringLiteral("收藏失败"));
        if (ok) {
            EventBusUtil::fire(CollectionEvent { feedId, true });
        }
    }
}

QCoro::Task<void> runGetInfo(JsCall call)
{
    // A page outside the service's host gets no answer at all, not even an error status. The
    // browser pointer is tested first because it turns null when the browser is destroyed.
    if (!call.browser || !GetInfoAction::isServicePage(call.browser->currentUrl())) {
        co_return;
    }
    QString networkEnv;
    const bool connected = co_await NetworkUtils::isConnected();
    if (!connected) {
        networkEnv = QStringLiteral("网络异常");
    } else {
        const bool mobile = co_await NetworkUtils::isMobileNet();
        networkEnv = mobile ? QStringLiteral("mobile") : QStringLiteral("wifi");
    }
    // The page may have moved on while the connection was read: the answer carries the login
    // token, so the page that receives it must still be one of the service's.
    if (!call.browser || !GetInfoAction::isServicePage(call.browser->currentUrl())) {
        qCInfo(lcApp) << "getInfo: page left the service's host; not answered";
        co_return;
    }
    call.reply(GetInfoAction::collect(networkEnv), 200);
}

} // namespace

// Accepts the forms in which a page may write a whole number: 3, 3.0 and " 3 " all give 3, while
// 3.5, "3.5", true and null throw. The key serves only for the error text.
qint64 bridgeInteger(const ordered_json &value, const char *key)
{
    if (value.is_number_integer()) {
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The round trip through an integer drops the fraction, so 3.5 comes back as 3.0 and does
        // not match.
        if (d == double(qint64(d))) {
            return qint64(d);
        }
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 v = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok) {
            return v;
        }
    }
    throw wrongKind(key);
}

std::optional<QString> bridgeText(const ordered_json &object, const char *key)
{
    // An absent key and an explicit null count the same. When the parameters are not an object at
    // all, find returns end, so each key then reads as absent.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        throw wrongKind(key);
    }
    return QString::fromStdString(it->get<std::string>());
}

void ShareNativeAction::exec(JsCall call)
{
    const ordered_json &params = call.params;
    // All parameters are read before the branch on the type, so one of the wrong kind drops the
    // call before an event is fired or a sheet opens.
    const std::optional<QString> type = bridgeText(params, "type");
    ShareSetupArgs args;
    if (const auto it = params.find("defaultChannel"); it != params.end() && !it->is_null()) {
        if (!it->is_object()) {
            throw wrongKind("defaultChannel");
        }
        args.title = bridgeText(*it, "title").value_or(QString());
        args.url = bridgeText(*it, "url").value_or(QString());
        args.thumbUrl = bridgeText(*it, "thumbUrl");
        // The description is also the short text of the platforms that take one.
        args.content = bridgeText(*it, "desc").value_or(QString());
        args.desc = args.content;
    }
    if (const auto it = params.find("reportParam"); it != params.end() && !it->is_null()) {
        if (!it->is_object()) {
            throw wrongKind("reportParam");
        }
        args.activityId = bridgeText(*it, "activityId");
    }
    // An absent type also differs from "link" and takes this branch. Here only the callback's name
    // is passed on, in the event; the call's own reply is not run, and the values collected in
    // args are not used.
    if (type != QStringLiteral("link")) {
        EventBusUtil::fire(
            ShareJsEvent { call.callbackName.isEmpty() ? std::nullopt : std::optional<QString>(call.callbackName) });
        return;
    }
    args.page = TrackPage::activityH5;
    args.shareType = TrackParShareType::other;
    args.showReport = false;
    // The sheet tells every ending once, a close without a choice included.
    args.callback = [reply = call.reply](const QString &channel, std::optional<bool> result) {
        reply(QZJsBridge::shareCallbackData(channel), QZJsBridge::shareStatus(result));
    };
    ShareSdkUtils::shareSetup(GlobalScreenUtils::context(), std::move(args));
}

void PreviewImgNativeAction::exec(JsCall call)
{
    const std::optional<QString> url = bridgeText(call.params, "url");
    // A missing address counts as a malformed call and throws; one that is present but not a web
    // address is logged and ignored.
    if (!url) {
        throw wrongKind("url");
    }
    // The preview shows and saves whatever it is given: a page may not point it at local files.
    if (!isWebAddress(*url)) {
        qCInfo(lcApp) << "previewImagePage: not a web address; ignored";
        return;
    }
    Navigation::instance().pushNamed(Navigation::routeName(Navigation::PreviewImgPage), *url);
}

void SelectAction::exec(JsCall)
{
    EventBusUtil::fire(SelectEvent {});
}

CollectionAction::Params CollectionAction::read(const ordered_json &params)
{
    Params out;
    if (const auto it = params.find("feed_id"); it != params.end() && !it->is_null()) {
        // An unreadable feed_id is treated as absent, and exec then does nothing. The two other
        // parameters are stricter: a wrong kind throws, and so does a missing collectionCount.
        try {
            out.feedId = bridgeInteger(*it, "feed_id");
        } catch (const std::exception &) {
            out.feedId = std::nullopt;
        }
    }
    if (const auto it = params.find("isCollection"); it != params.end() && !it->is_null()) {
        if (!it->is_boolean()) {
            throw wrongKind("isCollection");
        }
        out.isCollection = it->get<bool>();
    }
    const auto count = params.find("collectionCount");
    if (count == params.end() || count->is_null()) {
        throw wrongKind("collectionCount");
    }
    out.collectionCount = bridgeInteger(*count, "collectionCount");
    return out;
}

void CollectionAction::exec(JsCall call)
{
    // Comes before the parameters are read, so a signed-out user gets the login sheet even when
    // the call is malformed. The request is not repeated after the login.
    if (UserModel::get().isTokenEmpty()) {
        LoginSheetOptions options;
        options.eventPage = TrackPage::contentDetail;
        Navigation::instance().showLoginSheet(nullptr, options);
        return;
    }
    const Params params = read(call.params);
    if (!params.feedId) {
        return;
    }
    runCollection(params);
}

// Decides which pages may receive the login token, so the match is strict: https only and the
// whole host, with letter case ignored. A subdomain does not match. An empty configured domain
// refuses every page; without that test it would equal the empty host of a malformed address.
bool GetInfoAction::isServicePage(const QUrl &url)
{
    const QString domain = WebDomain::host();
    return url.isValid() && url.scheme().toLower() == QLatin1String("https") && !domain.isEmpty()
        && url.host().compare(domain, Qt::CaseInsensitive) == 0;
}

ordered_json GetInfoAction::collect(const QString &networkEnv)
{
    WebUserInfo user;
    const auto &session = UserModel::get();
    // Signed out, the user fields stay unset and the answer still goes out with the device facts.
    if (session.isTokenNotEmpty()) {
        const auto data = session.getUserData();
        user.userId = data && data->uid ? QString::number(*data->uid) : QString();
        user.token = session.getToken();
        if (const auto info = session.getUserInfo()) {
            user.nickname = info->nickname.value_or(QString());
            user.avatar = info->avatar.value_or(QString());
        }
    }
    WebDeviceInfo device;
    device.deviceId = PushClientId::value();
    device.networkEnv = networkEnv;
    device.os = QString::number(TrackParams::os());
    // On other platforms, or before the device facts have been read, the name stays unset and is
    // sent as null below.
    if (HostPlatform::isIOS() && DeviceUtils::_iosDeviceInfo) {
        device.device = DeviceUtils::_iosDeviceInfo->model;
    } else if (HostPlatform::isAndroid() && DeviceUtils::_andDeviceInfo) {
        device.device = DeviceUtils::_andDeviceInfo->device;
    }
    ordered_json out = ordered_json::object();
    out["sessionId"] = TrackParams::sessionId().toStdString();
    out["version"] = AppVersion::name;
    const auto channel = TrackParams::channelId();
    // An unknown channel is sent as an explicit null, so the key is present in each answer.
    out["channelId"] = channel ? ordered_json(channel->toStdString()) : ordered_json(nullptr);
    out["userInfo"] = user.toJson();
    ordered_json deviceJson = ordered_json::object();
    deviceJson["deviceId"] = device.deviceId->toStdString();
    deviceJson["networkEnv"] = device.networkEnv->toStdString();
    deviceJson["os"] = device.os->toStdString();
    deviceJson["device"] = device.device ? ordered_json(device.device->toStdString()) : ordered_json(nullptr);
    out["deviceInfo"] = deviceJson;
    return out;
}

void GetInfoAction::exec(JsCall call)
{
    // The call moves into the coroutine's frame, which keeps its reply and browser pointer alive
    // while the connection is read.
    runGetInfo(std::move(call));
}

QVariantList PreviewImgsNativeAction::images(const ordered_json &params, int *index)
{
    const WebPreviewImgsParams read = WebPreviewImgsParams::fromJsonMap(params);
    QVariantList out;
    // Without images the index is neither required nor written, so the caller's variable keeps its
    // value.
    if (!read.imgs || read.imgs->empty()) {
        return out;
    }
    if (!read.i) {
        throw wrongKind("i");
    }
    // The index counts in the page's list; entries left out before it move it down.
    qint64 wanted = *read.i;
    int position = 0;
    int chosen = 0;
    for (const WebPreviewImage &image : *read.imgs) {
        const QString url = image.url.value_or(QString());
        if (!isWebAddress(url)) {
            // Here position is the number of entries kept so far. For [A, bad, B, C] and index 2,
            // one entry is kept when the bad one is met, 1 < 2 lowers the wanted index to 1, and
            // in the result [A, B, C] that is still B. If the chosen entry itself is left out, the
            // next kept one takes its place.
            if (position < wanted) {
                --wanted;
            }
            continue;
        }
        ++position;
        QVariantMap map;
        map.insert(QStringLiteral("url"), url);
        // Zero stands for an unknown size; an absent or negative value becomes zero too.
        map.insert(QStringLiteral("width"), image.width && *image.width > 0 ? *image.width : 0);
        map.insert(QStringLiteral("height"), image.height && *image.height > 0 ? *image.height : 0);
        out << map;
    }
    if (!out.isEmpty()) {
        // An index out of range is pulled to the nearest end: with three images, -1 gives 0 and 9
        // gives 2. The empty list is excluded because its upper bound would be -1, below the lower
        // one.
        chosen = int(std::clamp<qint64>(wanted, 0, out.size() - 1));
    }
    if (index) {
        *index = chosen;
    }
    return out;
}

void PreviewImgsNativeAction::exec(JsCall call)
{
    int index = 0;
    const QVariantList list = images(call.params, &index);
    // Also the case when each entry was left out as not being a web address; no empty gallery is
    // opened.
    if (list.isEmpty()) {
        return;
    }
    Navigation::instance().openGallery(list, index);
}
