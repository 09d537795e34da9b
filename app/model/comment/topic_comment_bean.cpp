/*
 * Ties the JSON keys of a chat-room comment or reply to one shared struct and builds the values
 * that views read. Both kinds use the same table; a filled replyToId is what makes an entry a
 * reply.
 */
#include "model/comment/topic_comment_bean.h"

#include "common/utils/string_extension.h"
#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(TopicCommentUser, topicCommentUser,
    jsonField("userId", &TopicCommentUser::userId),
    jsonField("nickname", &TopicCommentUser::nickname),
    jsonField("avatar", &TopicCommentUser::avatar))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(TopicCommentBean, topicCommentBean,
    jsonField("commentId", &TopicCommentBean::commentId),
    jsonField("id", &TopicCommentBean::id),
    jsonField("content", &TopicCommentBean::content),
    jsonField("createTime", &TopicCommentBean::createTime),
    jsonField("user", &TopicCommentBean::user),
    jsonField("replyToUser", &TopicCommentBean::replyToUser),
    jsonField("liked", &TopicCommentBean::liked),
    jsonField("likeCount", &TopicCommentBean::likeCount),
    jsonField("replyCount", &TopicCommentBean::replyCount),
    jsonField("replyToId", &TopicCommentBean::replyToId))
// clang-format on

QVariant TopicCommentBean::userValue() const
{
    // A view shows an unset author as nothing rather than failing.
    return user.raw() ? QVariant::fromValue(*user.raw()) : QVariant();
}

QVariant TopicCommentBean::replyToUserValue() const
{
    // Unlike the required author, replyToUser is a plain optional and is tested directly; without
    // one the view gets an invalid QVariant.
    return replyToUser ? QVariant::fromValue(*replyToUser) : QVariant();
}

QString TopicCommentBean::showTime() const
{
    // The text is made once, so it does not move on as time passes, and a later change of
    // createTime is not followed.
    if (!m_showTime) {
        m_showTime = createTime ? StringExtension::formatFromEventAndComment(*createTime) : QString();
    }
    return *m_showTime;
}
