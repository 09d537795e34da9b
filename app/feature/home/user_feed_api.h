#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/recommend/rcmd_feeds_data.h"

#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>

// The two cursor-paged feeds of the home tab. Each method takes the complete signed query; obtain
// a client with NetManager::client<UserFeedApi>() right before each call (main API host).
class UserFeedApi : public NetApi
{
public:
    using NetApi::NetApi;

    // GET "/tarvo/aggr/user/userFeed/v1/list": the feed of the subscribed topics (or one topic).
    QCoro::Task<BaseResponse<RcmdFeedData>> getUserFeedList(nlohmann::ordered_json query);
    // GET "/tarvo/aggr/feed/recommendFeed/v1/list": the feed shown without subscriptions.
    QCoro::Task<BaseResponse<RcmdFeedData>> getRecommendList(nlohmann::ordered_json query);
};
