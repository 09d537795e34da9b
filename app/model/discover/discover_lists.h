#pragma once

#include "model/feed/feed_bean_data.h"
#include "model/topic/topic_bean_data.h"
#include "model/topic/topic_classify.h"

// A featured collection of topics; also the route argument of the collection page.
struct SpecialData : JsonConvert {
    LUMO_JSON_RECORD(SpecialData)

    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> icon;
    std::optional<QString> brief;
    std::optional<std::vector<TopicBeanData>> topics;
};
LUMO_JSON_HELPERS(SpecialData, specialData)

// A page of featured collections.
struct AllSpecialData : JsonConvert {
    LUMO_JSON_RECORD(AllSpecialData)

    std::optional<bool> hasMore;
    std::optional<std::vector<SpecialData>> data;
};
LUMO_JSON_HELPERS(AllSpecialData, allSpecialData)

// A page of topic classes.
struct AllTopicCategoryData : JsonConvert {
    LUMO_JSON_RECORD(AllTopicCategoryData)

    std::optional<bool> hasMore;
    std::optional<std::vector<TopicClassifyData>> data;
};
LUMO_JSON_HELPERS(AllTopicCategoryData, allTopicCategoryData)

// A category page with its classes.
struct TopicCategoryData : JsonConvert {
    LUMO_JSON_RECORD(TopicCategoryData)

    std::optional<QString> title;
    std::optional<QString> icon;
    std::optional<std::vector<TopicClassifyData>> data;
    std::optional<bool> hasMore;
};
LUMO_JSON_HELPERS(TopicCategoryData, topicCategoryData)

// A page of event topics (the events list and the breaking-news list).
struct EventListData : JsonConvert {
    LUMO_JSON_RECORD(EventListData)

    std::optional<std::vector<TopicBeanData>> topics;
    std::optional<bool> hasMore;
};
LUMO_JSON_HELPERS(EventListData, eventListData)

// A page of topics (by category, or of a collection).
struct AllTopicData : JsonConvert {
    LUMO_JSON_RECORD(AllTopicData)

    std::optional<std::vector<TopicBeanData>> data;
    std::optional<bool> hasMore;
};
LUMO_JSON_HELPERS(AllTopicData, allTopicData)

// A page of topic search results.
struct SearchTopicResult : JsonConvert {
    LUMO_JSON_RECORD(SearchTopicResult)

    std::optional<std::vector<TopicBeanData>> data;
    std::optional<bool> hasMore;
};
LUMO_JSON_HELPERS(SearchTopicResult, searchTopicResult)

// One banner.
struct BannerData : JsonConvert {
    LUMO_JSON_RECORD(BannerData)

    std::optional<qint64> tpl;
    std::optional<QString> cover;
    std::optional<QString> date;
    std::optional<TopicBeanData> topic;
    std::optional<QString> title;
    std::optional<QString> desc;
    std::optional<QString> jumpUrl;
};
LUMO_JSON_HELPERS(BannerData, bannerData)

struct AllBannerData : JsonConvert {
    LUMO_JSON_RECORD(AllBannerData)

    std::optional<std::vector<BannerData>> banners;
};
LUMO_JSON_HELPERS(AllBannerData, allBannerData)

// One hot event; unlike a topic, its id is text.
struct HotEventTopic : JsonConvert {
    LUMO_JSON_RECORD(HotEventTopic)

    std::optional<QString> id;
    std::optional<QString> title;
    std::optional<QString> icon;
    std::optional<QString> cover;
    std::optional<bool> isHot;
    std::optional<bool> isNew;
    std::optional<std::vector<FeedBeanData>> feeds;
};
LUMO_JSON_HELPERS(HotEventTopic, hotEventTopic)

struct HotEventData : JsonConvert {
    LUMO_JSON_RECORD(HotEventData)

    std::optional<std::vector<HotEventTopic>> topics;
};
LUMO_JSON_HELPERS(HotEventData, hotEventData)
