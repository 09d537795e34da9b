/*
 * Maps the image preview parameters and their nested images to JSON keys, and offers a one-call
 * way to read them.
 */
#include "model/web/web_preview_imgs_params.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(WebPreviewImage, webPreviewImage,
    jsonField("width", &WebPreviewImage::width),
    jsonField("height", &WebPreviewImage::height),
    jsonField("url", &WebPreviewImage::url))

LUMO_JSON_TABLE(WebPreviewImgsParams, webPreviewImgsParams,
    jsonField("imgs", &WebPreviewImgsParams::imgs),
    jsonField("i", &WebPreviewImgsParams::i))
// clang-format on

WebPreviewImgsParams WebPreviewImgsParams::fromJsonMap(const nlohmann::ordered_json &json)
{
    WebPreviewImgsParams params;
    // Filling a fresh record means no value from an earlier call can linger in it.
    params.fromJson(json);
    return params;
}
