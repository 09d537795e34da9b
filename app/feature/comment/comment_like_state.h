#pragma once

#include "model/comment/topic_comment_bean.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <qcorotask.h>

// The like button of a chat-room comment or reply. A tap changes the shown state at once and then
// tells the back end; the answer is not used and a failure shows nothing. A logged-out user's likes
// are also kept on this device so the chat room can mark them.
class CommentLikeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The comment as a value from QML (the button then keeps its own copy); C++ rows share theirs.
    Q_PROPERTY(QVariant comment READ commentValue WRITE setCommentValue NOTIFY changed)
    Q_PROPERTY(QString topicId MEMBER topicId NOTIFY changed)
    Q_PROPERTY(bool liked READ liked NOTIFY changed)
    Q_PROPERTY(qint64 likeCount READ likeCount NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool isRequesting READ isRequesting NOTIFY changed)

public:
    explicit CommentLikeState(QObject *parent = nullptr);

    void setComment(std::shared_ptr<TopicCommentBean> comment);
    std::shared_ptr<TopicCommentBean> comment() const { return _comment; }
    QVariant commentValue() const;
    void setCommentValue(const QVariant &value);

    QString topicId;

    bool liked() const { return _comment && _comment->liked; }
    qint64 likeCount() const { return _comment ? _comment->likeCount : 0; }
    // The count, or nothing below 1.
    QString countText() const;
    bool isRequesting() const { return isRequesting_; }

    Q_INVOKABLE void tap();
    QCoro::Task<void> _tap();

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<TopicCommentBean> _comment;
    bool isRequesting_ = false;
};
