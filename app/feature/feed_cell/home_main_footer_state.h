#pragma once

#include "model/feed/feed_bean_data.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

struct CommentFeedEvent;

// The footer line of a feed cell: reactions, comments and time of its item. It keeps its own
// copy of the item; while the item has no live instance it moves the comment count by the
// comment events of that item until the cell hands it the item again (a live item counts the
// comment itself and the cell hands the footer its new values).
class HomeMainFooterState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant feed READ feed WRITE setFeed NOTIFY changed)
    Q_PROPERTY(QString zolText READ zolText NOTIFY changed)
    Q_PROPERTY(QString commentText READ commentText NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed)

public:
    explicit HomeMainFooterState(QObject *parent = nullptr);

    QVariant feed() const { return QVariant::fromValue(m_feed); }
    void setFeed(const QVariant &feed);
    // "<count>点赞" while reactions are above 0, else "".
    QString zolText() const;
    // "<count>评论" while comments are above 0, else "".
    QString commentText() const;
    QString timeText() const { return m_time; }
    qint64 commentCount() const { return m_feed.commentNumValue(); }

Q_SIGNALS:
    void changed();

private:
    void onComment(const CommentFeedEvent &event);

    FeedBeanData m_feed;
    QString m_time;
};
