#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/topic/subscription_beans.h"

#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>

// Endpoints of the user's own account: the account-wide push settings (the profile is the
// session's, UserInfoApi).
class MeNetApi : public NetApi
{
public:
    using NetApi::NetApi;

    // A client fixed to the API host and the session's headers of this moment.
    static MeNetApi getUserInfoClient();

    // GET "/tarvo/aggr/user/v1/pushSettings": the push kinds the server offers.
    QCoro::Task<BaseResponse<PushSettingsBean>> getPushSettings(nlohmann::ordered_json query);
    // POST "/tarvo/user/v1/pushSetting" with {"settingId", "value"}; the query is signed over the body.
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> setPushSetting(
        nlohmann::ordered_json query, nlohmann::ordered_json body);

    static constexpr auto kPushSettingsPath = "/tarvo/aggr/user/v1/pushSettings";
    static constexpr auto kSetPushSettingPath = "/tarvo/user/v1/pushSetting";
};
