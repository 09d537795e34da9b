#include "model/live/live_topic.h"

#include <algorithm>

LiveTopic::LiveTopic(TopicBeanData topic, QObject *parent)
    : LiveRecord(topic.id.value_or(0), parent)
    , m_record(std::make_shared<TopicBeanData>(std::move(topic)))
{
}

std::optional<bool> LiveTopic::subscribedState() const
{
    return m_record->isSubscribedNew ? m_record->isSubscribedNew : m_record->isSubscribedOld;
}

void LiveTopic::update(const TopicBeanData &fresh)
{
    // A short form of the topic (a feed's topic line, a search hit) may lack the flag or the
    // count: what is known stays then.
    const std::optional<bool> subscribed = subscribedState();
    const std::optional<qint64> count
        = m_record->subscribeCountNew ? m_record->subscribeCountNew : m_record->subscribeCountOld;
    *m_record = fresh;
    if (!subscribedState()) {
        m_record->setIsSubscribed(subscribed);
    }
    if (!m_record->subscribeCountNew && !m_record->subscribeCountOld) {
        m_record->setSubscribeCount(count);
    }
    execNotify();
}

bool LiveTopic::setSubscribed(bool subscribed, bool adjustCount)
{
    if (subscribedState() == subscribed) {
        return false;
    }
    m_record->setIsSubscribed(subscribed);
    if (adjustCount) {
        const qint64 count = m_record->subscribeCount().value_or(0);
        m_record->setSubscribeCount(subscribed ? count + 1 : std::max<qint64>(count - 1, 0));
    }
    execNotify();
    return true;
}
