/*
 * Handles a tap on the subscribe button of a topic row: it asks for login when there is no token
 * and otherwise toggles the subscription, with the busy flag raised until the change has been
 * answered.
 */
#include "feature/search/search_topic_cell_state.h"

#include "common/event_bus/event_bus_util.h"
#include "common/session/login_half_screen_request.h"
#include "common/session/user_model.h"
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
    subscribeFlow(topic, page, context);
}

// The topic is taken by value because the coroutine can outlive the caller's reference. A tap
// while busy is ignored, so one cell never has two changes under way.
QCoro::Task<void> SearchTopicCellState::subscribeFlow(QVariant topicValue, int page, QObject *context)
{
    if (m_busy || !topicValue.canConvert<TopicBeanData>()) {
        co_return;
    }
    const TrackPage trackPage = TrackPage(page);
    if (UserModel::get().isTokenEmpty()) {
        EventBusUtil::fire(LoginHalfScreenRequest { context, true, trackPage });
        // Ends before the busy flag is raised, so the cell can be tapped again after the login.
        co_return;
    }
    auto topic = std::make_shared<TopicBeanData>(topicValue.value<TopicBeanData>());
    const bool subscribed = topic->isSubscribedValue();
    const QString topicId = topic->id ? QString::number(*topic->id) : QString();
    // The row may be destroyed during the wait, so the flag is lowered through a guarded pointer
    // and not through this.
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
