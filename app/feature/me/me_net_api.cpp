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
    const QString method = QStringLiteral("GET");
    const QString path = QStringLiteral("/tarvo/api/v1/user/info/");
    const ordered_json body = ordered_json::object();
    ordered_json reply = co_await fetchJson(method, path, query, body);
    BaseResponse<UserInfo> response = BaseResponse<UserInfo>::fromJson(reply);
    co_return response;
}
