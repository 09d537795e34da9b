/*
 * Answers a subscription request with the login sheet or with a change handed to SubscribeManager,
 * in the direction opposite to the state currently known.
 */
#include "feature/detail/detail_subscribe.h"

#include "common/live/live_records.h"
#include "common/session/user_model.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/subscribe/subscribe_manager.h"

void subscribeFromDetail(const std::optional<FeedBeanDataTopic> &topic, QObject *context)
{
    // Checked before the topic, so a logged-out user gets the sheet even for an item without one.
    if (UserModel::get().isTokenEmpty()) {
        LoginSheetOptions options;
        options.isFromSubscribeBtn = true;
        options.eventPage = TrackPage::contentDetail;
        Navigation::instance().showLoginSheet(nullptr, options);
        return;
    }
    if (!topic) {
        return;
    }
    SubscribeOptions options;
    options.feedBeanDataTopic = *topic;
    // The topic's live state wins over the item's copy: a subscription made on another screen
    // must not be sent again.
    const bool subscribed = LiveRecords::get().subscribedState(topic->idValue()).value_or(topic->isSubscribedValue());
    // If the live record says subscribed while the item's copy says not, toUnsubscribe is sent;
    // with no live state known, the copy decides.
    SubscribeManager::get().changeSubscribeStatus(
        subscribed ? SubscribeActions::toUnsubscribe : SubscribeActions::toSubscribe, context, TrackPage::contentDetail,
        QString::number(topic->idValue()), std::move(options));
}
