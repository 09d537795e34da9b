#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The target of an input sheet.
namespace CommentTypeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(CommentType)
enum CommentType { feed, topic, reply };
Q_ENUM_NS(CommentType)
} // namespace CommentTypeNs
using CommentType = CommentTypeNs::CommentType;

enum class PostFeedCommentType { comment, delete_ };

// A feed comment was posted (comment) or deleted (delete_): the item's comment count moves by one
// wherever it is shown.
struct CommentFeedEvent {
    qint64 feedId = 0;
    PostFeedCommentType type = PostFeedCommentType::comment;
};

// A topic comment was posted.
struct CommentTopicEvent {
};

// A feed or topic input sheet closed with `text` in its field ("" after a post or when emptied).
struct CommentDraftEvent {
    CommentType type = CommentType::feed;
    std::optional<qint64> id;
    QString text;
};
