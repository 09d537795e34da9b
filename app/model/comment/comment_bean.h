#pragma once

#include "model/generated/json/base/json_convert.h"

// The author of a feed item's comment.
struct CommentUser : JsonConvert {
    Q_GADGET
    Q_PROPERTY(QString nickname READ nicknameText)
    Q_PROPERTY(QString avatar READ avatarText)
public:
    LUMO_JSON_RECORD(CommentUser)
    static const Required<qint64, "userId"> &identityOf(const CommentUser &r) { return r.userId; }

    Required<qint64, "userId"> userId;
    std::optional<QString> nickname;
    std::optional<QString> avatar;

    QString nicknameText() const { return nickname.value_or(QString()); }
    QString avatarText() const { return avatar.value_or(QString()); }
};
LUMO_JSON_HELPERS(CommentUser, commentUser)

// One comment of a feed item.
struct CommentBean : JsonConvert {
    Q_GADGET
    Q_PROPERTY(QString content READ contentText)
    Q_PROPERTY(QString showTime READ showTime)
    Q_PROPERTY(QVariant user READ userValue)
    Q_PROPERTY(bool isHighlighted MEMBER isHighlighted)
    Q_PROPERTY(bool isExpanded MEMBER isExpanded)
    Q_PROPERTY(bool isSelected MEMBER isSelected)
public:
    LUMO_JSON_RECORD(CommentBean)
    // The id that keys the one shared instance of the comment.
    static constexpr std::string_view kSharedIdKey = "comment_id";

    Required<qint64, "commentId"> commentId;
    std::optional<QString> content;
    std::optional<qint64> createTime;
    Required<CommentUser, "user"> user;

    // Local state of the comment list; never read or written as JSON.
    bool isHighlighted = false;
    bool isExpanded = false;
    bool isSelected = false;

    QString contentText() const { return content.value_or(QString()); }
    // The relative time text of `createTime`, made at the first read and kept; empty without a time.
    QString showTime() const;
    QVariant userValue() const;

private:
    mutable std::optional<QString> m_showTime;
};
LUMO_JSON_HELPERS(CommentBean, commentBean)

// A cursor page of a feed item's comments.
struct CommentListBean : JsonConvert {
    LUMO_JSON_RECORD(CommentListBean)

    bool hasMore = false;
    std::optional<qint64> maxCursor;
    std::optional<qint64> minCursor;
    std::optional<std::vector<CommentBean>> data;
    std::optional<qint64> commentCount;
    std::optional<bool> isTopicCreator;

    // Local: copies of hasMore set by the comment request after an upward or any other load.
    bool hasMoreUp = false;
    bool hasMoreDown = false;
};
LUMO_JSON_HELPERS(CommentListBean, commentListBean)
