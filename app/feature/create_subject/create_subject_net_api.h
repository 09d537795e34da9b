#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/creation/add_content_source.h"
#include "model/creation/create_topic.h"
#include "model/topic/topic_classify.h"
#include "model/topic_manager/topic_manager_bean.h"

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>
#include <vector>

// Every back-end call of topic creation. Each operation sends one request with the signed query
// (and, for a POST, the body the signature covered) and hands back the envelope whatever its status:
// the caller decides what a failed status means. Obtain one through NetManager::getCreateSubjectClient
// right before the call.
class CreateSubjectNetApi : public NetApi
{
public:
    using NetApi::NetApi;

    // GET "/tarvo/source/v1/poll" with "source_x_ids".
    QCoro::Task<BaseResponse<PollSourcesData>> pollSources(nlohmann::ordered_json query);
    // GET "/tarvo/source/v1/platform-list".
    QCoro::Task<BaseResponse<AddContentResult>> getPlatformList(nlohmann::ordered_json query);
    // POST "/tarvo/source/v1/delete".
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> deleteSource(
        nlohmann::ordered_json query, nlohmann::ordered_json body);
    // POST "/tarvo/source/v1/create".
    QCoro::Task<BaseResponse<SourceData>> createSource(nlohmann::ordered_json query, nlohmann::ordered_json body);
    // GET "/tarvo/source/v1/list" with "topic_id".
    QCoro::Task<BaseResponse<SourcesData>> getSourceList(nlohmann::ordered_json query);
    // POST "/tarvo/topic/v1/offline".
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> subjectOffline(
        nlohmann::ordered_json query, nlohmann::ordered_json body);
    // GET "/tarvo/api/v1/topic_apply/list/" with "offset" and "limit".
    QCoro::Task<BaseResponse<ApplyListData>> getApplyList(nlohmann::ordered_json query);
    // GET "/tarvo/topic/v1/created-topics" with "offset" and "limit".
    QCoro::Task<BaseResponse<CreateListData>> getCreateTopicList(nlohmann::ordered_json query);
    // GET "/tarvo/api/v1/topic_apply/able/".
    QCoro::Task<BaseResponse<CreateSubjectAble>> getCreateSubjectAble(nlohmann::ordered_json query);
    // POST "/tarvo/topic/v1/update".
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> applyModifySubject(
        nlohmann::ordered_json query, nlohmann::ordered_json body);
    // POST "/tarvo/topic/v1/create".
    QCoro::Task<BaseResponse<CreateSubjectData>> applyCreateSubject(
        nlohmann::ordered_json query, nlohmann::ordered_json body);
    // GET "/tarvo/api/v1/topic_apply/category/": the reply's data is an array.
    QCoro::Task<BaseResponse<std::vector<ClassifyTag>>> getCreateSubjectCategory(nlohmann::ordered_json query);

    // GET "/tarvo/topic/management/v1/topic-info" with "topic_id": the topic as its manager sees it.
    QCoro::Task<BaseResponse<TopicManagerBean>> getTopicManagerInfo(nlohmann::ordered_json query);

    // Bodies and queries, keys in the order the back end reads them.
    static nlohmann::ordered_json pollSourcesQuery(const QList<qint64> &pendingSourceIds);
    static nlohmann::ordered_json deleteSourceBody(qint64 topicId, qint64 sourceXId);
    static nlohmann::ordered_json createSourceBody(
        qint64 topicId, const QString &platformMapping, const QString &profileUrl);
    static nlohmann::ordered_json topicIdBody(qint64 topicId);
    static nlohmann::ordered_json pageQuery(qint64 offset, qint64 limit);
    // "category_id" is 0 when no category was chosen, never null; `topicId` adds "topic_id" last.
    static nlohmann::ordered_json subjectBody(const QString &title, std::optional<qint64> categoryId,
        const QString &description, const QString &icon, std::optional<qint64> topicId = std::nullopt);
};

// The topic as its manager sees it, for the edit form. Fails with a NetException when the reply's
// status is not 200 (or it has no data) or the request fails; the failure is logged.
QCoro::Task<TopicManagerBean> loadSubjectManagerInfo(qint64 topicId);
