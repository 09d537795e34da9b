/*
 * Sends the requests for managing a topic's feeds and link tasks, and returns their results as
 * plain values. The `SubjectManagerApi` methods only pair a verb and path with a reply type. The
 * functions in `SubjectManagerNet` build the parameters, derive the query from them, await the
 * call and check the status, all inside one try block. Whatever is thrown there goes through one
 * helper, so callers have a single exception type to handle. A body must be complete before its
 * query is built, because the query is made from it.
 */
#include "feature/subject_manager/subject_manager_api.h"

#include "common/base/new_base_repository.h"
#include "common/net/base_request_params.h"
#include "common/net/base_response_impl.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/read_history/feed_dao_proxy.h"
#include "common/utils/log.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

QCoro::Task<BaseResponse<TopicManagerFeedList>> SubjectManagerApi::getSubjectManagerFeedList(ordered_json query)
{
    return fetchEnvelope<TopicManagerFeedList>(
        *this, QStringLiteral("GET"), QStringLiteral("/tarvo/topic/management/v1/feed-list"), std::move(query));
}

QCoro::Task<BaseResponse<ordered_json>> SubjectManagerApi::deleteFeed(ordered_json query, ordered_json body)
{
    return fetchEnvelope<ordered_json>(
        *this, QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/feed/delete"), std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<CreateAntTask>> SubjectManagerApi::createLinkTask(ordered_json query, ordered_json body)
{
    return fetchEnvelope<CreateAntTask>(*this, QStringLiteral("POST"), QStringLiteral("/tarvo/antMove/task/v1/create"),
        std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<ordered_json>> SubjectManagerApi::retryLinkTask(ordered_json query, ordered_json body)
{
    return fetchEnvelope<ordered_json>(*this, QStringLiteral("POST"), QStringLiteral("/tarvo/antMove/task/v1/retry"),
        std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<ordered_json>> SubjectManagerApi::deleteLinkTask(ordered_json query, ordered_json body)
{
    return fetchEnvelope<ordered_json>(*this, QStringLiteral("POST"), QStringLiteral("/tarvo/antMove/task/v1/delete"),
        std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<TopicManagerTaskList>> SubjectManagerApi::fetchTasks(ordered_json query)
{
    return fetchEnvelope<TopicManagerTaskList>(
        *this, QStringLiteral("GET"), QStringLiteral("/tarvo/antMove/task/v1/batchQuery"), std::move(query));
}

QCoro::Task<BaseResponse<TopicManagerTaskList>> SubjectManagerApi::getTaskList(ordered_json query)
{
    return fetchEnvelope<TopicManagerTaskList>(
        *this, QStringLiteral("GET"), QStringLiteral("/tarvo/antMove/task/v1/list"), std::move(query));
}

namespace {

// Data that a call requires but the reply lacks; it reaches the caller as the transport failure.
struct MissingData {
    // Becomes the message of the `NetException` the caller receives.
    QString what;
};

// Called from a catch handler: a NetException goes on as it is, anything else becomes the
// transport failure. `log` is false for the one call whose failures the caller reports itself.
[[noreturn]] void rethrowAsNetException(const char *call, bool log = true)
{
    // The bare `throw` raises the exception being handled once more so that it can be sorted by
    // type. Outside a catch handler there is nothing to raise and the program would terminate.
    try {
        throw;
    } catch (const NetException &e) {
        if (log) {
            qCCritical(lcNet).noquote() << call << "failed:" << e.toString();
        }
        // Rethrows the same object, so the details of a `NetException`, such as the reply head
        // from `requireSuccess`, are kept.
        throw;
    } catch (const MissingData &e) {
        if (log) {
            qCCritical(lcNet).noquote() << call << e.what;
        }
        throw NetException::fromError(e.what);
    } catch (...) {
        // Catches what is left, such as JSON errors, and keeps only a text description of it.
        const QString text = describeFailure(std::current_exception());
        if (log) {
            qCCritical(lcNet).noquote() << call << "failed:" << text;
        }
        throw NetException::fromError(text);
    }
}

template <typename T> void requireSuccess(const BaseResponse<T> &reply)
{
    // Only status 200 passes. The exception gets just the head of the reply, so it does not depend
    // on `T`.
    if (reply.status != 200) {
        const EnvelopeHead head = reply;
        throw NetException::response(head);
    }
}

// A task's item arrives in the camelCase form; the cells read the list's field form.
std::vector<TopicManagerContentSource> tasksOf(BaseResponse<TopicManagerTaskList> &reply)
{
    // A reply without data or without a list counts as no tasks, not as a failure. The feed list
    // below is stricter and throws when data is missing.
    if (!reply.data || !reply.data->taskList) {
        return {};
    }
    // The list is moved out, so the reply must not be read for its tasks after this call.
    std::vector<TopicManagerContentSource> tasks = std::move(*reply.data->taskList);
    for (TopicManagerContentSource &task : tasks) {
        if (task.feed) {
            task.feed->updateFeedNewToOld();
        }
    }
    return tasks;
}

} // namespace

namespace SubjectManagerNet {

QCoro::Task<TopicManagerFeedList> loadSubjectManagerFeedList(
    int generatorType, qint64 topicId, std::optional<QString> cursor)
{
    // Declared outside the try block because it is returned after it. The handler never returns,
    // so the final `co_return` is reached only with a page that loaded.
    TopicManagerFeedList page;
    try {
        ordered_json urlMap = ordered_json::object();
        urlMap["limit"] = 20;
        urlMap["topic_id"] = topicId;
        urlMap["generator_type"] = generatorType;
        // Without a cursor the key is left out altogether, while an empty but present cursor is
        // still sent.
        if (cursor) {
            urlMap["cursor"] = cursor->toStdString();
        }
        const ordered_json query = BaseRequestParams().makeSignMap(&urlMap);
        // The client stays in a local of this coroutine, so it lives until the awaited call is
        // done.
        SubjectManagerApi api = NetManager::client<SubjectManagerApi>();
        BaseResponse<TopicManagerFeedList> reply = co_await api.getSubjectManagerFeedList(query);
        // The status is checked before the data, so that a refused request is reported with its
        // own status and not as missing data.
        requireSuccess(reply);
        if (!reply.data) {
            throw MissingData { QStringLiteral("loadSubjectManagerFeedList: reply without data") };
        }
        page = std::move(*reply.data);
        if (page.data && !page.data->empty()) {
            QList<std::shared_ptr<FeedBeanData>> views;
            for (FeedBeanData &feed : *page.data) {
                // Non-owning: the records stay in the page, which outlives this call.
                views.append(std::shared_ptr<FeedBeanData>(std::shared_ptr<void>(), &feed));
            }
            // The views point into the page's vector, so the vector must not grow or move until
            // this wait is over. A failure here fails the whole load, as it is inside the same try
            // block.
            co_await FeedDaoProxy::get().parseReadFeeds(views);
        }
    } catch (...) {
        rethrowAsNetException("loadSubjectManagerFeedList");
    }
    co_return page;
}

QCoro::Task<BaseResponse<ordered_json>> deleteFeed(qint64 feedId)
{
    BaseResponse<ordered_json> reply;
    try {
        ordered_json body = ordered_json::object();
        body["feed_id"] = feedId;
        const ordered_json query = baseRequestParamsSign(nullptr, &body, HttpRequestType::post);
        SubjectManagerApi api = NetManager::client<SubjectManagerApi>();
        reply = co_await api.deleteFeed(query, body);
        // Only the status is checked; a successful reply without data is returned as it is.
        requireSuccess(reply);
    } catch (...) {
        rethrowAsNetException("deleteFeed", false);
    }
    co_return reply;
}

QCoro::Task<CreateAntTask> createAntUrlTask(qint64 topicId, QString url)
{
    CreateAntTask task;
    try {
        ordered_json body = ordered_json::object();
        // This call sends the topic id as text: 42 goes out as "42", whereas the feed list query
        // above sends a number.
        body["topicId"] = QString::number(topicId).toStdString();
        body["url"] = url.toStdString();
        const ordered_json query = BaseRequestParams().makeSignMap(nullptr, HttpRequestType::post, &body);
        SubjectManagerApi api = NetManager::client<SubjectManagerApi>();
        BaseResponse<CreateAntTask> reply = co_await api.createLinkTask(query, body);
        requireSuccess(reply);
        // The created task is the result of this call, so a success without it is treated as a
        // failure.
        if (!reply.data) {
            throw MissingData { QStringLiteral("createAntUrlTask: reply without data") };
        }
        task = std::move(*reply.data);
    } catch (...) {
        rethrowAsNetException("createAntUrlTask");
    }
    co_return task;
}

QCoro::Task<bool> manageLink(LinkManageE operation, QString taskId)
{
    try {
        ordered_json body = ordered_json::object();
        body["taskId"] = taskId.toStdString();
        const ordered_json query = baseRequestParamsSign(nullptr, &body, HttpRequestType::post);
        SubjectManagerApi api = NetManager::client<SubjectManagerApi>();
        BaseResponse<ordered_json> reply;
        // Every operation other than `delete_` is sent as a retry.
        if (operation == LinkManageE::delete_) {
            reply = co_await api.deleteLinkTask(query, body);
        } else {
            reply = co_await api.retryLinkTask(query, body);
        }
        // 1101: the task no longer exists, which is what a deletion wants.
        const bool goneAlready = operation == LinkManageE::delete_ && reply.status == 1101;
        // Status 1101 is let through for a deletion only; a retry that gets 1101 still throws, and
        // so does a deletion with any other status but 200.
        if (!goneAlready) {
            requireSuccess(reply);
        }
    } catch (...) {
        rethrowAsNetException("manageLink");
    }
    // The result is never false: a failure leaves through the exception instead.
    co_return true;
}

QCoro::Task<std::vector<TopicManagerContentSource>> fetchTasks(QStringList taskIds)
{
    std::vector<TopicManagerContentSource> tasks;
    try {
        // The ids travel as one comma-separated string, so "a" and "b" become "a,b". The inner
        // braces hold a string key and its value, which makes this JSON an object, not an array.
        const ordered_json extra = { { "taskIds", taskIds.join(QLatin1Char(',')).toStdString() } };
        const ordered_json query = baseRequestParamsSign(&extra);
        SubjectManagerApi api = NetManager::client<SubjectManagerApi>();
        BaseResponse<TopicManagerTaskList> reply = co_await api.fetchTasks(query);
        // Must come before `tasksOf`, which would turn a failed reply without data into an empty
        // list and hide the error.
        requireSuccess(reply);
        tasks = tasksOf(reply);
    } catch (...) {
        rethrowAsNetException("fetchTasks");
    }
    co_return tasks;
}

QCoro::Task<std::vector<TopicManagerContentSource>> getTasks(QString topicId)
{
    std::vector<TopicManagerContentSource> tasks;
    try {
        // The topic id is already text here and is passed on unchanged.
        const ordered_json extra = { { "topicId", topicId.toStdString() } };
        const ordered_json query = baseRequestParamsSign(&extra);
        SubjectManagerApi api = NetManager::client<SubjectManagerApi>();
        BaseResponse<TopicManagerTaskList> reply = co_await api.getTaskList(query);
        requireSuccess(reply);
        // An empty result therefore means that the request succeeded and brought no tasks.
        tasks = tasksOf(reply);
    } catch (...) {
        rethrowAsNetException("getTasks");
    }
    co_return tasks;
}

} // namespace SubjectManagerNet
