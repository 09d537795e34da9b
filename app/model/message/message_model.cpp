/*
 * Ties the JSON keys of a message and of a message page to their fields, and turns a message's
 * creation time into display text on demand.
 */
#include "model/message/message_model.h"

#include "common/utils/string_extension.h"
#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(MessageModel, messageModel,
    jsonField("msg_id", &MessageModel::id),
    jsonField("title", &MessageModel::title),
    jsonField("content", &MessageModel::content),
    jsonField("jump_url", &MessageModel::jumpUrl),
    jsonField("create_time", &MessageModel::time))

LUMO_JSON_TABLE(MessListResult, messListResult,
    jsonField("has_more", &MessListResult::hasMore),
    jsonField("unread_num", &MessListResult::unreadNum),
    jsonField("msg_list", &MessListResult::msgList))
// clang-format on

QString MessageModel::showTime() const
{
    // Once made, the text is not renewed, even if `time` is changed afterwards.
    if (!m_showTime)
        m_showTime = StringExtension::formatLastShowTime(time.get());
    return *m_showTime;
}
