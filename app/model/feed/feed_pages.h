#pragma once

#include "model/feed/feed_bean_data.h"

// The pages in which the back end delivers feed items. Note that "min_cursor" is an integer in most of
// them but text in FeedBeanEntity.

// A page of a feed with cursors in both directions.
struct FeedBeanEntity : JsonConvert {
    LUMO_JSON_RECORD(FeedBeanEntity)

    std::optional<QString> minCursor;
    std::optional<QString> maxCursor;
    std::optional<bool> hasMore;
    std::optional<QString> unreadCursor;
    std::optional<std::vector<FeedBeanData>> data;
    std::optional<std::vector<TopicBeanData>> recommendTopics;
};
LUMO_JSON_HELPERS(FeedBeanEntity, feedBeanEntity)

// One template item of a UserFeedsData page.
struct FeedBeanTpl : JsonConvert {
    LUMO_JSON_RECORD(FeedBeanTpl)

    std::optional<qint64> tpl;
    std::optional<QString> title;
    std::optional<FeedBeanData> data;
};
LUMO_JSON_HELPERS(FeedBeanTpl, feedBeanTpl)

struct UserFeedsData : JsonConvert {
    LUMO_JSON_RECORD(UserFeedsData)

    std::optional<qint64> minCursor;
    std::optional<bool> hasMore;
    std::optional<QString> paginationType;
    std::optional<std::vector<FeedBeanTpl>> data;
};
LUMO_JSON_HELPERS(UserFeedsData, userFeedsData)

// A page of the user's favourite items.
struct CollectionFeedsBean : JsonConvert {
    LUMO_JSON_RECORD(CollectionFeedsBean)

    std::optional<qint64> minCursor;
    std::optional<bool> hasMore;
    std::optional<std::vector<FeedBeanData>> data;
};
LUMO_JSON_HELPERS(CollectionFeedsBean, collectionFeedsBean)

// A page of recently read items; its time cursor is a real.
struct RecentResult : JsonConvert {
    LUMO_JSON_RECORD(RecentResult)

    std::optional<double> nextTimeCursor;
    std::optional<bool> hasMore;
    std::optional<std::vector<FeedBeanData>> data;
};
LUMO_JSON_HELPERS(RecentResult, recentResult)

// A page of content search results.
struct SearchFeedResult : JsonConvert {
    LUMO_JSON_RECORD(SearchFeedResult)

    std::optional<std::vector<FeedBeanData>> data;
    std::optional<bool> hasMore;
    std::optional<qint64> offset;
};
LUMO_JSON_HELPERS(SearchFeedResult, searchFeedResult)

// A cursor page of media viewpoint items inside a topic's detail.
struct MediaViewpointBean : JsonConvert {
    LUMO_JSON_RECORD(MediaViewpointBean)

    std::optional<QString> cursor;
    std::optional<bool> hasMore;
    std::optional<std::vector<FeedBeanData>> data;
};
LUMO_JSON_HELPERS(MediaViewpointBean, mediaViewpointBean)
