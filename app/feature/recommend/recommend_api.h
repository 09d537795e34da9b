#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/recommend/recommend_result.h"

#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>
#include <vector>

// The today-cards endpoint. The caller passes the complete signed query; the envelope comes back
// whatever its status.
class RecommendApi : public NetApi
{
public:
    using NetApi::NetApi;

    // GET "/tarvo/aggr/v1/today".
    QCoro::Task<BaseResponse<RecommendResult>> recommendList(nlohmann::ordered_json query);
};

// The template codes this client can draw, as the back end expects them.
inline constexpr auto kRecommendSupportTpls = "7,8,9,10,11,12";

// The day's cards as read: no cards when the reply carries no data or no cards, and with them the
// number of cards the reply held (unreadable ones included). Fails with a NetException only (the
// status's own text for a status other than 200, the transport text else).
QCoro::Task<RecommendResult> recommendListApi();
