#pragma once

#include "model/feed/feed_bean_data.h"
#include "model/topic/topic_bean_data.h"

// The data of a topic's long share picture.
struct PicShareInfo : JsonConvert {
    LUMO_JSON_RECORD(PicShareInfo)

    std::optional<qint64> currentTime; // seconds (at most 10 digits) or milliseconds
    std::optional<std::vector<FeedBeanData>> feeds;
    std::optional<QString> qrcodeUrl;
    std::optional<TopicBeanData> topic;

    // The picture's local date as "2023/5/7": of `currentTime` when it is above 0, else of the
    // server-corrected clock.
    QString formatTime() const;
};
LUMO_JSON_HELPERS(PicShareInfo, picShareInfo)
