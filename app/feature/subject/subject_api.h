#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "common/utils/load_type.h"
#include "model/topic/subscription_beans.h"
#include "model/topic/topic_bean_data.h"
#include "model/topic/topic_pages.h"

#include <QString>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <qcorotask.h>

// The topic endpoints. Every method takes the complete signed query (and, for a POST, the body);
// obtain one with NetManager::client<SubjectApi>() right before each call.
class SubjectApi : public NetApi
{
public:
    using NetApi::NetApi;

    // GET "/tarvo/api/v1/topics/<id>/".
    QCoro::Task<BaseResponse<TopicBeanData>> getSubjectDetail(QString topicId, nlohmann::ordered_json query);
    // GET "/tarvo/aggr/incidentTopic/v1/detail": feeds, comments and vote of an event topic's first screen.
    QCoro::Task<BaseResponse<SubjectDetailMergeBean>> getSubjectMergeData(nlohmann::ordered_json query);
    // GET "/tarvo/aggr/topic/topicFeed/v1/list".
    QCoro::Task<BaseResponse<TopicFeedsResult>> getTopicFeed(nlohmann::ordered_json query);
    // GET "/tarvo/aggr/topic/comment/v1/list".
    QCoro::Task<BaseResponse<TopicMergeCommentsResult>> getTopicCommentList(nlohmann::ordered_json query);
    // GET "/tarvo/aggr/topic/comment/reply/v1/list".
    QCoro::Task<BaseResponse<TopicMergeCommentsResult>> getTopicReplyList(nlohmann::ordered_json query);
    // POST "/tarvo/topic/comment/v1/delete" with {"commentId": id}.
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> postDeleteComment(
        nlohmann::ordered_json query, nlohmann::ordered_json body);
    // POST "/tarvo/topic/comment/reply/v1/delete" with {"replyId": id}.
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> postDeleteReply(
        nlohmann::ordered_json query, nlohmann::ordered_json body);
};

// The per-topic push setting.
class SubjectPushSettingApi : public NetApi
{
public:
    using NetApi::NetApi;

    // POST "/tarvo/user/v1/topicPush" with the body sent as JSON.
    QCoro::Task<BaseResponse<SubscribePushSettingData>> setPushType(
        nlohmann::ordered_json query, nlohmann::ordered_json body);
};

// The calls the topic page, its lists and the chat room make. Each signs its request, checks the
// envelope and fails with a NetException only: the status's own text for a status other than 200
// (with its side effects: 403 ends the session, 601/602 correct subscriptions), the transport text
// for anything else. Nothing is retried or cached.

// The topic's detail; null when the reply carries no data.
QCoro::Task<std::shared_ptr<TopicBeanData>> getSubjectDetail(QString topicId);
// The merged first screen of an event topic, its feed items marked from the read history.
QCoro::Task<SubjectDetailMergeBean> getSubjectMergeData(QString topicId);
// One page of the topic's feed items (20), marked from the read history. `desc` chooses the order
// (absent: the back end's default); only a load-more sends a (non-empty) cursor.
QCoro::Task<TopicFeedsResult> getSubjectFeedList(QString topicId, LoadType loadType,
    std::optional<QString> cursor = std::nullopt, std::optional<bool> desc = std::nullopt);
// The next 20 chat-room comments after `cursor`; they are in "commentList".
QCoro::Task<TopicMergeCommentsResult> loadMoreComments(QString cursor, QString topicId);
// The next 5 replies of a comment after `cursor` ("" for the first page); they are in "replyList".
QCoro::Task<TopicMergeCommentsResult> loadMoreReply(QString commentId, QString cursor, QString topicId);
// True once the back end accepted the deletion.
QCoro::Task<bool> deleteTopicComment(QString commentId);
QCoro::Task<bool> deleteTopicCommentReply(QString replyId);
// Sets the topic's push: {"pushType", "topicId", "pushChoice"} in this order; the data of the reply
// (may be null). Fails like the calls above.
QCoro::Task<std::shared_ptr<SubscribePushSettingData>> setSubjectPushType(
    qint64 pushChoice, qint64 pushType, QString topicId);
