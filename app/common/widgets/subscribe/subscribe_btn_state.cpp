/*
 * Ties a subscribe button to one shared LiveTopic and runs its presses. setTopic resolves the
 * given value to the shared instance and passes its changed signal on as topicChanged, so the flag
 * and count are read live and not stored here. A press that reaches the manager holds m_isLoading
 * until the answer and then reports through changeFinished.
 */
#include "common/widgets/subscribe/subscribe_btn_state.h"

#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "common/session/user_model.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/subscribe/subject_operator_event.h"
#include "common/widgets/subscribe/subscribe_manager.h"

#include <QPointer>

SubscribeBtnState::SubscribeBtnState(QObject *parent)
    : QObject(parent)
{
    // The live topic has the change already; the event only tells the button's owner.
    EventBusUtil::listen<SubjectOperatorEvent>(this, [this](const SubjectOperatorEvent &event) {
        if (m_live && m_live->record()->id && event.topicId == m_live->idText()) {
            Q_EMIT subscribeChanged();
        }
    });
}

QVariant SubscribeBtnState::topic() const
{
    return m_live ? QVariant::fromValue(m_live->topic()) : QVariant::fromValue(TopicBeanData());
}

void SubscribeBtnState::setTopic(const QVariant &topic)
{
    QSharedPointer<LiveTopic> live;
    if (auto *given = qobject_cast<LiveTopic *>(topic.value<QObject *>())) {
        // A LiveTopic arrives as a raw pointer, so the owning pointer is looked up by id. If the
        // records hold another instance or none, the topic's data is shared instead and that
        // instance is used.
        live = LiveRecords::get().topic(given->id());
        if (live.data() != given) {
            live = LiveRecords::get().shareTopic(given->topic());
        }
    } else if (topic.canConvert<TopicBeanData>()) {
        live = LiveRecords::get().shareTopic(topic.value<TopicBeanData>());
    }
    if (live == m_live) {
        return;
    }
    // Other holders can keep the old topic alive, and without the disconnect its changes would
    // still raise topicChanged here.
    if (m_live) {
        disconnect(m_live.data(), &LiveRecord::changed, this, &SubscribeBtnState::topicChanged);
    }
    m_live = std::move(live);
    if (m_live) {
        connect(m_live.data(), &LiveRecord::changed, this, &SubscribeBtnState::topicChanged);
    }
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
    // The default of -1 means no page: the manager then gets nullopt and the login sheet
    // TrackPage::other.
    const std::optional<TrackPage> page = m_page >= 0 ? std::optional<TrackPage>(TrackPage(m_page)) : std::nullopt;
    // Checked before the topic, so a logged-out press opens the sheet even on a button without
    // one.
    if (UserModel::get().isTokenEmpty()) {
        LoginSheetOptions options;
        options.isFromSubscribeBtn = true;
        options.eventPage = page.value_or(TrackPage::other);
        Navigation::instance().showLoginSheet(context, options);
        co_return;
    }
    if (!m_live) {
        co_return;
    }
    setLoading(true);
    // Held for the wait: the button may be given another topic meanwhile.
    const QSharedPointer<LiveTopic> live = m_live;
    // Fixed before the wait because an accepted change flips the live flag: read afterwards, a
    // successful subscribe would be reported as an unsubscribe.
    const bool subscribing = !live->isSubscribed();
    const QString topicId = live->record()->id ? live->idText() : QString();
    SubscribeOptions options;
    options.refreshHome = false;
    options.topicBeanData = std::make_shared<TopicBeanData>(live->topic());
    // An empty string counts as not given and leaves the option at nullopt.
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
    setLoading(false);
    Q_EMIT changeFinished(subscribing, ok);
}
