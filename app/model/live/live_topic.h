#pragma once

#include "model/live/live_record.h"
#include "model/topic/topic_bean_data.h"

#include <memory>
#include <optional>

// The one live topic of an id: its subscription flag and count as every card, row and page of
// the topic shows them. Changes write both fields of a pair and are announced once.
class LiveTopic : public LiveRecord
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("handed out by LiveRecords")
    Q_PROPERTY(TopicBeanData topic READ topic NOTIFY changed)
    Q_PROPERTY(bool isSubscribed READ isSubscribed NOTIFY changed)
    Q_PROPERTY(qint64 subscribeCount READ subscribeCount NOTIFY changed)
    Q_PROPERTY(QString displaySubscribeCount READ displaySubscribeCount NOTIFY changed)

public:
    explicit LiveTopic(TopicBeanData topic, QObject *parent = nullptr);

    const std::shared_ptr<TopicBeanData> &record() const { return m_record; }
    TopicBeanData topic() const { return *m_record; }
    bool isSubscribed() const { return m_record->isSubscribedValue(); }
    // Absent while no answer told it.
    std::optional<bool> subscribedState() const;
    qint64 subscribeCount() const { return m_record->subscribeCountValue(); }
    QString displaySubscribeCount() const { return m_record->displaySubscribeCount(); }

    // A fresh answer of the back end: takes what it carries, field by field.
    void update(const TopicBeanData &fresh);
    // A subscription change: the flag, and with `adjustCount` the count one up or down (an absent
    // count counts as 0; a stale 0 stays 0). Nothing when the flag already has that value.
    bool setSubscribed(bool subscribed, bool adjustCount);
    // The session ended: the last user's subscription and push setting are forgotten until the next
    // answer (or the new user's subscribed list) tells them; the count and every other field stay.
    void endSession();

private:
    std::shared_ptr<TopicBeanData> m_record;
};
