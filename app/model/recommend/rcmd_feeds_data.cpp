#include "model/recommend/rcmd_feeds_data.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(RcmdFeedData, rcmdFeedData,
    jsonField("cursor", &RcmdFeedData::cursor),
    jsonField("hasMore", &RcmdFeedData::hasMore),
    jsonField("data", &RcmdFeedData::data))
// clang-format on
