#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

// The favourite toggle of a common feed cell. One request at a time: a second tap while the first
// is under way does nothing, so a double tap never sends the same change twice.
class CommonFeedCellState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant feed READ feed WRITE setFeed NOTIFY feedChanged)
    Q_PROPERTY(bool collected READ collected NOTIFY collectedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit CommonFeedCellState(QObject *parent = nullptr);

    QVariant feed() const { return m_feed; }
    void setFeed(const QVariant &feed);
    bool collected() const { return m_collected; }
    bool busy() const { return m_busy; }

    // `context`: the cell, for the toasts; nothing after the wait once it is gone.
    Q_INVOKABLE void toggleCollection(QObject *context);
    QCoro::Task<void> toggle(QObject *context);

Q_SIGNALS:
    void feedChanged();
    void collectedChanged();
    void busyChanged();
    // The back end accepted the change: the owner of the record writes it back.
    void collectionChanged(qint64 feedId, bool collected);

private:
    QVariant m_feed;
    bool m_collected = false;
    bool m_busy = false;
};
