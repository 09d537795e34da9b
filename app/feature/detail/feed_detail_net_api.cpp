/*
 * Signs the parameters of a detail request, sends it and hands the answer back unchanged.
 */
#include "feature/detail/feed_detail_net_api.h"

#include "common/net/base_request_params.h"
#include "common/net/base_response_impl.h"
#include "common/net/net_manager.h"

using nlohmann::ordered_json;

QCoro::Task<BaseResponse<FeedBeanData>> FeedDetailNetApi::getFeedDetail(ordered_json query)
{
    return fetchEnvelope<FeedBeanData>(
        *this, QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/feed/v1/detail"), std::move(query));
}

QCoro::Task<BaseResponse<FeedBeanData>> FeedDetailRepository::getNetData(ordered_json params)
{
    const ordered_json query = BaseRequestParams().makeSignMap(&params);
    // The client is a local of this coroutine, whose frame keeps it alive while the request made
    // through it is awaited.
    FeedDetailNetApi api = NetManager::client<FeedDetailNetApi>();
    BaseResponse<FeedBeanData> response = co_await api.getFeedDetail(query);
    co_return response;
}
