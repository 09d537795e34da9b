/*
 * Carries a subscription change from the click report through the request to the app's shared
 * state. changeSubscribeStatus awaits subscribe or unsubscribe, and both rely on sendChange, which
 * either returns an accepted envelope or throws. Only after it returns do they write LiveRecords
 * and then fire SubjectOperatorEvent, so a failure skips both steps. The exception ends in
 * changeSubscribeStatus, which logs it and returns false. The doubleRefresh functions take the
 * same two steps without a request.
 */
#include "common/widgets/subscribe/subscribe_manager.h"

#include "common/base/new_base_repository.h"
#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "common/net/base_request_params.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/network_state/network_utils.h"
#include "common/track/discover_track_util.h"
#include "common/track/track_manager.h"
#include "common/utils/log.h"
#include "common/utils/sp_utils.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "common/widgets/subscribe/subject_operator_event.h"
#include "common/widgets/subscribe/subject_subscribe_api.h"

#include <QPointer>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

QString toText(SubscribeActions action)
{
    return action == SubscribeActions::toSubscribe ? QStringLiteral("SubscribeActions.toSubscribe")
                                                   : QStringLiteral("SubscribeActions.toUnsubscribe");
}

namespace {

// Sends one change and gives its envelope when the back end accepted it (status 200). Every failure
// is shown on the context (while it lives) and thrown as a NetException; building that exception
// for 601/602 already announced the topic's real state.
QCoro::Task<BaseResponse<SubscribeResultData>> sendChange(
    SubscribeActions action, QString topicId, QPointer<QObject> context)
{
    const bool withToast = !context.isNull();
    // Both outcomes are collected first, so the toast and the throw stand in one place after the
    // handlers. Throwing inside the try would only land in the catch blocks below.
    std::optional<NetException> failure;
    std::optional<BaseResponse<SubscribeResultData>> accepted;
    try {
        const bool connected = co_await NetworkUtils::isConnected();
        if (!connected) {
            // Offline there is no envelope to describe, hence nullopt, and no request is built.
            failure = NetException::response(std::nullopt);
        } else {
            // Signed for POST to match the endpoints. There are no entries to add, since the topic
            // id travels in the path.
            const ordered_json query = BaseRequestParams().makeSignMap(nullptr, HttpRequestType::post);
            SubjectSubscribeApi api = NetManager::client<SubjectSubscribeApi>();
            BaseResponse<SubscribeResultData> reply;
            if (action == SubscribeActions::toSubscribe) {
                reply = co_await api.subscribe(query, topicId);
            } else {
                reply = co_await api.unsubscribe(query, topicId);
            }
            if (reply.status != 200) {
                // The exception gets only the head of the envelope, plus the topic id so that the
                // correction for 601 or 602 knows its topic.
                const EnvelopeHead head = reply;
                failure = NetException::response(head, topicId);
            } else {
                accepted = std::move(reply);
            }
        }
    } catch (const NetException &e) {
        // Kept as it is, while other exceptions are reduced to their text below; callers therefore
        // see one exception type.
        failure = e;
    } catch (...) {
        // A transport failure or a reply that is no envelope: the user sees the transport text.
        const QString text = describeFailure(std::current_exception());
        qCInfo(lcNet).noquote() << "subscription change failed:" << text;
        failure = NetException::fromError(text);
    }
    if (failure) {
        if (withToast && context) {
            QZToastUtils::showToast(context, failure->toString());
        }
        throw *failure;
    }
    co_return std::move(*accepted);
}

} // namespace

SubscribeManager &SubscribeManager::get()
{
    static SubscribeManager manager;
    return manager;
}

