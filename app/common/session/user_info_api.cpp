#include "common/session/user_info_api.h"

#include "common/net/base_response_impl.h"
#include "common/net/net_manager.h"

using nlohmann::ordered_json;

UserInfoApi UserInfoApi::client()
{
    return UserInfoApi(NetManager::getHttpClient());
}

QCoro::Task<BaseResponse<UserInfo>> UserInfoApi::getUserInfo(ordered_json query)
{
    return fetchEnvelope<UserInfo>(
        *this, QStringLiteral("GET"), QStringLiteral("/tarvo/api/v1/user/info/"), std::move(query));
}
