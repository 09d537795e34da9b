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
    // A short form of the topic (a feed's topic line, a search hit) lacks the description, the
    // avatars or the push type: what it does not carry stays.
    m_record->mergeFrom(fresh);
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

void LiveTopic::endSession()
{
    TopicBeanData &topic = *m_record;
    if (!topic.isSubscribedOld && !topic.isSubscribedNew && !topic.pushTypeOld && !topic.pushTypeNew
        && !topic.pushChoiceOld && !topic.pushChoiceNew) {
        return;
    }
    // The count is the topic's, not the user's: it stays.
    topic.setIsSubscribed(std::nullopt);
    topic.setPushType(std::nullopt);
    topic.pushChoiceOld = topic.pushChoiceNew = std::nullopt;
    execNotify();
}
