/*
 * Turns a tap on a topic cell's subscribe button into at most one request to SubscribeManager. The
 * flow ignores taps while busy, sends logged-out users to the login sheet, and otherwise asks for
 * the opposite of the live topic's flag. m_busy spans the wait for the manager, so both ends of
 * that span have to stay in the same coroutine.
 */
#include "common/widgets/subscribe/search_topic_cell_state.h"

#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "common/session/user_model.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/subscribe/subscribe_manager.h"

#include <QPointer>

SearchTopicCellState::SearchTopicCellState(QObject *parent)
    : QObject(parent)
{
}

void SearchTopicCellState::setBusy(bool busy)
{
    if (busy != m_busy) {
        m_busy = busy;
        Q_EMIT busyChanged();
    }
}

void SearchTopicCellState::tapSubscribe(const QVariant &topic, int page, QObject *context)
{
    // Nobody awaits the task: it runs at once up to its first suspension, so busy is already set
    // when this call returns.
    subscribeFlow(topic, page, context);
}

QCoro::Task<void> SearchTopicCellState::subscribeFlow(QVariant topicValue, int page, QObject *context)
{
    auto *given = qobject_cast<LiveTopic *>(topicValue.value<QObject *>());
    if (m_busy || (!given && !topicValue.canConvert<TopicBeanData>())) {
        co_return;
    }
    const TrackPage trackPage = TrackPage(page);
    if (UserModel::get().isTokenEmpty()) {
        LoginSheetOptions options;
        options.isFromSubscribeBtn = true;
        options.eventPage = trackPage;
        Navigation::instance().showLoginSheet(context, options);
        co_return;
    }
    // The flag of the topic's live instance: the row's copy may be older than a change made on
    // another screen, and asking for it again would be refused.
    const TopicBeanData shown = given ? given->topic() : topicValue.value<TopicBeanData>();
    const QSharedPointer<LiveTopic> live = LiveRecords::get().shareTopic(shown);
    auto topic = std::make_shared<TopicBeanData>(live->topic());
    const bool subscribed = live->isSubscribed();
    const QString topicId = topic->id ? QString::number(*topic->id) : QString();
    // The cell may be destroyed during the wait, so members are touched afterwards only through
    // this guard.
    QPointer<SearchTopicCellState> self(this);
    setBusy(true);
    SubscribeOptions options;
    options.topicBeanData = topic;
    co_await SubscribeManager::get().changeSubscribeStatus(
        subscribed ? SubscribeActions::toUnsubscribe : SubscribeActions::toSubscribe, context, trackPage, topicId,
        std::move(options));
    if (self) {
        self->setBusy(false);
    }
}
