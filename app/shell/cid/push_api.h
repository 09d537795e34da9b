#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/push/cid_creat_bean.h"

#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>

// The typed client of the push client id endpoints. Both are POSTs with the signed query and an
// empty JSON body.
class PushApi : public NetApi
{
public:
    using NetApi::NetApi;

    static constexpr auto kCreatePath = "/cs/tarvo/v1/cid/create";
    static constexpr auto kUpdatePath = "/cs/tarvo/v1/cid/update";

    QCoro::Task<BaseResponse<CidCreatBean>> creatCid(nlohmann::ordered_json query);
    // The reply's data is not used; it is kept undecoded.
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> updateCid(nlohmann::ordered_json query);
};
