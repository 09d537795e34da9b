/*
 * Fetches the user's subscribed topics into public fields, which readers should take up on
 * changed(). getList loads the first page, and learnAll walks through the pages by offset. Both
 * check isRequest and leave the work to requestPage, which holds that flag during the request,
 * replaces the list with the page it received and marks those topics as subscribed in LiveRecords.
 */
#include "common/widgets/subscribe/subscribed_topics_loader.h"

#include "common/base/new_base_repository.h"
#include "common/live/live_records.h"
#include "common/net/base_request_params.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/utils/log.h"
#include "common/widgets/subscribe/subject_subscribe_api.h"

#include <QPointer>
#include <nlohmann/json.hpp>

SubscribedTopicsLoader::SubscribedTopicsLoader(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<void> SubscribedTopicsLoader::getList(std::optional<int> limit, std::optional<int> status)
{
    // A call during a running request returns at once and emits no changed() of its own.
    if (isRequest) {
        co_return;
    }
    QPointer<SubscribedTopicsLoader> self(this);
    offset = 0;
    co_await requestPage(0, limit, status);
    if (self) {
        Q_EMIT self->changed();
    }
}

QCoro::Task<void> SubscribedTopicsLoader::learnAll(int pageSize, std::optional<int> status)
{
    if (isRequest) {
        co_return;
    }
    QPointer<SubscribedTopicsLoader> self(this);
    offset = 0;
    for (;;) {
        // The offset grows by the topics received, not by pageSize: pages of 20 and 7 move it from
        // 0 to 20 to 27, and an empty page leaves it equal to `from`, which ends the loop.
        const int from = offset;
        const bool answered = co_await requestPage(from, pageSize, status);
        if (!self) {
            co_return;
        }
        // A page that brings nothing ends it too: a back end that keeps saying "more" is not asked forever.
        if (!answered || !hasMore || offset == from) {
            break;
        }
    }
    Q_EMIT changed();
}

QCoro::Task<bool> SubscribedTopicsLoader::requestPage(int from, std::optional<int> limit, std::optional<int> status)
{
    isRequest = true;
    nlohmann::ordered_json entries = nlohmann::ordered_json::object();
    entries["offset"] = from;
    if (limit) {
        entries["limit"] = *limit;
    }
    if (status) {
        entries["status"] = *status;
    }
    QPointer<SubscribedTopicsLoader> self(this);
    // Stays empty when the request throws; that is how a network failure is told apart from a
    // refused reply below.
    std::optional<BaseResponse<MySubscribeData>> reply;
    try {
        const nlohmann::ordered_json query = BaseRequestParams().makeSignMap(&entries);
        SubjectSubscribeApi api = NetManager::client<SubjectSubscribeApi>();
        reply = co_await api.getMySubscribed(query);
    } catch (...) {
        if (self) {
            qCCritical(lcNet).noquote() << "subscribed topics:" << describeFailure(std::current_exception());
        }
    }
    // Has to come before any member is used, since the loader may be gone after the wait.
    if (!self) {
        co_return false;
    }
    bool answered = false;
    if (reply) {
        // A refused reply skips this block: list, hasMore and offset keep their values, but
        // loading still ends.
        if (reply->status == 200 && reply->data) {
            answered = true;
            list = reply->data->data.value_or(std::vector<TopicBeanData>());
            // The user's own list: every screen showing one of these topics learns the flag from it,
            // also the lists that are not loaded again after a login.
            for (const TopicBeanData &topic : list) {
                if (topic.id) {
                    LiveRecords::get().applySubscription(*topic.id, true, false);
                }
            }
            hasMore = reply->data->hasMore.value_or(false);
            offset = from + int(list.size());
            subscribedCount = reply->data->subscribedCount.value_or(0);
        }
        blankStatus = BlankPageStatus::noDataError;
        loading = false;
    } else {
        blankStatus = BlankPageStatus::noNetworkError;
        list.clear();
    }
    isRequest = false;
    co_return answered;
}

// Restores the initial values of the fields and emits nothing, so the caller has to update its
// view itself.
void SubscribedTopicsLoader::clear()
{
    isRequest = false;
    hasMore = true;
    offset = 0;
    loading = true;
    blankStatus = BlankPageStatus::noDataError;
    list.clear();
    subscribedCount = 0;
}
