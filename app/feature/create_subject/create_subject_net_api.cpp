/*
 * Maps each back-end operation of topic creation to a method, a path and a reply type, and leaves
 * the sending and parsing to fetchEnvelope. The static builders produce the queries and bodies
 * that callers sign and pass in. The operations do not judge the reply's status;
 * loadSubjectManagerInfo, at the end, goes the whole way from signing to checking and turns every
 * failure of the request into a NetException.
 */
#include "feature/create_subject/create_subject_net_api.h"

#include "common/base/new_base_repository.h"
#include "common/net/base_request_params.h"
#include "common/net/base_response_impl.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/utils/log.h"

#include <QStringList>

using nlohmann::ordered_json;

CreateSubjectNetApi NetManager::getCreateSubjectClient()
{
    // Returned by value, a new client for each call, built on what getHttpClient gives at that
    // moment.
    return CreateSubjectNetApi(getHttpClient());
}

QCoro::Task<BaseResponse<PollSourcesData>> CreateSubjectNetApi::pollSources(ordered_json query)
{
    // Not a coroutine itself: it returns fetchEnvelope's task for the caller to await. A client
    // created inside the co_await expression lives until that expression ends, so it is still
    // there when the reply arrives.
    return fetchEnvelope<PollSourcesData>(*this, "GET", "/tarvo/source/v1/poll", std::move(query));
}

QCoro::Task<BaseResponse<AddContentResult>> CreateSubjectNetApi::getPlatformList(ordered_json query)
{
    return fetchEnvelope<AddContentResult>(*this, "GET", "/tarvo/source/v1/platform-list", std::move(query));
}

