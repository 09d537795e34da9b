/*
 * Wraps the push-settings endpoints, each method pairing a verb and a path with the type of the
 * response data.
 */
#include "feature/me/me_net_api.h"

#include "common/net/base_response_impl.h"
#include "common/net/net_manager.h"

using nlohmann::ordered_json;

MeNetApi MeNetApi::getUserInfoClient()
{
    return MeNetApi(NetManager::getHttpClient());
}

QCoro::Task<BaseResponse<PushSettingsBean>> MeNetApi::getPushSettings(ordered_json query)
{
    // No body is passed for this GET, unlike the POST below, whose body must be the very one the
    // query was signed over.
    return fetchEnvelope<PushSettingsBean>(
        *this, QStringLiteral("GET"), QString::fromLatin1(kPushSettingsPath), std::move(query));
}

QCoro::Task<BaseResponse<ordered_json>> MeNetApi::setPushSetting(ordered_json query, ordered_json body)
{
    return fetchEnvelope<ordered_json>(
        *this, QStringLiteral("POST"), QString::fromLatin1(kSetPushSettingPath), std::move(query), std::move(body));
}
