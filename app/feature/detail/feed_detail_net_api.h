#pragma once

#include "common/base/new_base_repository.h"
#include "common/net/net_api.h"
#include "model/feed/feed_bean_data.h"

// The detail endpoint of a content item.
class FeedDetailNetApi : public NetApi
{
public:
    using NetApi::NetApi;

    // GET "/tarvo/aggr/feed/v1/detail" with the signed query.
    QCoro::Task<BaseResponse<FeedBeanData>> getFeedDetail(nlohmann::ordered_json query);
};

// The detail of one item, from the network only. The caller's parameters ({"feedId": id}) are
// signed together with the common ones.
class FeedDetailRepository : public NewBaseRepository<FeedBeanData>
{
public:
    using NewBaseRepository::NewBaseRepository;
    QCoro::Task<BaseResponse<FeedBeanData>> getNetData(nlohmann::ordered_json params) override;
};
