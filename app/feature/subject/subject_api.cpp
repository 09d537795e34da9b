/*
 * Fetches topics, feed pages, comments and replies over HTTP, and posts deletions and push
 * settings, in two layers. The client methods pair a verb and a path with a query that is already
 * signed and give back the envelope. The free functions build and sign the parameters, await a
 * client method, turn a status other than 200 or a missing required payload into an exception, and
 * move the payload out of the reply. Their catch blocks end in rethrowAsNetException, so callers
 * have one exception type to handle. Feed items also pass through the local read history before
 * they are returned.
 */
#include "feature/subject/subject_api.h"

#include "common/base/new_base_repository.h"
#include "common/net/base_request_params.h"
#include "common/net/base_response_impl.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/read_history/feed_dao_proxy.h"
#include "common/utils/log.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

QCoro::Task<BaseResponse<TopicBeanData>> SubjectApi::getSubjectDetail(QString topicId, ordered_json query)
{
    // The id becomes part of the path, hence pathSegment. This method is no coroutine itself: it
    // hands on fetchEnvelope's task and passes `*this` along, so the client has to stay alive
    // until that task is done. The functions below hold it in a local across the co_await.
    return fetchEnvelope<TopicBeanData>(*this, QStringLiteral("GET"),
        QStringLiteral("/tarvo/api/v1/topics/") + pathSegment(topicId) + QLatin1Char('/'), std::move(query));
}

