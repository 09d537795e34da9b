#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/user/user_info.h"

#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>

// The logged-in user's profile, which the session refreshes after a login and at start-up.
class UserInfoApi : public NetApi
{
public:
    using NetApi::NetApi;

    // A client fixed to the API host and the session's headers of this moment.
    static UserInfoApi client();

    // GET "/tarvo/api/v1/user/info/".
    QCoro::Task<BaseResponse<UserInfo>> getUserInfo(nlohmann::ordered_json query);
};
