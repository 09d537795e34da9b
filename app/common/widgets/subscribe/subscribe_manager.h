#pragma once

#include "common/net/base_response.h"
#include "common/track/track_enums.h"
#include "model/feed/feed_bean_data_parts.h"
#include "model/topic/subscription_beans.h"
#include "model/topic/topic_bean_data.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <qcorotask.h>

// The requested change of a subscription.
enum class SubscribeActions { toSubscribe, toUnsubscribe };
// "SubscribeActions.toSubscribe" / "SubscribeActions.toUnsubscribe" (debug log only).
QString toText(SubscribeActions action);

// The optional arguments of SubscribeManager::changeSubscribeStatus.
struct SubscribeOptions {
    std::optional<QString> clickPlace; // reported with the click
    std::optional<QString> columnId; // reported with the click
    // A feed item's topic summary; when given, the event's topic is built from its id, icon and title.
    std::optional<FeedBeanDataTopic> feedBeanDataTopic;
    std::optional<QString> referId; // reported with the click (not from the all-topics page)
    bool refreshHome = true; // copied into the event
    std::shared_ptr<TopicBeanData> topicBeanData; // the event's topic of a subscription without a summary
};

// The one way any screen subscribes to a topic or drops it. It reports the click, checks the
// connection, sends the signed request, shows a failure as a toast on the caller's context and,
// when the back end accepts the change, announces it once with SubjectOperatorEvent. It keeps no
// state: two changes of one topic may be in flight at once, each announcing its own result.
// Callers that must not overlap keep their own busy flag.
class SubscribeManager
{
public:
    static SubscribeManager &get();

    // True when the change was made and accepted; false for an empty topic id or any failure
    // (the failure's toast is already shown when `context` is given and still alive). Never throws.
    QCoro::Task<bool> changeSubscribeStatus(SubscribeActions actions, QObject *context, std::optional<TrackPage> page,
        QString topicId, SubscribeOptions options = {});

    // The envelope of an accepted change (status 200); any failure is shown on `context` and then
    // thrown as a NetException. Callers outside the subscription code use changeSubscribeStatus.
    QCoro::Task<BaseResponse<SubscribeResultData>> subscribe(QString topicId, QObject *context,
        std::optional<FeedBeanDataTopic> feedBeanDataTopic = {}, bool refreshHome = true,
        std::shared_ptr<TopicBeanData> topicBeanData = {});
    QCoro::Task<BaseResponse<SubscribeResultData>> unsubscribe(
        QString topicId, QObject *context, bool refreshHome = true);

    // Corrections after a reply of 601 (already subscribed) or 602 (not subscribed) to any request:
    // announce the topic's real state so every page fixes a stale flag. No request is made.
    static void doubleRefreshSubscribe(const QString &topicId);
    static void doubleRefreshUnsubscribe(const QString &topicId);

    // The preference that an unsubscribe writes false (nothing in the client reads it).
    static constexpr auto kHasSubscribeKey = "has_subscribe";

private:
    SubscribeManager() = default;
};