QCoro::Task<BaseResponse<SubjectDetailMergeBean>> SubjectApi::getSubjectMergeData(ordered_json query)
{
    return fetchEnvelope<SubjectDetailMergeBean>(
        *this, QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/incidentTopic/v1/detail"), std::move(query));
}

QCoro::Task<BaseResponse<TopicFeedsResult>> SubjectApi::getTopicFeed(ordered_json query)
{
    return fetchEnvelope<TopicFeedsResult>(
        *this, QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/topic/topicFeed/v1/list"), std::move(query));
}

QCoro::Task<BaseResponse<SubscribePushSettingData>> SubjectPushSettingApi::setPushType(
    ordered_json query, ordered_json body)
{
    const QString method = QStringLiteral("POST");
    const QString path = QStringLiteral("/tarvo/user/v1/topicPush");
    // Unlike the methods of SubjectApi this one is a coroutine and parses the raw reply itself.
    // `query` and `body` are by-value parameters, so they live in the coroutine's frame and stay
    // valid across this wait.
    const NetReply reply = co_await fetchReply(method, path, query, body);
    BaseResponse<SubscribePushSettingData> response = BaseResponse<SubscribePushSettingData>::fromReply(reply);
    co_return response;
}

QCoro::Task<BaseResponse<TopicMergeCommentsResult>> SubjectApi::getTopicCommentList(ordered_json query)
{
    return fetchEnvelope<TopicMergeCommentsResult>(
        *this, QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/topic/comment/v1/list"), std::move(query));
}

QCoro::Task<BaseResponse<TopicMergeCommentsResult>> SubjectApi::getTopicReplyList(ordered_json query)
{
    return fetchEnvelope<TopicMergeCommentsResult>(
        *this, QStringLiteral("GET"), QStringLiteral("/tarvo/aggr/topic/comment/reply/v1/list"), std::move(query));
}

QCoro::Task<BaseResponse<ordered_json>> SubjectApi::postDeleteComment(ordered_json query, ordered_json body)
{
    return fetchEnvelope<ordered_json>(*this, QStringLiteral("POST"), QStringLiteral("/tarvo/topic/comment/v1/delete"),
        std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<ordered_json>> SubjectApi::postDeleteReply(ordered_json query, ordered_json body)
{
    return fetchEnvelope<ordered_json>(*this, QStringLiteral("POST"),
        QStringLiteral("/tarvo/topic/comment/reply/v1/delete"), std::move(query), std::move(body));
}

namespace {

// Data that a wrapper requires but the reply lacks; it reaches the caller as the transport failure.
struct MissingData {
    // Handed unchanged to NetException::fromError, so it should read as a complete message.
    QString what;
};

// Called from a catch handler: a NetException goes on as it is, anything else is logged and becomes
// the transport failure.
[[noreturn]] void rethrowAsNetException(const char *call)
{
    try {
        // Raises the exception being handled once more, so that the clauses below can sort it by
        // type. Without an exception in flight this would end the program through std::terminate,
        // which is why the function may be called from a catch block only.
        throw;
    } catch (const NetException &) {
        // The same exception object goes on, so the text of a status error raised by
        // NetException::response is not replaced by a generic one.
        throw;
    } catch (const MissingData &e) {
        qCCritical(lcNet).noquote() << call << e.what;
        throw NetException::fromError(e.what);
    } catch (...) {
        const QString text = describeFailure(std::current_exception());
        qCCritical(lcNet).noquote() << call << "failed:" << text;
        throw NetException::fromError(text);
    }
}

// Sets the local read flag of the items that are in the read history, in place.
QCoro::Task<void> markFromReadHistory(std::vector<FeedBeanData> *feeds)
{
    // Holds one view per record, in the order of `feeds`. An exception from the history lookup is
    // not caught here: it reaches the caller's catch block and fails the whole fetch, although the
    // network part succeeded.
    QList<std::shared_ptr<FeedBeanData>> views;
    views.reserve(qsizetype(feeds->size()));
    for (FeedBeanData &feed : *feeds) {
        // Non-owning: the records stay in the reply, which outlives this call.
        views.append(std::shared_ptr<FeedBeanData>(std::shared_ptr<void>(), &feed));
    }
    // Suspends while the views hold addresses of the vector's elements, so the vector must not be
    // resized or destroyed before this returns. Both callers pass one that sits in their own
    // coroutine frame.
    QList<std::shared_ptr<FeedBeanData>> marked = co_await FeedDaoProxy::get().parseReadFeeds(views);
    Q_UNUSED(marked)
}

} // namespace

QCoro::Task<std::shared_ptr<TopicBeanData>> getSubjectDetail(QString topicId)
{
    std::shared_ptr<TopicBeanData> topic;
    try {
        const ordered_json query = baseRequestParamsSign();
        SubjectApi api = NetManager::client<SubjectApi>();
        BaseResponse<TopicBeanData> reply = co_await api.getSubjectDetail(topicId, query);
        if (reply.status != 200) {
            // The status's own text ("主题不见啦…" and so on) tells the user more than the transport text.
            const EnvelopeHead head = reply;
            throw NetException::response(head);
        }
        if (reply.data) {
            topic = std::make_shared<TopicBeanData>(std::move(*reply.data));
        }
    } catch (...) {
        rethrowAsNetException("getSubjectDetail");
    }
    // Reached only without an exception, since rethrowAsNetException does not return. A null
    // result therefore means status 200 without data, which the functions that return pages treat
    // as a failure instead.
    co_return topic;
}

QCoro::Task<SubjectDetailMergeBean> getSubjectMergeData(QString topicId)
{
    SubjectDetailMergeBean merged;
    try {
        // The double braces matter: nlohmann turns a list of pairs that each start with a string
        // into an object, while a single pair of braces would give an array of two strings.
        const ordered_json extra = { { "topicId", topicId.toStdString() } };
        const ordered_json query = baseRequestParamsSign(&extra);
        SubjectApi api = NetManager::client<SubjectApi>();
        BaseResponse<SubjectDetailMergeBean> reply = co_await api.getSubjectMergeData(query);
        if (reply.status != 200) {
            qCCritical(lcNet).noquote() << "getSubjectMergeData:" << QString::fromStdString(reply.toJson().dump());
            const EnvelopeHead head = reply;
            throw NetException::response(head);
        }
        if (!reply.data) {
            throw MissingData { QStringLiteral("getSubjectMergeData: reply without data") };
        }
        // Moves first and marks afterwards, so the addresses taken by markFromReadHistory point
        // into `merged`, which lives until the co_return.
        merged = std::move(*reply.data);
        // Either level may be absent in a successful reply; the result is then returned without
        // marking and is not treated as an error.
        if (merged.feedList && merged.feedList->data) {
            co_await markFromReadHistory(&*merged.feedList->data);
        }
    } catch (...) {
        rethrowAsNetException("getSubjectMergeData");
    }
    co_return merged;
}

QCoro::Task<TopicFeedsResult> getSubjectFeedList(
    QString topicId, LoadType loadType, std::optional<QString> cursor, std::optional<bool> desc)
{
    TopicFeedsResult page;
    try {
        ordered_json urlMap = ordered_json::object();
        urlMap["limit"] = 20;
        urlMap["topicId"] = topicId.toStdString();
        if (desc) {
            // Sent as a string: true gives "-1", false gives "1", and an absent choice leaves the
            // key out.
            urlMap["sort"] = *desc ? "-1" : "1";
        }
        // A refresh always starts from the top, whatever cursor the caller still holds.
        if (loadType == LoadType::loadMore && cursor && !cursor->isEmpty()) {
            // A load-more with cursor "abc" sends it; a load-more with "" or a refresh with "abc"
            // sends no cursor key at all.
            urlMap["cursor"] = cursor->toStdString();
        }
        // Signing comes after the last key is set, because a key put into `urlMap` later would not
        // reach `query`.
        const ordered_json query = BaseRequestParams().makeSignMap(&urlMap);
        SubjectApi api = NetManager::client<SubjectApi>();
        BaseResponse<TopicFeedsResult> reply = co_await api.getTopicFeed(query);
        if (reply.status != 200) {
            const EnvelopeHead head = reply;
            throw NetException::response(head);
        }
        if (!reply.data) {
            // This text becomes the NetException's own, so a caller that shows the failure may put
            // it before the user; the other functions name the failing call here.
            throw MissingData { QStringLiteral("接口错误") };
        }
        page = std::move(*reply.data);
        // A page without an item list still counts as success, so callers have to treat `data` as
        // optional.
        if (page.data) {
            co_await markFromReadHistory(&*page.data);
        }
    } catch (...) {
        rethrowAsNetException("getSubjectFeedList");
    }
    co_return page;
}

QCoro::Task<TopicMergeCommentsResult> loadMoreComments(QString cursor, QString topicId)
{
    TopicMergeCommentsResult page;
    try {
        // Unlike getSubjectFeedList, this sends the cursor key even when the cursor is empty.
        // `limit` is a JSON number, the other two values are strings.
        const ordered_json extra
            = { { "topicId", topicId.toStdString() }, { "limit", 20 }, { "cursor", cursor.toStdString() } };
        const ordered_json query = baseRequestParamsSign(&extra);
        SubjectApi api = NetManager::client<SubjectApi>();
        BaseResponse<TopicMergeCommentsResult> reply = co_await api.getTopicCommentList(query);
        if (reply.status != 200) {
            qCCritical(lcNet).noquote() << "loadMoreComments:" << QString::fromStdString(reply.toJson().dump());
            const EnvelopeHead head = reply;
            throw NetException::response(head);
        }
        // Without this check the caller would get a default page and could not tell a broken reply
        // from an empty one.
        if (!reply.data) {
            throw MissingData { QStringLiteral("loadMoreComments: reply without data") };
        }
        page = std::move(*reply.data);
    } catch (...) {
        rethrowAsNetException("loadMoreComments");
    }
    co_return page;
}

QCoro::Task<TopicMergeCommentsResult> loadMoreReply(QString commentId, QString cursor, QString topicId)
{
    TopicMergeCommentsResult page;
    try {
        // Takes the same course as loadMoreComments with one more key, `commentId`, which names
        // the comment whose replies are wanted.
        const ordered_json extra = { { "topicId", topicId.toStdString() }, { "commentId", commentId.toStdString() },
            { "limit", 5 }, { "cursor", cursor.toStdString() } };
        const ordered_json query = baseRequestParamsSign(&extra);
        SubjectApi api = NetManager::client<SubjectApi>();
        BaseResponse<TopicMergeCommentsResult> reply = co_await api.getTopicReplyList(query);
        if (reply.status != 200) {
            qCCritical(lcNet).noquote() << "loadMoreReply:" << QString::fromStdString(reply.toJson().dump());
            const EnvelopeHead head = reply;
            throw NetException::response(head);
        }
        if (!reply.data) {
            throw MissingData { QStringLiteral("loadMoreReply: reply without data") };
        }
        page = std::move(*reply.data);
    } catch (...) {
        rethrowAsNetException("loadMoreReply");
    }
    co_return page;
}

namespace {

QCoro::Task<bool> postDelete(bool reply, QString id)
{
    try {
        ordered_json body = ordered_json::object();
        // The flag picks key, endpoint and log name together: true gives {"replyId": id} on the
        // reply path, false gives {"commentId": id} on the comment path. Changing one of them
        // alone would send an id under the wrong key.
        body[reply ? "replyId" : "commentId"] = id.toStdString();
        // The body is complete before it is passed to signing, and the same object is sent
        // afterwards; do not add keys between the two steps.
        const ordered_json query = baseRequestParamsSign(nullptr, &body, HttpRequestType::post);
        SubjectApi api = NetManager::client<SubjectApi>();
        BaseResponse<ordered_json> answer;
        if (reply) {
            answer = co_await api.postDeleteReply(query, body);
        } else {
            answer = co_await api.postDeleteComment(query, body);
        }
        if (answer.status != 200) {
            qCCritical(lcNet).noquote() << (reply ? "deleteTopicCommentReply:" : "deleteTopicComment:")
                                        << QString::fromStdString(answer.toJson().dump());
            const EnvelopeHead head = answer;
            throw NetException::response(head);
        }
    } catch (...) {
        rethrowAsNetException(reply ? "deleteTopicCommentReply" : "deleteTopicComment");
    }
    // The result is never false: a refused or failed deletion leaves through the exception above.
    co_return true;
}

} // namespace

QCoro::Task<bool> deleteTopicComment(QString commentId)
{
    // False selects the comment endpoint. Exceptions from postDelete pass through as they are, so
    // callers must catch NetException and not wait for a false result.
    const bool reply = false;
    const bool done = co_await postDelete(reply, commentId);
    co_return done;
}

QCoro::Task<bool> deleteTopicCommentReply(QString replyId)
{
    // True selects the reply endpoint; a comment's id passed here would be sent as a reply's.
    const bool reply = true;
    const bool done = co_await postDelete(reply, replyId);
    co_return done;
}

// Both choices are qint64 and `pushChoice` comes first, so swapped arguments compile without a
// warning and set the wrong values.
QCoro::Task<std::shared_ptr<SubscribePushSettingData>> setSubjectPushType(
    qint64 pushChoice, qint64 pushType, QString topicId)
{
    std::shared_ptr<SubscribePushSettingData> data;
    try {
        // ordered_json keeps the order of insertion, so the order of these assignments is the
        // order of the keys in the body.
        ordered_json body = ordered_json::object();
        body["pushType"] = pushType;
        body["topicId"] = topicId.toStdString();
        body["pushChoice"] = pushChoice;
        const ordered_json query = baseRequestParamsSign(nullptr, &body, HttpRequestType::post);
        SubjectPushSettingApi api = NetManager::client<SubjectPushSettingApi>();
        BaseResponse<SubscribePushSettingData> reply = co_await api.setPushType(query, body);
        if (reply.status != 200) {
            const EnvelopeHead head = reply;
            throw NetException::response(head);
        }
        // Missing data is accepted here: the setting was taken with status 200, and the caller
        // gets null.
        if (reply.data) {
            data = std::make_shared<SubscribePushSettingData>(std::move(*reply.data));
        }
    } catch (...) {
        rethrowAsNetException("setSubjectPushType");
    }
    co_return data;
}
