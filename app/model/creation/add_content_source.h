#pragma once

#include "model/generated/json/base/json_convert.h"

// One input that an addable platform asks for. Every field is required: a platform input read
// from an incomplete map fails when the missing field is used or written.
struct AddContentSourceParam : JsonConvert {
    LUMO_JSON_RECORD(AddContentSourceParam)

    Required<QString, "key"> key;
    Required<QString, "desc"> desc; // label of the input
    Required<QString, "tip"> tip; // how to obtain the value
    Required<qint64, "type"> type; // kind of input
};
LUMO_JSON_HELPERS(AddContentSourceParam, addContentSourceParam)

// One platform that can be added as a content source.
struct AddContentSource : JsonConvert {
    LUMO_JSON_RECORD(AddContentSource)

    Required<QString, "uniqueId"> uniqueId;
    Required<QString, "iconUrl"> iconUrl;
    Required<QString, "name"> name;
    Required<std::vector<AddContentSourceParam>, "params"> params;
};
LUMO_JSON_HELPERS(AddContentSource, addContentSource)

// The platforms that can be added.
struct AddContentResult : JsonConvert {
    LUMO_JSON_RECORD(AddContentResult)

    std::optional<std::vector<AddContentSource>> supportedList;
};
LUMO_JSON_HELPERS(AddContentResult, addContentResult)

// The answer of checking a source link.
struct AddContentCheckResult : JsonConvert {
    LUMO_JSON_RECORD(AddContentCheckResult)

    std::optional<QString> sourceIcon;
};
LUMO_JSON_HELPERS(AddContentCheckResult, addContentCheckResult)

// The input values of a source.
struct ParamsValue : JsonConvert {
    LUMO_JSON_RECORD(ParamsValue)

    std::optional<QString> profileUrl;
};
LUMO_JSON_HELPERS(ParamsValue, paramsValue)

// One content source of a topic application.
struct ApplySource : JsonConvert {
    LUMO_JSON_RECORD(ApplySource)

    std::optional<QString> applyId;
    std::optional<qint64> status;
    std::optional<qint64> sourceId;
    std::optional<QString> uniqueId;
    std::optional<ParamsValue> paramsValues;
    std::optional<QString> errMsg;
    std::optional<AddContentSource> platform;
    std::optional<QString> icon;
};
LUMO_JSON_HELPERS(ApplySource, applySource)

// One source being added to a topic, with its state.
struct SourceData : JsonConvert {
    LUMO_JSON_RECORD(SourceData)

    std::optional<qint64> status;
    std::optional<qint64> sourceXId;
    std::optional<QString> icon;
    std::optional<QString> name;
    std::optional<QString> errMsg; // error text of a failed source
    std::optional<QString> platformName;
    std::optional<QString> url;
};
LUMO_JSON_HELPERS(SourceData, sourceData)

// The sources of a topic being created.
struct SourcesData : JsonConvert {
    LUMO_JSON_RECORD(SourcesData)

    std::optional<std::vector<SourceData>> sources;
};
LUMO_JSON_HELPERS(SourcesData, sourcesData)

// The polled states of the sources being added.
struct PollSourcesData : JsonConvert {
    LUMO_JSON_RECORD(PollSourcesData)

    std::optional<std::vector<SourceData>> sources;
};
LUMO_JSON_HELPERS(PollSourcesData, pollSourcesData)
