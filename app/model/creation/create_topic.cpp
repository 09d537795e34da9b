/*
 * Holds the JSON key tables for created topics, topic applications, their pages and the creation
 * answers, and turns an application into a created topic. Both page records share the keys
 * has_more and data but differ in element type, so transformTopic() is what lets an application
 * stand where a CreateTopic is expected.
 */
#include "model/creation/create_topic.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(CreateTopic, createTopic,
    jsonField("id", &CreateTopic::id),
    jsonField("title", &CreateTopic::title),
    jsonField("description", &CreateTopic::description),
    jsonField("icon", &CreateTopic::icon),
    jsonField("status", &CreateTopic::status),
    jsonField("audit_state_desc", &CreateTopic::auditStateDesc),
    jsonField("audit_state", &CreateTopic::auditState),
    jsonField("audit_result", &CreateTopic::auditResult),
    jsonField("new_feed_num", &CreateTopic::newFeedNum),
    jsonField("health_status", &CreateTopic::healthStatus),
    jsonField("health_desc", &CreateTopic::healthDesc))

LUMO_JSON_TABLE(CreateListData, createListData,
    jsonField("has_more", &CreateListData::hasMore),
    jsonField("data", &CreateListData::data))

LUMO_JSON_TABLE(ApplyTopicData, applyTopicData,
    jsonField("apply_id", &ApplyTopicData::applyId),
    jsonField("topic_id", &ApplyTopicData::topicId),
    jsonField("topic_title", &ApplyTopicData::topicTitle),
    jsonField("topic_description", &ApplyTopicData::topicDescription),
    jsonField("topic_icon", &ApplyTopicData::topicIcon),
    jsonField("status", &ApplyTopicData::status))

LUMO_JSON_TABLE(ApplyListData, applyListData,
    jsonField("has_more", &ApplyListData::hasMore),
    jsonField("data", &ApplyListData::data))

LUMO_JSON_TABLE(CreateSubjectData, createSubjectData,
    jsonField("topic_id", &CreateSubjectData::topicId))

LUMO_JSON_TABLE(CreateSubjectAble, createSubjectAble,
    jsonField("able", &CreateSubjectAble::able),
    jsonField("desc", &CreateSubjectAble::desc))
// clang-format on

CreateTopic ApplyTopicData::transformTopic() const
{
    CreateTopic topic;
    // The topic's own id is taken, not applyId, which is lost in the conversion. An application
    // without a topic id gives a topic without one.
    topic.id = topicId;
    topic.title = topicTitle;
    topic.description = topicDescription;
    topic.icon = topicIcon;
    // The status number is copied unchanged. The review, health and new-feed members stay unset,
    // so readers must cope with their absence.
    topic.status = status;
    return topic;
}
