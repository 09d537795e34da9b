#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/discover/discover_lists.h"
#include "model/discover/discover_tpl_data.h"
#include "model/topic/topic_classify.h"

#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>
#include <vector>

// The discover endpoints: server-chosen columns, event lists, featured collections and the topic
// classification. Each call is one GET with the caller's signed query, sent unchanged; the envelope
// comes back whatever its status, so the caller judges it. Transport and reading failures fail the
// task as the shared client raised them.
class DiscoverNetApi : public NetApi
{
public:
    using NetApi::NetApi;

    // A client fixed to the API host and the session's headers of this moment; obtained for each call.
    static DiscoverNetApi getDiscoverHomeClient();

    // GET "/tarvo/aggr/channel/v1/discovery" ("supportTpls").
    QCoro::Task<BaseResponse<DiscoverColumnsData>> getDiscoverTplData(nlohmann::ordered_json query);
    // GET "/tarvo/topic/incident/v1/big" ("offset", "limit").
    QCoro::Task<BaseResponse<EventListData>> getBreakingNewsList(nlohmann::ordered_json query);
    // GET "/tarvo/aggr/incidentTopic/v1/list" ("offset", "limit").
    QCoro::Task<BaseResponse<EventListData>> getDiscoverEventList(nlohmann::ordered_json query);
    // GET "/tarvo/api/v1/subject/topics/" ("offset", "subject_id", "limit").
    QCoro::Task<BaseResponse<AllTopicData>> getSpecialList(nlohmann::ordered_json query);
    // GET "/tarvo/api/v1/subject/<id>/" with the common signed set only.
    QCoro::Task<BaseResponse<SpecialData>> getSpecialDetail(qint64 id, nlohmann::ordered_json query);
    // GET "/tarvo/api/v1/topics/category/".
    QCoro::Task<BaseResponse<std::vector<ClassifyBean>>> getAllClassification(nlohmann::ordered_json query);
    // GET "/tarvo/api/v1/topics/" ("limit", "category", "order_by", "offset").
    QCoro::Task<BaseResponse<AllTopicData>> getTopicByType(nlohmann::ordered_json query);

    static QString specialDetailPath(qint64 id);

private:
    template <typename T> QCoro::Task<BaseResponse<T>> get(QString path, nlohmann::ordered_json query);
};
