#pragma once

#include "model/feed/feed_bean_data.h"

// A cursor page of feed items of the home tab (subscribed and recommended feeds).
struct RcmdFeedData : JsonConvert {
    LUMO_JSON_RECORD(RcmdFeedData)

    std::optional<QString> cursor; // sent back for the next page
    std::optional<bool> hasMore;
    std::optional<std::vector<FeedBeanData>> data;
};
LUMO_JSON_HELPERS(RcmdFeedData, rcmdFeedData)
