#include "feature/me/me_net_api.h"

#include "common/net/base_response_impl.h"
#include "common/net/net_manager.h"

using nlohmann::ordered_json;

MeNetApi MeNetApi::getUserInfoClient()
{
    return MeNetApi(NetManager::getHttpClient());
}

QCoro::Task<BaseResponse<UserInfo>> MeNetApi::getUserInfo(ordered_json query)
{
    return fetchEnvelope<UserInfo>(
        *this, QStringLiteral("GET"), QStringLiteral("/tarvo/api/v1/user/info/"), std::move(query));
}
