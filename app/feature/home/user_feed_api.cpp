/*
 * Sends the two feed requests as GET calls that differ only in their path. The query is moved on
 * as given, so signing and paging values must be in it already.
 */
#include "feature/home/user_feed_api.h"

#include "common/net/base_response_impl.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

QCoro::Task<BaseResponse<RcmdFeedData>> UserFeedApi::getUserFeedList(ordered_json query)
{
    return fetchEnvelope<RcmdFeedData>(
        *this, QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/user/userFeed/v1/list"), std::move(query));
}

QCoro::Task<BaseResponse<RcmdFeedData>> UserFeedApi::getRecommendList(ordered_json query)
{
    return fetchEnvelope<RcmdFeedData>(
        *this, QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/feed/recommendFeed/v1/list"), std::move(query));
}
