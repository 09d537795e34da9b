#pragma once

#include "model/feed/feed_bean_data.h"
#include "model/live/live_record.h"

#include <memory>

// The one live feed item of an id. The record itself is shared (`record()`), so the detail page's
// comment bar and app bar can keep writing into it; the changes below write both fields of a pair
// and are announced once, and only when a value really changed.
class LiveFeed : public LiveRecord
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("handed out by LiveRecords")
    Q_PROPERTY(FeedBeanData feed READ feed NOTIFY changed)
    Q_PROPERTY(qint64 zols READ zols NOTIFY changed)
    Q_PROPERTY(bool isCollected READ isCollected NOTIFY changed)
    Q_PROPERTY(qint64 collectedNum READ collectedNum NOTIFY changed)
    Q_PROPERTY(bool isLocalRead READ isLocalRead NOTIFY changed)
    Q_PROPERTY(qint64 readCount READ readCount NOTIFY changed)
    Q_PROPERTY(QString topicId READ topicId NOTIFY changed)

public:
    explicit LiveFeed(FeedBeanData feed, QObject *parent = nullptr);

    const std::shared_ptr<FeedBeanData> &record() const { return m_record; }
    FeedBeanData feed() const { return *m_record; }
    qint64 zols() const { return m_record->zolsValue(); }
    bool isCollected() const { return m_record->isCollectedValue(); }
    qint64 collectedNum() const { return m_record->collectedNumValue(); }
    bool isLocalRead() const { return m_record->isLocalReadValue(); }
    qint64 readCount() const;
    // The item's topic id as text, "" without a topic.
    QString topicId() const;

    // A fresh answer of the back end: takes what it carries, field by field (another list's answer
    // may lack the topic line, the source or the favourite flag); a read on this device stays, and
    // so does a known web address under an answer's empty one.
    void update(const FeedBeanData &fresh);
    // Opened: marked read on this device; `countRead` also adds one to a present read count.
    void markRead(bool countRead = false);
    void setZols(qint64 count);
    // Favourite flag, and the count one up or down (never below 0) when the flag changes.
    void setCollected(bool collected);
    void setCommentNum(qint64 count);
    // The subscribed flag of the item's topic; false when the item has another topic or none.
    bool setTopicSubscribed(qint64 topicId, bool subscribed);
    // The session ended (a login, logout or account cancellation): what the last user had told
    // (favourite flag, like, the topic line's subscribed flag) is forgotten until the next answer.
    void endSession();

private:
    // Sets `url` when it is an address and the record has none.
    void takeAddress(const std::optional<QString> &url);

    std::shared_ptr<FeedBeanData> m_record;
};
