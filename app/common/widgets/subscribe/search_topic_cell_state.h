#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The subscribe button of a topic cell (search results, the discover pages). Logged out it asks for the login sheet and
// does nothing else; logged in it turns busy, asks the subscription manager for the opposite of the topic's state and
// turns idle when that completes, whatever the outcome. It never edits the topic: an accepted change comes back to the
// result list as SubjectOperatorEvent.
class SearchTopicCellState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit SearchTopicCellState(QObject *parent = nullptr);

    bool busy() const { return m_busy; }

    // `topic`: a TopicBeanData; `page`: the TrackPage number of the tab; `context`: the cell item.
    Q_INVOKABLE void tapSubscribe(const QVariant &topic, int page, QObject *context);
    QCoro::Task<void> subscribeFlow(QVariant topic, int page, QObject *context);

Q_SIGNALS:
    void busyChanged();

private:
    void setBusy(bool busy);
    bool m_busy = false;
};
