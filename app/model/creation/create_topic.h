#pragma once

#include "model/generated/json/base/json_convert.h"

// A topic the user created, with its review and health state.
struct CreateTopic : JsonConvert {
    LUMO_JSON_RECORD(CreateTopic)

    std::optional<qint64> id;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> icon;
    std::optional<qint64> status;
    std::optional<QString> auditStateDesc;
    std::optional<qint64> auditState;
    std::optional<QString> auditResult;
    std::optional<qint64> newFeedNum;
    std::optional<qint64> healthStatus; // whether fetching the topic's content works
    std::optional<QString> healthDesc;
};
LUMO_JSON_HELPERS(CreateTopic, createTopic)

// A page of the topics the user created.
struct CreateListData : JsonConvert {
    LUMO_JSON_RECORD(CreateListData)

    std::optional<bool> hasMore;
    std::optional<std::vector<CreateTopic>> data;
};
LUMO_JSON_HELPERS(CreateListData, createListData)

// One application to create or change a topic.
struct ApplyTopicData : JsonConvert {
    LUMO_JSON_RECORD(ApplyTopicData)

    std::optional<QString> applyId;
    std::optional<qint64> topicId;
    std::optional<QString> topicTitle;
    std::optional<QString> topicDescription;
    std::optional<QString> topicIcon;
    std::optional<qint64> status;

    // The application as a created-topic card: id, title, description, icon and status, nothing else.
    CreateTopic transformTopic() const;
};
LUMO_JSON_HELPERS(ApplyTopicData, applyTopicData)

// A page of the user's applications.
struct ApplyListData : JsonConvert {
    LUMO_JSON_RECORD(ApplyListData)

    std::optional<bool> hasMore;
    std::optional<std::vector<ApplyTopicData>> data;
};
LUMO_JSON_HELPERS(ApplyListData, applyListData)

// The answer to a creation application.
struct CreateSubjectData : JsonConvert {
    LUMO_JSON_RECORD(CreateSubjectData)

    std::optional<qint64> topicId;
};
LUMO_JSON_HELPERS(CreateSubjectData, createSubjectData)

// Whether the user may create a topic now.
struct CreateSubjectAble : JsonConvert {
    LUMO_JSON_RECORD(CreateSubjectAble)

    std::optional<bool> able; // only true lets the user go on
    std::optional<QString> desc; // the reason shown otherwise
};
LUMO_JSON_HELPERS(CreateSubjectAble, createSubjectAble)
