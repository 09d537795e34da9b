#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/discover/discover_lists.h"
#include "model/feed/feed_pages.h"

#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>

// The two search endpoints. Each call is one GET with the caller's signed query sent unchanged;
// the envelope comes back whatever its status. Transport failures and replies that are not a JSON
// object fail the task.
class SearchNetApi : public NetApi
{
public:
    using NetApi::NetApi;

    // A client fixed to the API host and the session's headers of this moment; obtained for each call.
    static SearchNetApi getSearchResultClient();

    // GET "/cs/tarvo/v1/topic/search/" ("limit", "offset", "q").
    QCoro::Task<BaseResponse<SearchTopicResult>> getSearchTopicResult(nlohmann::ordered_json query);
    // GET "/cs/tarvo/v1/feed/search/" ("limit", "offset", "q").
    QCoro::Task<BaseResponse<SearchFeedResult>> getSearchFeedResult(nlohmann::ordered_json query);

    static constexpr auto kTopicPath = "/cs/tarvo/v1/topic/search/";
    static constexpr auto kFeedPath = "/cs/tarvo/v1/feed/search/";
};