QCoro::Task<bool> SubscribeManager::changeSubscribeStatus(SubscribeActions actions, QObject *context,
    std::optional<TrackPage> page, QString topicId, SubscribeOptions options)
{
    // The click is reported before any check, also for changes that are refused or fail later.
    TrackManager::ClickArgs click;
    click.topicId = topicId;
    click.page = page.value_or(TrackPage::other);
    // The click's content runs opposite to the event's action: subscribing is "0" here but 1 in
    // SubjectOperatorEvent.
    click.content = actions == SubscribeActions::toSubscribe ? QStringLiteral("0") : QStringLiteral("1");
    click.clickPlace = options.clickPlace;
    click.columnId = options.columnId;
    // On the all-topics page the shared discover id replaces options.referId, even when the caller
    // has set one.
    click.referId = click.page == TrackPage::allTopics ? std::optional<QString>(DiscoverTrackUtil::get().referId())
                                                       : options.referId;
    TrackManager::click(TrackClick::subscribe, click);

    if (topicId.isEmpty()) {
        co_return false;
    }
    qCDebug(lcApp).noquote() << "subscribe_action:  " + toText(actions);

    QPointer<QObject> toastContext(context);
    bool done = false;
    try {
        if (actions == SubscribeActions::toUnsubscribe) {
            BaseResponse<SubscribeResultData> reply = co_await unsubscribe(topicId, toastContext, options.refreshHome);
            Q_UNUSED(reply)
        } else {
            BaseResponse<SubscribeResultData> reply = co_await subscribe(
                topicId, toastContext, options.feedBeanDataTopic, options.refreshHome, options.topicBeanData);
            Q_UNUSED(reply)
        }
        // Reached only when the awaited call returned normally; a throw leaves done false.
        done = true;
    } catch (const NetException &e) {
        // Logged and not rethrown: the button states clear their busy flags after the co_await
        // without a try, so an exception passing through here would leave them busy.
        qCCritical(lcApp).noquote() << e.toString();
    } catch (...) {
        qCCritical(lcApp).noquote() << describeFailure(std::current_exception());
    }
    co_return done;
}

QCoro::Task<BaseResponse<SubscribeResultData>> SubscribeManager::subscribe(QString topicId, QObject *context,
    std::optional<FeedBeanDataTopic> feedBeanDataTopic, bool refreshHome, std::shared_ptr<TopicBeanData> topicBeanData)
{
    // Guarded before the first wait, because the raw parameter would dangle if the context were
    // destroyed meanwhile.
    QPointer<QObject> toastContext(context);
    const SubscribeActions action = SubscribeActions::toSubscribe;
    BaseResponse<SubscribeResultData> reply = co_await sendChange(action, topicId, toastContext);

    std::shared_ptr<TopicBeanData> topic = topicBeanData;
    // The feed summary wins when both are given: topicBeanData is then left out of the event.
    if (feedBeanDataTopic) {
        // Only what the summary knows; the home page fills the rest when it loads the topic.
        topic = std::make_shared<TopicBeanData>();
        topic->id = feedBeanDataTopic->id;
        topic->icon = feedBeanDataTopic->icon;
        topic->title = feedBeanDataTopic->title;
    }
    // The live topic changes at once and only here, so its count moves once per accepted change.
    LiveRecords::get().applySubscription(topicId.toLongLong(), true, true);
    // Queued: whoever awaits this call sees the result before any listener sees the event.
    EventBusUtil::fire(SubjectOperatorEvent { 1, topicId, refreshHome, topic });
    co_return reply;
}

QCoro::Task<BaseResponse<SubscribeResultData>> SubscribeManager::unsubscribe(
    QString topicId, QObject *context, bool refreshHome)
{
    QPointer<QObject> toastContext(context);
    const SubscribeActions action = SubscribeActions::toUnsubscribe;
    BaseResponse<SubscribeResultData> reply = co_await sendChange(action, topicId, toastContext);

    // A reply without data counts as no longer subscribed, so the preference is still written,
    // provided the store is open.
    const bool stillSubscribed = reply.data && reply.data->hasSubscribe == true;
    if (!stillSubscribed && SpUtils::isOpen()) {
        SpUtils::setBool(QString::fromLatin1(kHasSubscribeKey), false);
    }
    // The last argument is true, as in subscribe, because a change was accepted; the corrections
    // below pass false.
    LiveRecords::get().applySubscription(topicId.toLongLong(), false, true);
    // No topic goes along: a page that drops one needs only its id.
    EventBusUtil::fire(SubjectOperatorEvent { 0, topicId, refreshHome, nullptr });
    co_return reply;
}

void SubscribeManager::doubleRefreshSubscribe(const QString &topicId)
{
    // The id must be decimal text, since toLongLong gives 0 for anything else. The final false
    // marks a corrected flag, not a new change, so the count is not moved for it.
    LiveRecords::get().applySubscription(topicId.toLongLong(), true, false);
    EventBusUtil::fire(SubjectOperatorEvent { 1, topicId, true, nullptr });
}

void SubscribeManager::doubleRefreshUnsubscribe(const QString &topicId)
{
    LiveRecords::get().applySubscription(topicId.toLongLong(), false, false);
    EventBusUtil::fire(SubjectOperatorEvent { 0, topicId, true, nullptr });
}
