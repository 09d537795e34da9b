#include "model/topic/topic_classify.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(SupportOrder, supportOrder,
    jsonField("id", &SupportOrder::id),
    jsonField("name", &SupportOrder::name))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(TopicClassifyData, topicClassifyData,
    jsonField("id", &TopicClassifyData::id),
    jsonField("name", &TopicClassifyData::name),
    jsonField("support_orders", &TopicClassifyData::supportOrders),
    jsonField("topics", &TopicClassifyData::topics))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(ClassifyTag, classifyTag,
    jsonField("id", &ClassifyTag::id),
    jsonField("name", &ClassifyTag::name),
    jsonField("level", &ClassifyTag::level),
    jsonField("children", &ClassifyTag::children))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(ClassifyBean, classifyBean,
    jsonField("id", &ClassifyBean::id),
    jsonField("name", &ClassifyBean::name),
    jsonField("level", &ClassifyBean::level),
    jsonField("children", &ClassifyBean::children))
// clang-format on
