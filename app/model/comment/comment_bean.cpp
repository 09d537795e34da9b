/*
 * Ties the JSON keys of a comment page, its comments and their authors to the struct members, and
 * builds the values that views read. Members without a table entry, such as isExpanded or
 * hasMoreUp, stay local.
 */
#include "model/comment/comment_bean.h"

#include "common/utils/string_extension.h"
#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(CommentUser, commentUser,
    jsonField("user_id", &CommentUser::userId),
    jsonField("nickname", &CommentUser::nickname),
    jsonField("avatar", &CommentUser::avatar))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(CommentBean, commentBean,
    jsonField("comment_id", &CommentBean::commentId),
    jsonField("content", &CommentBean::content),
    jsonField("create_time", &CommentBean::createTime),
    jsonField("user", &CommentBean::user))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(CommentListBean, commentListBean,
    jsonField("has_more", &CommentListBean::hasMore),
    jsonField("max_cursor", &CommentListBean::maxCursor),
    jsonField("min_cursor", &CommentListBean::minCursor),
    jsonField("data", &CommentListBean::data),
    jsonField("comment_count", &CommentListBean::commentCount),
    jsonField("is_topic_creator", &CommentListBean::isTopicCreator))
// clang-format on

QVariant CommentBean::userValue() const
{
    // The view gets a copy of the author, or an invalid QVariant, undefined in QML, when none is
    // set.
    return user.raw() ? QVariant::fromValue(*user.raw()) : QVariant();
}

QString CommentBean::showTime() const
{
    // The empty text is kept as well, so a createTime set or changed after the first read does not
    // alter the result.
    if (!m_showTime) {
        m_showTime = createTime ? StringExtension::formatFromEventAndComment(*createTime) : QString();
    }
    return *m_showTime;
}
