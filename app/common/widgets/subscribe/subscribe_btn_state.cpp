#include "common/widgets/subscribe/subscribe_btn_state.h"

#include "common/event_bus/event_bus_util.h"
#include "common/session/login_half_screen_request.h"
#include "common/session/user_model.h"
#include "common/widgets/subscribe/subject_operator_event.h"
#include "common/widgets/subscribe/subscribe_manager.h"

#include <QPointer>

SubscribeBtnState::SubscribeBtnState(QObject *parent)
    : QObject(parent)
{
    EventBusUtil::listen<SubjectOperatorEvent>(this, [this](const SubjectOperatorEvent &event) {
        if (!m_topic.id || event.topicId != QString::number(*m_topic.id)) {
            return;
        }
        m_topic.setIsSubscribed(event.action == 1);
        Q_EMIT subscribeChanged();
        Q_EMIT topicChanged();
    });
}

void SubscribeBtnState::setTopic(const QVariant &topic)
{
    m_topic = topic.canConvert<TopicBeanData>() ? topic.value<TopicBeanData>() : TopicBeanData();
    Q_EMIT topicChanged();
}

void SubscribeBtnState::setLoading(bool loading)
{
    if (loading != m_isLoading) {
        m_isLoading = loading;
        Q_EMIT isLoadingChanged();
    }
}

void SubscribeBtnState::press(QObject *context)
{
    onPressed(context);
}

QCoro::Task<void> SubscribeBtnState::onPressed(QObject *context)
{
    if (m_isLoading) {
        co_return;
    }
    const std::optional<TrackPage> page = m_page >= 0 ? std::optional<TrackPage>(TrackPage(m_page)) : std::nullopt;
    if (UserModel::get().isTokenEmpty()) {
        EventBusUtil::fire(LoginHalfScreenRequest { context, true, page });
        co_return;
    }
    setLoading(true);
    const bool subscribing = !m_topic.isSubscribedValue();
    const QString topicId = m_topic.id ? QString::number(*m_topic.id) : QString();
    SubscribeOptions options;
    options.refreshHome = false;
    options.topicBeanData = std::make_shared<TopicBeanData>(m_topic);
    if (!m_referId.isEmpty()) {
        options.referId = m_referId;
    }
    if (!m_columnId.isEmpty()) {
        options.columnId = m_columnId;
    }
    if (!m_clickPlace.isEmpty()) {
        options.clickPlace = m_clickPlace;
    }
    QPointer<SubscribeBtnState> self(this);
    const bool ok = co_await SubscribeManager::get().changeSubscribeStatus(
        subscribing ? SubscribeActions::toSubscribe : SubscribeActions::toUnsubscribe, context, page, topicId,
        std::move(options));
    if (!self) {
        co_return;
    }
    if (ok && m_updatesTopic) {
        const qint64 count = m_topic.subscribeCount().value_or(0);
        m_topic.setIsSubscribed(subscribing);
        m_topic.setSubscribeCount(subscribing ? count + 1 : count - 1);
        Q_EMIT topicChanged();
    }
    setLoading(false);
    Q_EMIT changeFinished(subscribing, ok);
}
