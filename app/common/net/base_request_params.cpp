#include "common/net/base_request_params.h"

#include "common/config/app_config.h"
#include "common/device/push_client_id.h"
#include "common/net/request_sig_util.h"
#include "common/session/user_model.h"
#include "common/utils/log.h"
#include "common/utils/time_util.h"

using nlohmann::ordered_json;

BaseRequestParams::BaseRequestParams()
    : m_flyer(QString::number(TimeUtil::currentTimeStamp()))
    , m_platform(AppConfig::platform())
{
    const auto user = UserModel::get().getUserData();
    if (user && user->uid) {
        m_uid = QString::number(*user->uid);
    }
    const QString cid = PushClientId::value();
    if (cid.isEmpty()) {
        qCInfo(lcNet) << "cid is Empty";
    } else {
        m_cid = cid;
    }
}

ordered_json BaseRequestParams::toJson() const
{
    ordered_json map = ordered_json::object();
    map["version"] = kVersion;
    map["appid"] = kAppId;
    map["flyer"] = m_flyer.toStdString();
    map["app_key_vs"] = kVersion;
    // A platform without a number (none of the shipped ones) sends null, which cannot be signed.
    map["platform"] = m_platform ? ordered_json(*m_platform) : ordered_json(nullptr);
    if (m_uid) {
        map["uid"] = m_uid->toStdString();
    }
    if (m_cid) {
        map["cid"] = m_cid->toStdString();
    }
    map["client"] = 1;
    return map;
}

ordered_json BaseRequestParams::getSignMap(HttpRequestType requestType, ordered_json map, const ordered_json *extraJson)
{
    map["sig"] = RequestSigUtil::createSig(requestType, map, extraJson).toStdString();
    return map;
}

ordered_json BaseRequestParams::makeSignMap(
    const ordered_json *urlMap, HttpRequestType requestType, const ordered_json *extraJson) const
{
    ordered_json map = toJson();
    if (urlMap && urlMap->is_object()) {
        for (const auto &[key, value] : urlMap->items()) {
            map[key] = value;
        }
    }
    return getSignMap(requestType, std::move(map), extraJson);
}

QList<QPair<QByteArray, QByteArray>> BaseRequestParams::getBaseHeader()
{
    const UserModel &user = UserModel::get();
    const QString token = user.getToken();
    // The session refuses such tokens; checked again here, where the value becomes a header.
    if (!token.isEmpty() && UserModel::isUsableToken(token)) {
        return { { QByteArrayLiteral("Authorization"), "token " + token.toLatin1() } };
    }
    return {};
}

ordered_json BaseRequestParams::withSessionUser(ordered_json query, const QByteArray &bodyText)
{
    const auto user = UserModel::get().getUserData();
    if (!user || !user->uid || !query.is_object() || query.contains("uid") || !query.contains("flyer")
        || !query.contains("sig") || !query["sig"].is_string()) {
        return query;
    }
    if (RequestSigUtil::signRaw(query, bodyText) != QString::fromStdString(query["sig"].get<std::string>())) {
        return query;
    }
    query.erase("sig");
    query["uid"] = QString::number(*user->uid).toStdString();
    query["sig"] = RequestSigUtil::signRaw(query, bodyText).toStdString();
    return query;
}

ordered_json baseRequestParamsSign(
    const ordered_json *extraUrl, const ordered_json *extraJson, HttpRequestType requestType)
{
    return BaseRequestParams().makeSignMap(extraUrl, requestType, extraJson);
}
