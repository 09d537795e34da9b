#pragma once

#include "model/generated/json/base/json_convert.h"

// One image of the bridge's image preview call.
struct WebPreviewImage : JsonConvert {
    LUMO_JSON_RECORD(WebPreviewImage)

    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<QString> url;
};
LUMO_JSON_HELPERS(WebPreviewImage, webPreviewImage)

// The parameters of the bridge's image preview call.
struct WebPreviewImgsParams : JsonConvert {
    LUMO_JSON_RECORD(WebPreviewImgsParams)

    std::optional<std::vector<WebPreviewImage>> imgs;
    std::optional<qint64> i; // position of the image shown first

    // A new record filled from the call's parameters.
    static WebPreviewImgsParams fromJsonMap(const nlohmann::ordered_json &json);
};
LUMO_JSON_HELPERS(WebPreviewImgsParams, webPreviewImgsParams)
