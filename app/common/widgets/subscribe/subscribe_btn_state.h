#pragma once

#include "model/live/live_topic.h"
#include "model/topic/topic_bean_data.h"

#include <QObject>
#include <QSharedPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The state of a SubscribeBtn: the topic's live instance, whose flag and count every screen shares
// (a subscription accepted anywhere shows here at once, the count with it), and the busy state of
// a press. Logged out, a press asks for the login sheet and sends nothing; logged in it turns busy,
// asks the subscription manager for the opposite of the topic's state (the manager writes the
// accepted change into the live topic) and turns idle.
class SubscribeBtnState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // A TopicBeanData (its id's live instance is shown) or a LiveTopic.
    Q_PROPERTY(QVariant topic READ topic WRITE setTopic NOTIFY topicChanged)
    Q_PROPERTY(LiveTopic *liveTopic READ liveTopic NOTIFY topicChanged)
    Q_PROPERTY(bool isSubscribed READ isSubscribed NOTIFY topicChanged)
    Q_PROPERTY(qint64 subscribeCount READ subscribeCount NOTIFY topicChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // A TrackPage number, reported with the click and the login sheet.
    Q_PROPERTY(int page MEMBER m_page NOTIFY configChanged)
    Q_PROPERTY(QString referId MEMBER m_referId NOTIFY configChanged)
    Q_PROPERTY(QString columnId MEMBER m_columnId NOTIFY configChanged)
    Q_PROPERTY(QString clickPlace MEMBER m_clickPlace NOTIFY configChanged)

public:
    explicit SubscribeBtnState(QObject *parent = nullptr);

    QVariant topic() const;
    void setTopic(const QVariant &topic);
    LiveTopic *liveTopic() const { return m_live.data(); }
    bool isSubscribed() const { return m_live && m_live->isSubscribed(); }
    qint64 subscribeCount() const { return m_live ? m_live->subscribeCount() : 0; }
    bool isLoading() const { return m_isLoading; }

    // `context`: the button, for the login sheet and the failure toast.
    Q_INVOKABLE void press(QObject *context);
    QCoro::Task<void> onPressed(QObject *context);

Q_SIGNALS:
    void topicChanged();
    void isLoadingChanged();
    void configChanged();
    // A subscription event for this topic arrived (onSubscribeChanged).
    void subscribeChanged();
    // A press ended (`subscribing`: the change asked for; `ok`: the back end accepted it).
    void changeFinished(bool subscribing, bool ok);

private:
    void setLoading(bool loading);

    QSharedPointer<LiveTopic> m_live;
    bool m_isLoading = false;
    int m_page = -1;
    QString m_referId, m_columnId, m_clickPlace;
};
