#include "common/live/live_records.h"

#include "common/event_bus/collection_event.h"
#include "common/session/login_event.h"

#include <QQmlEngine>

namespace {
// The deleter of every live instance: QML may still hold the object during the current event, so
// it goes with the next turn of the event loop.
void deleteLive(QObject *object)
{
    object->deleteLater();
}

// Runs `apply` on every instance still held. Over a copy: a holder that redraws may take further
// records meanwhile.
template <typename Live, typename Apply>
void forEachHeld(const QHash<qint64, QWeakPointer<Live>> &instances, Apply apply)
{
    const QList<QWeakPointer<Live>> held = instances.values();
    for (const QWeakPointer<Live> &weak : held) {
        if (const QSharedPointer<Live> live = weak.toStrongRef()) {
            apply(*live);
        }
    }
}

qint64 idOf(const QString &text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok, 10);
    return ok ? id : 0;
}
} // namespace

LiveRecords::LiveRecords()
{
    m_collectionEvent = EventBusUtil::listen<CollectionEvent>(
        this, [this](const CollectionEvent &event) { applyCollection(event.feedId, event.isCollection); });
    m_loginEvent = EventBusUtil::listen<LoginEvent>(this, [this](const LoginEvent &) { endSession(); });
}

LiveRecords &LiveRecords::get()
{
    static LiveRecords *instance = new LiveRecords;
    return *instance;
}

LiveRecords *LiveRecords::create(QQmlEngine *, QJSEngine *)
{
    LiveRecords *instance = &get();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

template <class Live, class Record>
QSharedPointer<Live> LiveRecords::acquire(QHash<qint64, QWeakPointer<Live>> &table, const Record &record, bool fresh)
{
    const std::optional<qint64> id = record.id;
    if (id) {
        if (QSharedPointer<Live> live = table.value(*id).toStrongRef()) {
            if (fresh) {
                {
                    // One announcement for the answer and the subscription laid over it.
                    const QSignalBlocker quiet(live.data());
                    live->update(record);
                    applyKnownSubscription(*live);
                }
                live->execNotify();
            }
            return live;
        }
    }
    QSharedPointer<Live> live(new Live(record), deleteLive);
    applyKnownSubscription(*live);
    QQmlEngine::setObjectOwnership(live.data(), QQmlEngine::CppOwnership);
    if (id) {
        table.insert(*id, live);
        // Drop the entry with its instance, unless a newer instance took the id meanwhile.
        connect(live.data(), &QObject::destroyed, this, [this, &table, key = *id] {
            auto it = table.find(key);
            if (it != table.end() && it->isNull()) {
                table.erase(it);
            }
        });
    }
    return live;
}

QSharedPointer<LiveFeed> LiveRecords::shareFeed(const FeedBeanData &feed)
{
    // Nothing of the copy reaches an existing instance, its address included: a stored copy (a
    // read-history row) is older than what the lists showing the item say, and taken over it would
    // change how their rows open for having looked at another list.
    return acquire(m_feeds, feed, false);
}

QSharedPointer<LiveTopic> LiveRecords::shareTopic(const TopicBeanData &topic)
{
    return acquire(m_topics, topic, false);
}

QSharedPointer<LiveFeed> LiveRecords::updateFeed(const FeedBeanData &feed)
{
    return acquire(m_feeds, feed, true);
}

QSharedPointer<LiveTopic> LiveRecords::updateTopic(const TopicBeanData &topic)
{
    return acquire(m_topics, topic, true);
}

QSharedPointer<LiveFeed> LiveRecords::feed(qint64 id) const
{
    return m_feeds.value(id).toStrongRef();
}

QSharedPointer<LiveTopic> LiveRecords::topic(qint64 id) const
{
    return m_topics.value(id).toStrongRef();
}

LiveFeed *LiveRecords::feedById(const QString &id) const
{
    return feed(idOf(id)).data();
}

std::optional<bool> LiveRecords::subscribedState(qint64 topicId) const
{
    const QSharedPointer<LiveTopic> live = topic(topicId);
    return live ? live->subscribedState() : std::nullopt;
}

void LiveRecords::applyKnownSubscription(LiveTopic &topic) const
{
    const auto known = m_subscribed.constFind(topic.id());
    if (known != m_subscribed.cend()) {
        topic.record()->setIsSubscribed(*known);
    }
}

void LiveRecords::applyKnownSubscription(LiveFeed &feed) const
{
    std::optional<FeedBeanDataTopic> &topic = feed.record()->topic;
    const auto known = topic && topic->id ? m_subscribed.constFind(*topic->id) : m_subscribed.cend();
    if (known != m_subscribed.cend()) {
        topic->isSubscribedOld = topic->isSubscribedNew = *known;
    }
}

void LiveRecords::applySubscription(qint64 topicId, bool subscribed, bool adjustCount)
{
    m_subscribed.insert(topicId, subscribed);
    if (const QSharedPointer<LiveTopic> live = topic(topicId)) {
        live->setSubscribed(subscribed, adjustCount);
    }
    forEachHeld(m_feeds, [topicId, subscribed](LiveFeed &live) { live.setTopicSubscribed(topicId, subscribed); });
}

void LiveRecords::endSession()
{
    // Subscriptions, favourites and likes belong to the user: another user's (or none) come from
    // the answers again.
    m_subscribed.clear();
    forEachHeld(m_topics, [](LiveTopic &live) { live.endSession(); });
    forEachHeld(m_feeds, [](LiveFeed &live) { live.endSession(); });
}

void LiveRecords::applyCollection(qint64 feedId, bool collected)
{
    if (const QSharedPointer<LiveFeed> live = feed(feedId)) {
        live->setCollected(collected);
    }
}
