#include "model/discover/discover_lists.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(SpecialData, specialData,
    jsonField("id", &SpecialData::id),
    jsonField("name", &SpecialData::name),
    jsonField("icon", &SpecialData::icon),
    jsonField("brief", &SpecialData::brief),
    jsonField("topics", &SpecialData::topics))

LUMO_JSON_TABLE(AllSpecialData, allSpecialData,
    jsonField("has_more", &AllSpecialData::hasMore),
    jsonField("data", &AllSpecialData::data))

LUMO_JSON_TABLE(AllTopicCategoryData, allTopicCategoryData,
    jsonField("has_more", &AllTopicCategoryData::hasMore),
    jsonField("data", &AllTopicCategoryData::data))

LUMO_JSON_TABLE(TopicCategoryData, topicCategoryData,
    jsonField("title", &TopicCategoryData::title),
    jsonField("icon", &TopicCategoryData::icon),
    jsonField("data", &TopicCategoryData::data),
    jsonField("has_more", &TopicCategoryData::hasMore))

LUMO_JSON_TABLE(EventListData, eventListData,
    jsonField("topics", &EventListData::topics),
    jsonField("hasMore", &EventListData::hasMore))

LUMO_JSON_TABLE(AllTopicData, allTopicData,
    jsonField("data", &AllTopicData::data),
    jsonField("has_more", &AllTopicData::hasMore))

LUMO_JSON_TABLE(SearchTopicResult, searchTopicResult,
    jsonField("data", &SearchTopicResult::data),
    jsonField("has_more", &SearchTopicResult::hasMore))

LUMO_JSON_TABLE(BannerData, bannerData,
    jsonField("tpl", &BannerData::tpl),
    jsonField("cover", &BannerData::cover),
    jsonField("date", &BannerData::date),
    jsonField("topic", &BannerData::topic),
    jsonField("title", &BannerData::title),
    jsonField("desc", &BannerData::desc),
    jsonField("jump_url", &BannerData::jumpUrl))

LUMO_JSON_TABLE(AllBannerData, allBannerData,
    jsonField("banners", &AllBannerData::banners))

LUMO_JSON_TABLE(HotEventTopic, hotEventTopic,
    jsonField("id", &HotEventTopic::id),
    jsonField("title", &HotEventTopic::title),
    jsonField("icon", &HotEventTopic::icon),
    jsonField("cover", &HotEventTopic::cover),
    jsonField("isHot", &HotEventTopic::isHot),
    jsonField("isNew", &HotEventTopic::isNew),
    jsonField("feeds", &HotEventTopic::feeds))

LUMO_JSON_TABLE(HotEventData, hotEventData,
    jsonField("topics", &HotEventData::topics))
// clang-format on
