#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/config/app_upgrade_info_bean.h"

#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>

// The typed client of the version check.
class AppUpgradeApi : public NetApi
{
public:
    using NetApi::NetApi;

    static constexpr auto kTryUpdatePath = "/admin/api/app/tryUpdate";

    // Status 1001: no newer release (its "desc" may hold a text for the user; a "desc" that is not
    // text counts as none). Status 200 with data: the newer release.
    QCoro::Task<BaseResponse<AppUpgradeInfoBean>> tryUpgradeApp(nlohmann::ordered_json query);
};
