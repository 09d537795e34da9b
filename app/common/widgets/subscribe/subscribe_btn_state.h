#pragma once

#include "model/topic/topic_bean_data.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The state of a SubscribeBtn: its own copy of the topic, kept in line with subscription changes
// made anywhere (SubjectOperatorEvent), and the busy state of a press. Logged out, a press asks for
// the login sheet and sends nothing; logged in it turns busy, asks the subscription manager for the
// opposite of the topic's state, updates flag and count when that succeeds and turns idle.
class SubscribeBtnState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant topic READ topic WRITE setTopic NOTIFY topicChanged)
    Q_PROPERTY(bool isSubscribed READ isSubscribed NOTIFY topicChanged)
    Q_PROPERTY(qint64 subscribeCount READ subscribeCount NOTIFY topicChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // A TrackPage number, reported with the click and the login sheet.
    Q_PROPERTY(int page MEMBER m_page NOTIFY configChanged)
    Q_PROPERTY(QString referId MEMBER m_referId NOTIFY configChanged)
    Q_PROPERTY(QString columnId MEMBER m_columnId NOTIFY configChanged)
    Q_PROPERTY(QString clickPlace MEMBER m_clickPlace NOTIFY configChanged)
    // Whether an accepted change is written into the topic here (flag and count). Off for buttons
    // that leave the flag to the subscription event alone.
    Q_PROPERTY(bool updatesTopic MEMBER m_updatesTopic NOTIFY configChanged)

public:
    explicit SubscribeBtnState(QObject *parent = nullptr);

    QVariant topic() const { return QVariant::fromValue(m_topic); }
    void setTopic(const QVariant &topic);
    const TopicBeanData &topicRecord() const { return m_topic; }
    bool isSubscribed() const { return m_topic.isSubscribedValue(); }
    qint64 subscribeCount() const { return m_topic.subscribeCountValue(); }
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

    TopicBeanData m_topic;
    bool m_isLoading = false;
    int m_page = -1;
    QString m_referId, m_columnId, m_clickPlace;
    bool m_updatesTopic = true;
};
