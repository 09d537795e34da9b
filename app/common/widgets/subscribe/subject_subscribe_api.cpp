/*
 * Builds the subscription requests and passes each to fetchEnvelope with its method, path and the
 * caller's query. The methods are not coroutines themselves: the task they return is the one from
 * fetchEnvelope.
 */
#include "common/widgets/subscribe/subject_subscribe_api.h"

#include "common/net/base_response_impl.h"

using nlohmann::ordered_json;

QString SubjectSubscribeApi::topicActionPath(const QString &topicId, const QString &action)
{
    // The closing slash belongs to the path: id 42 with "unsubscribe" gives
    // "/tarvo/api/v1/topics/42/unsubscribe/".
    return QStringLiteral("/tarvo/api/v1/topics/") + pathSegment(topicId) + QLatin1Char('/') + action
        + QLatin1Char('/');
}

QCoro::Task<BaseResponse<MySubscribeData>> SubjectSubscribeApi::getMySubscribed(ordered_json query)
{
    return fetchEnvelope<MySubscribeData>(
        *this, QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/user/subscribed/v1/list"), std::move(query));
}

QCoro::Task<BaseResponse<SubscribeResultData>> SubjectSubscribeApi::subscribe(ordered_json query, QString topicId)
{
    return fetchEnvelope<SubscribeResultData>(
        *this, QStringLiteral("POST"), topicActionPath(topicId, QStringLiteral("subscribe")), std::move(query));
}

QCoro::Task<BaseResponse<SubscribeResultData>> SubjectSubscribeApi::unsubscribe(ordered_json query, QString topicId)
{
    return fetchEnvelope<SubscribeResultData>(
        *this, QStringLiteral("POST"), topicActionPath(topicId, QStringLiteral("unsubscribe")), std::move(query));
}
