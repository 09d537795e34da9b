#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/config/config_bean.h"

#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>

// The typed client of the settings endpoint.
class ConfigApi : public NetApi
{
public:
    using NetApi::NetApi;

    static constexpr auto kSettingsPath = "/tarvo/api/v1/settings/";

    QCoro::Task<BaseResponse<ConfigBean>> getConfig(nlohmann::ordered_json query);
};
