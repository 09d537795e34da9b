#include "model/feed/feed_pages.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(FeedBeanEntity, feedBeanEntity,
    jsonField("min_cursor", &FeedBeanEntity::minCursor),
    jsonField("max_cursor", &FeedBeanEntity::maxCursor),
    jsonField("has_more", &FeedBeanEntity::hasMore),
    jsonField("unread_cursor", &FeedBeanEntity::unreadCursor),
    jsonField("data", &FeedBeanEntity::data),
    jsonField("recommend_topics", &FeedBeanEntity::recommendTopics))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(FeedBeanTpl, feedBeanTpl,
    jsonField("tpl", &FeedBeanTpl::tpl),
    jsonField("title", &FeedBeanTpl::title),
    jsonField("data", &FeedBeanTpl::data))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(UserFeedsData, userFeedsData,
    jsonField("min_cursor", &UserFeedsData::minCursor),
    jsonField("has_more", &UserFeedsData::hasMore),
    jsonField("pagination_type", &UserFeedsData::paginationType),
    jsonField("data", &UserFeedsData::data))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(CollectionFeedsBean, collectionFeedsBean,
    jsonField("min_cursor", &CollectionFeedsBean::minCursor),
    jsonField("has_more", &CollectionFeedsBean::hasMore),
    jsonField("data", &CollectionFeedsBean::data))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(RecentResult, recentResult,
    jsonField("next_time_cursor", &RecentResult::nextTimeCursor),
    jsonField("has_more", &RecentResult::hasMore),
    jsonField("data", &RecentResult::data))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(SearchFeedResult, searchFeedResult,
    jsonField("data", &SearchFeedResult::data),
    jsonField("has_more", &SearchFeedResult::hasMore),
    jsonField("offset", &SearchFeedResult::offset))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(MediaViewpointBean, mediaViewpointBean,
    jsonField("cursor", &MediaViewpointBean::cursor),
    jsonField("hasMore", &MediaViewpointBean::hasMore),
    jsonField("data", &MediaViewpointBean::data))
// clang-format on
