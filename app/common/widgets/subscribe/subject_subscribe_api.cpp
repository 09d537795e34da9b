#include "common/widgets/subscribe/subject_subscribe_api.h"

#include "common/net/base_response_impl.h"

using nlohmann::ordered_json;

QString SubjectSubscribeApi::topicActionPath(const QString &topicId, const QString &action)
{
    return QStringLiteral("/tarvo/api/v1/topics/") + pathSegment(topicId) + QLatin1Char('/') + action
        + QLatin1Char('/');
}

QCoro::Task<BaseResponse<MySubscribeData>> SubjectSubscribeApi::getMySubscribed(ordered_json query)
{
    const QString method = QStringLiteral("GET");
    const QString path = QStringLiteral("/tarvo/aggr/user/subscribed/v1/list");
    const ordered_json body = ordered_json::object();
    ordered_json reply = co_await fetchJson(method, path, query, body);
    BaseResponse<MySubscribeData> response = BaseResponse<MySubscribeData>::fromJson(reply);
    co_return response;
}

QCoro::Task<BaseResponse<SubscribeResultData>> SubjectSubscribeApi::subscribe(ordered_json query, QString topicId)
{
    const QString method = QStringLiteral("POST");
    const QString path = topicActionPath(topicId, QStringLiteral("subscribe"));
    const ordered_json body = ordered_json::object();
    ordered_json reply = co_await fetchJson(method, path, query, body);
    BaseResponse<SubscribeResultData> response = BaseResponse<SubscribeResultData>::fromJson(reply);
    co_return response;
}

QCoro::Task<BaseResponse<SubscribeResultData>> SubjectSubscribeApi::unsubscribe(ordered_json query, QString topicId)
{
    const QString method = QStringLiteral("POST");
    const QString path = topicActionPath(topicId, QStringLiteral("unsubscribe"));
    const ordered_json body = ordered_json::object();
    ordered_json reply = co_await fetchJson(method, path, query, body);
    BaseResponse<SubscribeResultData> response = BaseResponse<SubscribeResultData>::fromJson(reply);
    co_return response;
}
