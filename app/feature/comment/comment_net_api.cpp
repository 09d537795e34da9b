#include "feature/comment/comment_net_api.h"

#include "common/base/new_base_repository.h"
#include "common/net/base_request_params.h"
#include "common/net/base_response_impl.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

template <typename T> using PostMethod = QCoro::Task<BaseResponse<T>> (CommentNetApi::*)(ordered_json, ordered_json);

// Signs the parameter map as the body, posts it as that same text, and lets only status 200 through.
template <typename T> QCoro::Task<BaseResponse<T>> postChecked(PostMethod<T> method, ordered_json params)
{
    std::optional<BaseResponse<T>> envelope;
    QString failure;
    try {
        const ordered_json query = baseRequestParamsSign(nullptr, &params, HttpRequestType::post);
        CommentNetApi api = NetManager::client<CommentNetApi>();
        BaseResponse<T> answered = co_await (api.*method)(query, params);
        envelope = std::move(answered);
    } catch (...) {
        failure = describeFailure(std::current_exception());
    }
    if (!envelope) {
        throw NetException::fromError(failure);
    }
    if (envelope->status != 200) {
        throw NetException::response(static_cast<EnvelopeHead>(*envelope));
    }
    co_return std::move(*envelope);
}

ordered_json likeParams(const QString &entityId, int entityType)
{
    ordered_json params = ordered_json::object();
    params["entityId"] = entityId.toStdString();
    params["entityType"] = entityType;
    return params;
}

} // namespace

QCoro::Task<BaseResponse<CommentBean>> CommentNetApi::commentFeed(ordered_json query, ordered_json body)
{
    return fetchEnvelope<CommentBean>(*this, QStringLiteral("POST"), QStringLiteral("/tarvo/comment/feed/comment/add"),
        std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<TopicCommentBean>> CommentNetApi::commentTopic(ordered_json query, ordered_json body)
{
    return fetchEnvelope<TopicCommentBean>(*this, QStringLiteral("POST"), QStringLiteral("/tarvo/topic/comment/v1/add"),
        std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<TopicCommentBean>> CommentNetApi::commentReply(ordered_json query, ordered_json body)
{
    return fetchEnvelope<TopicCommentBean>(*this, QStringLiteral("POST"),
        QStringLiteral("/tarvo/topic/comment/reply/v1/add"), std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<ordered_json>> CommentNetApi::commentLike(ordered_json query, ordered_json body)
{
    return fetchEnvelope<ordered_json>(
        *this, QStringLiteral("POST"), QStringLiteral("/tarvo/like/v1/like"), std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<ordered_json>> CommentNetApi::commentCancelLike(ordered_json query, ordered_json body)
{
    return fetchEnvelope<ordered_json>(
        *this, QStringLiteral("POST"), QStringLiteral("/tarvo/like/v1/cancelLike"), std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<ordered_json>> CommentNetApi::deleteComment(ordered_json query, ordered_json body)
{
    return fetchEnvelope<ordered_json>(*this, QStringLiteral("POST"),
        QStringLiteral("/tarvo/comment/feed/comment/delete"), std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<CommentListBean>> CommentNetApi::getList(ordered_json query)
{
    return fetchEnvelope<CommentListBean>(
        *this, QStringLiteral("GET"), QStringLiteral("/tarvo/comment/feed/comment/list"), std::move(query));
}

QCoro::Task<BaseResponse<CommentBean>> qzPostFeedComment(QString content, qint64 feedId)
{
    ordered_json params = ordered_json::object();
    params["feed_id"] = feedId;
    params["content"] = content.toStdString();
    BaseResponse<CommentBean> response = co_await postChecked<CommentBean>(&CommentNetApi::commentFeed, params);
    co_return response;
}

QCoro::Task<BaseResponse<TopicCommentBean>> qzPostTopicComment(QString content, qint64 topicId)
{
    ordered_json params = ordered_json::object();
    params["topicId"] = QString::number(topicId).toStdString();
    params["content"] = content.toStdString();
    BaseResponse<TopicCommentBean> response
        = co_await postChecked<TopicCommentBean>(&CommentNetApi::commentTopic, params);
    co_return response;
}

QCoro::Task<BaseResponse<TopicCommentBean>> qzPostReplyComment(QString content, QString replyToId, qint64 topicId)
{
    ordered_json params = ordered_json::object();
    params["topicId"] = QString::number(topicId).toStdString();
    params["content"] = content.toStdString();
    params["replyToId"] = replyToId.toStdString();
    BaseResponse<TopicCommentBean> response
        = co_await postChecked<TopicCommentBean>(&CommentNetApi::commentReply, params);
    co_return response;
}

QCoro::Task<BaseResponse<ordered_json>> qzPostCommentLike(QString entityId, int entityType)
{
    const ordered_json params = likeParams(entityId, entityType);
    BaseResponse<ordered_json> response = co_await postChecked<ordered_json>(&CommentNetApi::commentLike, params);
    co_return response;
}

QCoro::Task<BaseResponse<ordered_json>> qzPostCommentCancelLike(QString entityId, int entityType)
{
    const ordered_json params = likeParams(entityId, entityType);
    BaseResponse<ordered_json> response = co_await postChecked<ordered_json>(&CommentNetApi::commentCancelLike, params);
    co_return response;
}

QCoro::Task<void> qzDeleteComment(qint64 commentId)
{
    ordered_json params = ordered_json::object();
    params["comment_id"] = commentId;
    BaseResponse<ordered_json> response = co_await postChecked<ordered_json>(&CommentNetApi::deleteComment, params);
    Q_UNUSED(response)
}

QCoro::Task<CommentListBean> qzGetCommentList(
    qint64 feedId, CommentLoadType loadType, std::optional<qint64> maxCursor, std::optional<qint64> minCursor)
{
    ordered_json params = ordered_json::object();
    params["feed_id"] = feedId;
    if (minCursor) {
        params["min_cursor"] = *minCursor;
    }
    if (maxCursor) {
        params["max_cursor"] = *maxCursor;
    }
    std::optional<BaseResponse<CommentListBean>> envelope;
    QString failure;
    try {
        const ordered_json query = baseRequestParamsSign(&params, nullptr, HttpRequestType::get);
        CommentNetApi api = NetManager::client<CommentNetApi>();
        BaseResponse<CommentListBean> answered = co_await api.getList(query);
        envelope = std::move(answered);
    } catch (...) {
        failure = describeFailure(std::current_exception());
    }
    if (!envelope) {
        throw NetException::fromError(failure);
    }
    if (envelope->status != 200) {
        throw NetException::response(static_cast<EnvelopeHead>(*envelope));
    }
    if (!envelope->data) {
        throw NetException::fromError(QStringLiteral("data为空"));
    }
    CommentListBean page = std::move(*envelope->data);
    if (loadType == CommentLoadType::loadUp) {
        page.hasMoreUp = page.hasMore;
    } else {
        page.hasMoreDown = page.hasMore;
    }
    co_return page;
}
