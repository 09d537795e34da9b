#include "model/live/live_feed.h"

LiveFeed::LiveFeed(FeedBeanData feed, QObject *parent)
    : LiveRecord(feed.id.value_or(0), parent)
    , m_record(std::make_shared<FeedBeanData>(std::move(feed)))
{
    // What one list made of the item (its page kind, its time texts) is that list's: the shared
    // record carries none, and each list lays its own over a copy (LiveFeedListModel).
    m_record->currentPage = CurrentPage::defaultPage;
    m_record->memoShowTime.reset();
    m_record->memoEventTime.reset();
}

qint64 LiveFeed::readCount() const
{
    return m_record->newReadCount.value_or(m_record->oldReadCount.value_or(0));
}

QString LiveFeed::topicId() const
{
    return m_record->topic && m_record->topic->id ? QString::number(*m_record->topic->id) : QString();
}

void LiveFeed::update(const FeedBeanData &fresh)
{
    const bool wasRead = m_record->isLocalReadValue();
    const std::optional<QString> address = m_record->url;
    m_record->mergeFrom(fresh);
    if (wasRead) {
        m_record->setIsFeedRead(true);
    }
    // A list that sends the item without its address ("") does not take away the one another list
    // gave: the same row would open the web window before the refresh and the in-app page after.
    takeAddress(address);
    execNotify();
}

void LiveFeed::takeAddress(const std::optional<QString> &url)
{
    if (url && !url->isEmpty() && m_record->urlText().isEmpty()) {
        m_record->url = url;
    }
}

void LiveFeed::markRead(bool countRead)
{
    bool changedAny = false;
    if (countRead && m_record->readCount()) {
        m_record->setReadCount(*m_record->readCount() + 1);
        changedAny = true;
    }
    if (!m_record->isLocalReadValue()) {
        m_record->setIsFeedRead(true);
        changedAny = true;
    }
    if (changedAny) {
        execNotify();
    }
}

void LiveFeed::setZols(qint64 count)
{
    if (m_record->zols == count) {
        return;
    }
    m_record->zols = count;
    execNotify();
}

void LiveFeed::setCollected(bool collected)
{
    if (m_record->isCollectedValue() == collected && m_record->isCollected().has_value()) {
        return;
    }
    const qint64 count = m_record->collectedNum().value_or(0);
    m_record->setIsCollected(collected);
    m_record->setCollectedNum(collected ? count + 1 : std::max<qint64>(count - 1, 0));
    execNotify();
}

void LiveFeed::setCommentNum(qint64 count)
{
    if (m_record->commentNum() == count) {
        return;
    }
    m_record->setCommentNum(count);
    execNotify();
}

bool LiveFeed::setTopicSubscribed(qint64 topicId, bool subscribed)
{
    std::optional<FeedBeanDataTopic> &topic = m_record->topic;
    if (!topic || topic->id != topicId) {
        return false;
    }
    if (topic->isSubscribed() == subscribed) {
        return false;
    }
    topic->isSubscribedOld = topic->isSubscribedNew = subscribed;
    execNotify();
    return true;
}

void LiveFeed::endSession()
{
    FeedBeanData &feed = *m_record;
    std::optional<FeedBeanDataTopic> &topic = feed.topic;
    if (!feed.isCollectedOld && !feed.isCollectedNew && !feed.oldLikeType && !feed.newLikeType
        && !(topic && (topic->isSubscribedOld || topic->isSubscribedNew))) {
        return;
    }
    feed.setIsCollected(std::nullopt);
    feed.oldLikeType = feed.newLikeType = std::nullopt;
    if (topic) {
        topic->isSubscribedOld = topic->isSubscribedNew = std::nullopt;
    }
    execNotify();
}
