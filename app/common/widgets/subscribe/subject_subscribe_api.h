#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/topic/subscription_beans.h"
#include "model/topic/topic_pages.h"

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>

// The subscription endpoints. Every method takes the complete signed query. Obtain one with
// NetManager::client<SubjectSubscribeApi>() right before each call.
class SubjectSubscribeApi : public NetApi
{
public:
    using NetApi::NetApi;

    // GET "/tarvo/aggr/user/subscribed/v1/list": one page of the user's subscribed topics.
    QCoro::Task<BaseResponse<MySubscribeData>> getMySubscribed(nlohmann::ordered_json query);
    // POST "/tarvo/api/v1/topics/<id>/subscribe/" with the body "{}".
    QCoro::Task<BaseResponse<SubscribeResultData>> subscribe(nlohmann::ordered_json query, QString topicId);
    // POST "/tarvo/api/v1/topics/<id>/unsubscribe/" with the body "{}".
    QCoro::Task<BaseResponse<SubscribeResultData>> unsubscribe(nlohmann::ordered_json query, QString topicId);

    // "/tarvo/api/v1/topics/<id>/<action>/" with the id as one encoded path segment (an id may come
    // from a link).
    static QString topicActionPath(const QString &topicId, const QString &action);
};
