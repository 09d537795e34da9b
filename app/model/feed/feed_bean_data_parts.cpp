#include "model/feed/feed_bean_data_parts.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(FeedBeanDataTopic, feedBeanDataTopic,
    jsonField("id", &FeedBeanDataTopic::id),
    jsonField("title", &FeedBeanDataTopic::title),
    jsonField("icon", &FeedBeanDataTopic::icon),
    jsonField("kind", &FeedBeanDataTopic::kind),
    jsonField("is_subscribed", &FeedBeanDataTopic::isSubscribedOld),
    jsonField("isSubscribed", &FeedBeanDataTopic::isSubscribedNew),
    jsonField("description", &FeedBeanDataTopic::description))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(FeedBeanDataSource, feedBeanDataSource,
    jsonField("id", &FeedBeanDataSource::id),
    jsonField("name", &FeedBeanDataSource::name),
    jsonField("icon", &FeedBeanDataSource::icon))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(FeedTagData, feedTagData,
    jsonField("id", &FeedTagData::id),
    jsonField("name", &FeedTagData::name),
    jsonField("cover", &FeedTagData::cover),
    jsonField("width", &FeedTagData::width),
    jsonField("height", &FeedTagData::height))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(FeedLoadmoreParams, feedLoadmoreParams,
    jsonField("pagination_type", &FeedLoadmoreParams::paginationType),
    jsonField("min_cursor", &FeedLoadmoreParams::minCursor),
    jsonField("hide_history", &FeedLoadmoreParams::hideHistory))
// clang-format on
