#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/user/user_info.h"

#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>

// Endpoints of the user's own account.
class MeNetApi : public NetApi
{
public:
    using NetApi::NetApi;

    // A client around the freshly reset shared client.
    static MeNetApi getUserInfoClient();

    // GET "/tarvo/api/v1/user/info/": the logged-in user's profile.
    QCoro::Task<BaseResponse<UserInfo>> getUserInfo(nlohmann::ordered_json query);
};
