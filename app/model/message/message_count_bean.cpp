#include "model/message/message_count_bean.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(MessageCount, messageCount,
    jsonField("count", &MessageCount::count),
    jsonField("type", &MessageCount::type))

LUMO_JSON_TABLE(MessageCountResult, messageCountResult,
    jsonField("types", &MessageCountResult::types))
// clang-format on
