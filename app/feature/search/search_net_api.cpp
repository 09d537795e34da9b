/*
 * Sends the topic and feed searches as GET requests through one shared envelope fetch, differing
 * only in path and result type. The query is moved through, so the caller's copy is the only one
 * left to reuse.
 */
#include "feature/search/search_net_api.h"

#include "common/net/base_response_impl.h"
#include "common/net/net_manager.h"

using nlohmann::ordered_json;

SearchNetApi SearchNetApi::getSearchResultClient()
{
    return SearchNetApi(NetManager::getHttpClient());
}

QCoro::Task<BaseResponse<SearchTopicResult>> SearchNetApi::getSearchTopicResult(ordered_json query)
{
    return fetchEnvelope<SearchTopicResult>(
        *this, QStringLiteral("GET"), QString::fromLatin1(kTopicPath), std::move(query));
}

QCoro::Task<BaseResponse<SearchFeedResult>> SearchNetApi::getSearchFeedResult(ordered_json query)
{
    return fetchEnvelope<SearchFeedResult>(
        *this, QStringLiteral("GET"), QString::fromLatin1(kFeedPath), std::move(query));
}
