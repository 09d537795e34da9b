#pragma once

#include "model/generated/json/base/json_convert.h"

// The unread count of one message type.
struct MessageCount : JsonConvert {
    LUMO_JSON_RECORD(MessageCount)

    Required<qint64, "count"> count;
    Required<qint64, "type"> type;
};
LUMO_JSON_HELPERS(MessageCount, messageCount)

// The unread counts by message type.
struct MessageCountResult : JsonConvert {
    LUMO_JSON_RECORD(MessageCountResult)

    std::optional<std::vector<MessageCount>> types;
};
LUMO_JSON_HELPERS(MessageCountResult, messageCountResult)
