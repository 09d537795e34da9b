#include "model/creation/add_content_source.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(AddContentSourceParam, addContentSourceParam,
    jsonField("p_key", &AddContentSourceParam::key),
    jsonField("p_desc", &AddContentSourceParam::desc),
    jsonField("p_get_way_desc", &AddContentSourceParam::tip),
    jsonField("p_type", &AddContentSourceParam::type))

LUMO_JSON_TABLE(AddContentSource, addContentSource,
    jsonField("platform_list_id_mapping", &AddContentSource::uniqueId),
    jsonField("icon_url", &AddContentSource::iconUrl),
    jsonField("name", &AddContentSource::name),
    jsonField("params_list", &AddContentSource::params))

LUMO_JSON_TABLE(AddContentResult, addContentResult,
    jsonField("supported_list", &AddContentResult::supportedList))

LUMO_JSON_TABLE(AddContentCheckResult, addContentCheckResult,
    jsonField("source_icon", &AddContentCheckResult::sourceIcon))

LUMO_JSON_TABLE(ParamsValue, paramsValue,
    jsonField("profile_url", &ParamsValue::profileUrl))

LUMO_JSON_TABLE(ApplySource, applySource,
    jsonField("apply_id", &ApplySource::applyId),
    jsonField("status", &ApplySource::status),
    jsonField("source_id", &ApplySource::sourceId),
    jsonField("unique_id", &ApplySource::uniqueId),
    jsonField("params_values", &ApplySource::paramsValues),
    jsonField("err_msg", &ApplySource::errMsg),
    jsonField("platform", &ApplySource::platform),
    jsonField("icon", &ApplySource::icon))

LUMO_JSON_TABLE(SourceData, sourceData,
    jsonField("status", &SourceData::status),
    jsonField("source_x_id", &SourceData::sourceXId),
    jsonField("icon", &SourceData::icon),
    jsonField("name", &SourceData::name),
    jsonField("err_msg", &SourceData::errMsg),
    jsonField("platform_name", &SourceData::platformName),
    jsonField("url", &SourceData::url))

LUMO_JSON_TABLE(SourcesData, sourcesData,
    jsonField("sources", &SourcesData::sources))

LUMO_JSON_TABLE(PollSourcesData, pollSourcesData,
    jsonField("sources", &PollSourcesData::sources))
// clang-format on