QCoro::Task<BaseResponse<ordered_json>> CreateSubjectNetApi::deleteSource(ordered_json query, ordered_json body)
{
    // With ordered_json as the data type the reply's data stays plain JSON; the envelope's status
    // is what tells whether the deletion worked.
    return fetchEnvelope<ordered_json>(*this, "POST", "/tarvo/source/v1/delete", std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<SourceData>> CreateSubjectNetApi::createSource(ordered_json query, ordered_json body)
{
    return fetchEnvelope<SourceData>(*this, "POST", "/tarvo/source/v1/create", std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<SourcesData>> CreateSubjectNetApi::getSourceList(ordered_json query)
{
    return fetchEnvelope<SourcesData>(*this, "GET", "/tarvo/source/v1/list", std::move(query));
}

QCoro::Task<BaseResponse<ordered_json>> CreateSubjectNetApi::subjectOffline(ordered_json query, ordered_json body)
{
    return fetchEnvelope<ordered_json>(*this, "POST", "/tarvo/topic/v1/offline", std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<ApplyListData>> CreateSubjectNetApi::getApplyList(ordered_json query)
{
    // The topic_apply paths end in a slash and the others do not. A server may treat the two forms
    // as different paths, so keep each as written.
    return fetchEnvelope<ApplyListData>(*this, "GET", "/tarvo/api/v1/topic_apply/list/", std::move(query));
}

QCoro::Task<BaseResponse<CreateListData>> CreateSubjectNetApi::getCreateTopicList(ordered_json query)
{
    return fetchEnvelope<CreateListData>(*this, "GET", "/tarvo/topic/v1/created-topics", std::move(query));
}

QCoro::Task<BaseResponse<CreateSubjectAble>> CreateSubjectNetApi::getCreateSubjectAble(ordered_json query)
{
    return fetchEnvelope<CreateSubjectAble>(*this, "GET", "/tarvo/api/v1/topic_apply/able/", std::move(query));
}

QCoro::Task<BaseResponse<ordered_json>> CreateSubjectNetApi::applyModifySubject(ordered_json query, ordered_json body)
{
    return fetchEnvelope<ordered_json>(*this, "POST", "/tarvo/topic/v1/update", std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<CreateSubjectData>> CreateSubjectNetApi::applyCreateSubject(
    ordered_json query, ordered_json body)
{
    return fetchEnvelope<CreateSubjectData>(*this, "POST", "/tarvo/topic/v1/create", std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<std::vector<ClassifyTag>>> CreateSubjectNetApi::getCreateSubjectCategory(ordered_json query)
{
    return fetchEnvelope<std::vector<ClassifyTag>>(
        *this, "GET", "/tarvo/api/v1/topic_apply/category/", std::move(query));
}

QCoro::Task<BaseResponse<TopicManagerBean>> CreateSubjectNetApi::getTopicManagerInfo(ordered_json query)
{
    return fetchEnvelope<TopicManagerBean>(*this, "GET", "/tarvo/topic/management/v1/topic-info", std::move(query));
}

ordered_json CreateSubjectNetApi::pollSourcesQuery(const QList<qint64> &pendingSourceIds)
{
    QStringList ids;
    ids.reserve(pendingSourceIds.size());
    for (qint64 id : pendingSourceIds) {
        ids.append(QString::number(id));
    }
    ordered_json query = ordered_json::object();
    // One comma-separated text value rather than an array: ids 7 and 12 give "7,12". An empty list
    // still sends the key, with an empty value.
    query["source_x_ids"] = ids.join(QLatin1Char(',')).toStdString();
    return query;
}

ordered_json CreateSubjectNetApi::deleteSourceBody(qint64 topicId, qint64 sourceXId)
{
    // ordered_json keeps insertion order, so the order of the assignments in these builders is the
    // order of the keys sent. Moving a line changes the body.
    ordered_json body = ordered_json::object();
    body["topic_id"] = topicId;
    body["source_x_id"] = sourceXId;
    return body;
}

ordered_json CreateSubjectNetApi::createSourceBody(
    qint64 topicId, const QString &platformMapping, const QString &profileUrl)
{
    // Built from the inside out. The result is {"topic_id": 7, "source":
    // {"platform_list_id_mapping": "...", "params_values": {"profile_url": "..."}}}, with the id
    // as a number and the rest as text.
    ordered_json params = ordered_json::object();
    params["profile_url"] = profileUrl.toStdString();
    ordered_json source = ordered_json::object();
    source["platform_list_id_mapping"] = platformMapping.toStdString();
    source["params_values"] = std::move(params);
    ordered_json body = ordered_json::object();
    body["topic_id"] = topicId;
    body["source"] = std::move(source);
    return body;
}

ordered_json CreateSubjectNetApi::topicIdBody(qint64 topicId)
{
    ordered_json body = ordered_json::object();
    body["topic_id"] = topicId;
    return body;
}

ordered_json CreateSubjectNetApi::pageQuery(qint64 offset, qint64 limit)
{
    ordered_json query = ordered_json::object();
    // Both values go out as given, without a range check, so the caller has to keep them sensible.
    query["offset"] = offset;
    query["limit"] = limit;
    return query;
}

ordered_json CreateSubjectNetApi::subjectBody(const QString &title, std::optional<qint64> categoryId,
    const QString &description, const QString &icon, std::optional<qint64> topicId)
{
    ordered_json body = ordered_json::object();
    body["title"] = title.toStdString();
    body["category_id"] = categoryId.value_or(0);
    body["description"] = description.toStdString();
    body["icon"] = icon.toStdString();
    // For a new topic the key is left out altogether instead of being sent as null.
    if (topicId) {
        body["topic_id"] = *topicId;
    }
    return body;
}

QCoro::Task<TopicManagerBean> loadSubjectManagerInfo(qint64 topicId)
{
    ordered_json params = ordered_json::object();
    params["topic_id"] = topicId;
    // Stays empty only when an exception ended the request, which separates "no reply" from "a
    // reply that refuses" below.
    std::optional<BaseResponse<TopicManagerBean>> reply;
    QString failure;
    try {
        // Signing gets topic_id through the pointer, so the query covers it. Done inside the try,
        // a failure to build the query also reaches the caller as a NetException.
        const ordered_json query = baseRequestParamsSign(&params);
        reply = co_await NetManager::getCreateSubjectClient().getTopicManagerInfo(query);
    } catch (...) {
        failure = describeFailure(std::current_exception());
    }
    if (!reply) {
        qCCritical(lcNet).noquote() << "topic info of" << topicId << "failed:" << failure;
        throw NetException::fromError(failure);
    }
    // A successful status without data is refused as well, because the return below dereferences
    // it.
    if (!reply->isSuccess() || !reply->data) {
        qCCritical(lcNet).noquote() << "topic info of" << topicId << "refused:" << reply->status.value_or(0)
                                    << reply->commonMapMsg();
        // Only the envelope's head goes into the exception, not the data.
        throw NetException::response(static_cast<EnvelopeHead>(*reply));
    }
    co_return *reply->data;
}
