#pragma once

#include "model/topic/topic_bean_data.h"

// A sort order offered by a topic class.
struct SupportOrder : JsonConvert {
    LUMO_JSON_RECORD(SupportOrder)

    std::optional<qint64> id;
    std::optional<QString> name;
};
LUMO_JSON_HELPERS(SupportOrder, supportOrder)

// A topic class with its sort orders and topics.
struct TopicClassifyData : JsonConvert {
    LUMO_JSON_RECORD(TopicClassifyData)

    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<std::vector<SupportOrder>> supportOrders;
    std::optional<std::vector<TopicBeanData>> topics;
};
LUMO_JSON_HELPERS(TopicClassifyData, topicClassifyData)

// One node below the root of the topic classification.
struct ClassifyTag : JsonConvert {
    LUMO_JSON_RECORD(ClassifyTag)

    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<qint64> level;
    std::optional<std::vector<ClassifyTag>> children;
};
LUMO_JSON_HELPERS(ClassifyTag, classifyTag)

// The root of the topic classification.
struct ClassifyBean : JsonConvert {
    LUMO_JSON_RECORD(ClassifyBean)

    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<qint64> level;
    std::optional<std::vector<ClassifyTag>> children;
};
LUMO_JSON_HELPERS(ClassifyBean, classifyBean)
