/*
 * Maps each discover endpoint to a path and a response type. The public calls are not coroutines
 * themselves: they hand the path and the moved query to the private get template and return its
 * task, which awaits the GET and turns the reply into a BaseResponse of that type. The task runs
 * on this client object, so the client must outlive it.
 */
#include "feature/discover/discover_net_api.h"

#include "common/net/base_response_impl.h"
#include "common/net/net_manager.h"

using nlohmann::ordered_json;

DiscoverNetApi DiscoverNetApi::getDiscoverHomeClient()
{
    return DiscoverNetApi(NetManager::getHttpClient());
}

// Path and query are taken by value so that they live in the coroutine frame while the request is
// suspended; references to a caller's temporaries could dangle.
template <typename T> QCoro::Task<BaseResponse<T>> DiscoverNetApi::get(QString path, ordered_json query)
{
    const NetReply reply = co_await fetchReply(QStringLiteral("GET"), path, query, ordered_json::object());
    co_return BaseResponse<T>::fromReply(reply);
}

QString DiscoverNetApi::specialDetailPath(qint64 id)
{
    // Id 42 gives "/tarvo/api/v1/subject/42/", with the trailing slash.
    return QStringLiteral("/tarvo/api/v1/subject/") + QString::number(id) + QLatin1Char('/');
}

QCoro::Task<BaseResponse<DiscoverColumnsData>> DiscoverNetApi::getDiscoverTplData(ordered_json query)
{
    return get<DiscoverColumnsData>(QStringLiteral("/tarvo/aggr/channel/v1/discovery"), std::move(query));
}

QCoro::Task<BaseResponse<EventListData>> DiscoverNetApi::getBreakingNewsList(ordered_json query)
{
    return get<EventListData>(QStringLiteral("/tarvo/topic/incident/v1/big"), std::move(query));
}

QCoro::Task<BaseResponse<EventListData>> DiscoverNetApi::getDiscoverEventList(ordered_json query)
{
    return get<EventListData>(QStringLiteral("/tarvo/aggr/incidentTopic/v1/list"), std::move(query));
}

QCoro::Task<BaseResponse<AllTopicData>> DiscoverNetApi::getSpecialList(ordered_json query)
{
    return get<AllTopicData>(QStringLiteral("/tarvo/api/v1/subject/topics/"), std::move(query));
}

QCoro::Task<BaseResponse<SpecialData>> DiscoverNetApi::getSpecialDetail(qint64 id, ordered_json query)
{
    return get<SpecialData>(specialDetailPath(id), std::move(query));
}

QCoro::Task<BaseResponse<std::vector<ClassifyBean>>> DiscoverNetApi::getAllClassification(ordered_json query)
{
    return get<std::vector<ClassifyBean>>(QStringLiteral("/tarvo/api/v1/topics/category/"), std::move(query));
}

QCoro::Task<BaseResponse<AllTopicData>> DiscoverNetApi::getTopicByType(ordered_json query)
{
    return get<AllTopicData>(QStringLiteral("/tarvo/api/v1/topics/"), std::move(query));
}
