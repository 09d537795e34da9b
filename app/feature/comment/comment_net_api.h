#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/comment/comment_bean.h"
#include "model/comment/topic_comment_bean.h"

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <qcorotask.h>

// What a page of a feed's comments asks for: the first page, the page above the held ones (newer
// comments) or the page below them.
enum class CommentLoadType { refresh, loadUp, loadDown };

// The comment endpoints. Each method takes the signed query (and, for a POST, the body that the
// signature covers) and answers the envelope; the request functions below are what callers use.
class CommentNetApi : public NetApi
{
public:
    using NetApi::NetApi;

    QCoro::Task<BaseResponse<CommentBean>> commentFeed(nlohmann::ordered_json query, nlohmann::ordered_json body);
    QCoro::Task<BaseResponse<TopicCommentBean>> commentTopic(nlohmann::ordered_json query, nlohmann::ordered_json body);
    QCoro::Task<BaseResponse<TopicCommentBean>> commentReply(nlohmann::ordered_json query, nlohmann::ordered_json body);
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> commentLike(
        nlohmann::ordered_json query, nlohmann::ordered_json body);
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> commentCancelLike(
        nlohmann::ordered_json query, nlohmann::ordered_json body);
    QCoro::Task<BaseResponse<nlohmann::ordered_json>> deleteComment(
        nlohmann::ordered_json query, nlohmann::ordered_json body);
    QCoro::Task<BaseResponse<CommentListBean>> getList(nlohmann::ordered_json query);
};

// The request functions. Each completes only with an envelope of status 200 and otherwise throws a
// NetException: the envelope's own for another status, the network text for anything else.
QCoro::Task<BaseResponse<CommentBean>> qzPostFeedComment(QString content, qint64 feedId);
QCoro::Task<BaseResponse<TopicCommentBean>> qzPostTopicComment(QString content, qint64 topicId);
QCoro::Task<BaseResponse<TopicCommentBean>> qzPostReplyComment(QString content, QString replyToId, qint64 topicId);
QCoro::Task<BaseResponse<nlohmann::ordered_json>> qzPostCommentLike(QString entityId, int entityType);
QCoro::Task<BaseResponse<nlohmann::ordered_json>> qzPostCommentCancelLike(QString entityId, int entityType);
QCoro::Task<void> qzDeleteComment(qint64 commentId);
// The page itself; exactly one of hasMoreUp (for loadUp) and hasMoreDown (otherwise) copies "has_more".
QCoro::Task<CommentListBean> qzGetCommentList(qint64 feedId, CommentLoadType loadType,
    std::optional<qint64> maxCursor = std::nullopt, std::optional<qint64> minCursor = std::nullopt);
