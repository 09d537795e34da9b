#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/feed/feed_pages.h"

#include <nlohmann/json.hpp>
#include <qcorotask.h>

// The favourites endpoints on the API host. Obtain one with NetManager::client<CollectionApi>()
// right before each call.
class CollectionApi : public NetApi
{
public:
    using NetApi::NetApi;

    // GET "/tarvo/api/v1/user/collection/feeds/".
    QCoro::Task<BaseResponse<CollectionFeedsBean>> collectionFeeds(nlohmann::ordered_json query);
    // POST "/tarvo/api/v1/user/collection/feed/add/" with the body as JSON.
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> collectionAdd(
        nlohmann::ordered_json query, nlohmann::ordered_json body);
    // POST "/tarvo/api/v1/user/collection/feed/delete/".
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> collectionDelete(
        nlohmann::ordered_json query, nlohmann::ordered_json body);
};

// The one way any feature makes a feed a favourite or drops it. True when the feed is (no longer) a
// favourite afterwards: status 200, or 506 (already one) on adding, 507 (not one) on removing.
// Never fails; they show nothing and fire nothing: the caller toasts and announces CollectionEvent.
QCoro::Task<bool> addCollection(qint64 feedId);
QCoro::Task<bool> deleteCollection(qint64 feedId);
