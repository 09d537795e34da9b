#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/topic_manager/topic_manager_bean.h"
#include "model/topic_manager/topic_manager_content_source_bean.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <qcorotask.h>
#include <vector>

// The management endpoints of a topic's creator. Every method takes the complete signed query (and,
// for a POST, the body); obtain one with NetManager::client<SubjectManagerApi>() for each call.
class SubjectManagerApi : public NetApi
{
public:
    using NetApi::NetApi;

    // GET "/tarvo/topic/management/v1/feed-list" with "limit", "topic_id", "generator_type" [, "cursor"].
    QCoro::Task<BaseResponse<TopicManagerFeedList>> getSubjectManagerFeedList(nlohmann::ordered_json query);
    // POST "/tarvo/api/v1/feed/delete" with {"feed_id": number}.
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> deleteFeed(
        nlohmann::ordered_json query, nlohmann::ordered_json body);
    // POST "/tarvo/antMove/task/v1/create" with {"topicId": text, "url"}.
    QCoro::Task<BaseResponse<CreateAntTask>> createLinkTask(nlohmann::ordered_json query, nlohmann::ordered_json body);
    // POST "/tarvo/antMove/task/v1/retry" with {"taskId": text}.
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> retryLinkTask(
        nlohmann::ordered_json query, nlohmann::ordered_json body);
    // POST "/tarvo/antMove/task/v1/delete" with {"taskId": text}.
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> deleteLinkTask(
        nlohmann::ordered_json query, nlohmann::ordered_json body);
    // GET "/tarvo/antMove/task/v1/batchQuery" with "taskIds" (comma-separated).
    QCoro::Task<BaseResponse<TopicManagerTaskList>> fetchTasks(nlohmann::ordered_json query);
    // GET "/tarvo/antMove/task/v1/list" with "topicId".
    QCoro::Task<BaseResponse<TopicManagerTaskList>> getTaskList(nlohmann::ordered_json query);
};

// The operations on an existing link task.
enum class LinkManageE { retry, delete_ };

// The content streams of a managed topic.
namespace SubjectManagerGenerator {
inline constexpr int synced = 1; // from the platform accounts attached to the topic
inline constexpr int manual = 2; // added by hand as links
} // namespace SubjectManagerGenerator

// The calls of the topic manager. Each signs its request, checks the envelope and fails with a
// NetException only (the status's own text for a status other than 200, the transport text for
// anything else); failures are logged except for the feed deletion. The topic itself is read with
// loadSubjectManagerInfo, shared with the edit form of topic creation.
namespace SubjectManagerNet {

// A page of 20 items of one stream, marked from the read history. Only a given cursor is sent (an
// empty one as an empty "cursor").
QCoro::Task<TopicManagerFeedList> loadSubjectManagerFeedList(
    int generatorType, qint64 topicId, std::optional<QString> cursor = std::nullopt);
QCoro::Task<BaseResponse<nlohmann::ordered_json>> deleteFeed(qint64 feedId);
QCoro::Task<CreateAntTask> createAntUrlTask(qint64 topicId, QString url);
// True once accepted; a deletion answered with 1101 (the task is already gone) counts as accepted.
QCoro::Task<bool> manageLink(LinkManageE operation, QString taskId);
// The looked-up tasks (empty when the reply lists none), their items in the list's field form.
QCoro::Task<std::vector<TopicManagerContentSource>> fetchTasks(QStringList taskIds);
QCoro::Task<std::vector<TopicManagerContentSource>> getTasks(QString topicId);

} // namespace SubjectManagerNet
