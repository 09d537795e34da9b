#pragma once

#include "common/event_bus/event_bus_util.h"
#include "model/live/live_feed.h"
#include "model/live/live_topic.h"

#include <QHash>
#include <QObject>
#include <QSharedPointer>
#include <QWeakPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

// Hands out the one live instance per feed id and per topic id. The registry only remembers them:
// the lists, route arguments and pages that show a record keep it alive, and it goes once the last
// of them lets go. Favourite events and accepted subscription changes update the live record here,
// once, and every holder redraws from its `changed`. A subscription accepted in this session also
// outlives the instances: a list answered later from older data (a cached today list, rows made
// again) still shows it, until the user logs in or out. An answer merges into the live instance
// field by field (LiveFeed::update, LiveTopic::update): lists of other shapes share the ids, and no
// list's answer is complete enough to reset a record whole.
class LiveRecords : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static LiveRecords &get();
    static LiveRecords *create(QQmlEngine *, QJSEngine *);

    // The live instance of the record's id, made from it when there is none yet; an existing one
    // keeps its values, web address included (the record is a copy someone held). A record without
    // an id gets an instance of its own that nobody else finds.
    QSharedPointer<LiveFeed> shareFeed(const FeedBeanData &feed);
    QSharedPointer<LiveTopic> shareTopic(const TopicBeanData &topic);
    // A fresh answer of the back end: the live instance takes what it carries, field by field (made
    // from it when there is none).
    QSharedPointer<LiveFeed> updateFeed(const FeedBeanData &feed);
    QSharedPointer<LiveTopic> updateTopic(const TopicBeanData &topic);
    // The live instance of an id, null when nothing holds one.
    QSharedPointer<LiveFeed> feed(qint64 id) const;
    QSharedPointer<LiveTopic> topic(qint64 id) const;

    // QML: the live instance of a decimal id ("" or unknown: null). The object stays owned here.
    Q_INVOKABLE LiveFeed *feedById(const QString &id) const;
    // The subscribed flag of a live topic; absent when no screen holds the topic or it never told.
    std::optional<bool> subscribedState(qint64 topicId) const;

    // An accepted subscription change: the topic's flag (and with `adjustCount` its count) and the
    // topic line of every live feed item of that topic.
    void applySubscription(qint64 topicId, bool subscribed, bool adjustCount);
    // A favourite change accepted by the back end.
    void applyCollection(qint64 feedId, bool collected);
    // A login, logout or account cancellation (each fires LoginEvent): every live record forgets
    // the last user's own state, and so do the subscriptions accepted in the session.
    void endSession();

private:
    LiveRecords();

    template <class Live, class Record>
    QSharedPointer<Live> acquire(QHash<qint64, QWeakPointer<Live>> &table, const Record &record, bool fresh);
    // Lays the subscriptions accepted in this session over a record made from an answer.
    void applyKnownSubscription(LiveTopic &topic) const;
    void applyKnownSubscription(LiveFeed &feed) const;

    QHash<qint64, QWeakPointer<LiveFeed>> m_feeds;
    QHash<qint64, QWeakPointer<LiveTopic>> m_topics;
    QHash<qint64, bool> m_subscribed; // topic id → subscribed, as accepted in this session
    EventSubscription m_collectionEvent;
    EventSubscription m_loginEvent;
};
