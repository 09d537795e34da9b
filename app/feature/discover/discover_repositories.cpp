/*
 * Implements getNetData for the discover repositories: sign the parameters, obtain a client for
 * this one call, await an endpoint and return its envelope unjudged. An exception from signing or
 * from the call leaves through the returned task. SpecialRepository differs in that it reads an id
 * from the parameters and does not sign them into the query.
 */
#include "feature/discover/discover_repositories.h"

#include "common/net/base_request_params.h"
#include "common/net/net_manager.h"
#include "feature/discover/discover_net_api.h"

using nlohmann::ordered_json;

namespace {
ordered_json signedQuery(const ordered_json &params)
{
    return BaseRequestParams().makeSignMap(&params);
}
} // namespace

QCoro::Task<BaseResponse<DiscoverColumnsData>> DiscoverHomeRepository::getNetData(ordered_json params)
{
    const ordered_json query = signedQuery(params);
    // The temporary client lives until the whole co_await expression ends, so it outlasts the
    // suspended call. Keeping the task and awaiting it in a later statement would leave the
    // running coroutine with a destroyed client; the same holds for the methods below.
    co_return co_await DiscoverNetApi::getDiscoverHomeClient().getDiscoverTplData(query);
}

QCoro::Task<BaseResponse<EventListData>> DiscoverEventListRepository::getNetData(ordered_json params)
{
    const ordered_json query = signedQuery(params);
    co_return co_await DiscoverNetApi::getDiscoverHomeClient().getDiscoverEventList(query);
}

QCoro::Task<BaseResponse<EventListData>> BreakingNewsRepository::getNetData(ordered_json params)
{
    const ordered_json query = signedQuery(params);
    co_return co_await DiscoverNetApi::getDiscoverHomeClient().getBreakingNewsList(query);
}

QCoro::Task<BaseResponse<std::vector<ClassifyBean>>> DiscoverSelectRepository::getNetData(ordered_json params)
{
    const ordered_json query = signedQuery(params);
    co_return co_await DiscoverNetApi::getDiscoverHomeClient().getAllClassification(query);
}

QCoro::Task<BaseResponse<AllTopicData>> DiscoverTopicRepository::getNetData(ordered_json params)
{
    const ordered_json query = signedQuery(params);
    co_return co_await DiscoverNetApi::getDiscoverHomeClient().getTopicByType(query);
}

QCoro::Task<BaseResponse<AllTopicData>> SpecialListRepository::getNetData(ordered_json params)
{
    const ordered_json query = signedQuery(params);
    co_return co_await DiscoverNetApi::getDiscoverHomeClient().getSpecialList(query);
}

QCoro::Task<BaseResponse<SpecialData>> SpecialRepository::getNetData(ordered_json params)
{
    // A missing or non-integer special_id, such as the string "42", leaves 0, and the path then
    // ends in "/subject/0/".
    qint64 id = 0;
    const auto it = params.find("special_id");
    if (it != params.end() && it->is_number_integer()) {
        id = it->get<qint64>();
    }
    const ordered_json query = baseRequestParamsSign();
    co_return co_await DiscoverNetApi::getDiscoverHomeClient().getSpecialDetail(id, query);
}
