#pragma once

#include "model/generated/json/base/json_convert.h"

// The author of a topic chat-room comment or reply.
struct TopicCommentUser : JsonConvert {
    Q_GADGET
    Q_PROPERTY(QString nickname READ nicknameText)
    Q_PROPERTY(QString avatar READ avatarText)
public:
    LUMO_JSON_RECORD(TopicCommentUser)
    static const Required<qint64, "userId"> &identityOf(const TopicCommentUser &r) { return r.userId; }

    Required<qint64, "userId"> userId;
    std::optional<QString> nickname;
    std::optional<QString> avatar;

    QString nicknameText() const { return nickname.value_or(QString()); }
    QString avatarText() const { return avatar.value_or(QString()); }
};
LUMO_JSON_HELPERS(TopicCommentUser, topicCommentUser)

// One comment, or one reply to a comment, in a topic's chat room.
struct TopicCommentBean : JsonConvert {
    Q_GADGET
    Q_PROPERTY(QString content READ contentText)
    Q_PROPERTY(QString showTime READ showTime)
    Q_PROPERTY(bool liked MEMBER liked)
    Q_PROPERTY(qint64 likeCount MEMBER likeCount)
    Q_PROPERTY(qint64 replyCount MEMBER replyCount)
    Q_PROPERTY(bool isReply READ isReply)
    Q_PROPERTY(QVariant user READ userValue)
    Q_PROPERTY(QVariant replyToUser READ replyToUserValue)
    Q_PROPERTY(bool isSelected MEMBER isSelected)
    Q_PROPERTY(bool isLoadingReplies MEMBER isLoadingReplies)
public:
    LUMO_JSON_RECORD(TopicCommentBean)

    QString commentId; // for a reply: the comment it belongs to
    QString id; // the reply's own id
    std::optional<QString> content;
    std::optional<qint64> createTime;
    Required<TopicCommentUser, "user"> user;
    std::optional<TopicCommentUser> replyToUser;
    bool liked = false;
    qint64 likeCount = 0;
    qint64 replyCount = 0;
    QString replyToId; // empty for a comment

    // Local state of the chat room; never read or written as JSON.
    bool isSelected = false;
    QString parentCommentId;
    bool isLoadingReplies = false;

    bool isReply() const { return !replyToId.isEmpty(); }
    // The kind of entity a like request names: 2 reply, 1 comment.
    int entityType() const { return isReply() ? 2 : 1; }
    QString primaryId() const { return isReply() ? id : commentId; }
    QString theParentCommentId() const { return isReply() ? parentCommentId : commentId; }

    QString contentText() const { return content.value_or(QString()); }
    // The relative time text of `createTime`, made at the first read and kept; empty without a time.
    QString showTime() const;
    QVariant userValue() const;
    QVariant replyToUserValue() const;

private:
    mutable std::optional<QString> m_showTime;
};
LUMO_JSON_HELPERS(TopicCommentBean, topicCommentBean)
