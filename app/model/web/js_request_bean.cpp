/*
 * Turns a page call's JSON into a bean by checking the outer type first, then reading each key on
 * its own, so a missing key never stops the others from being read.
 */
#include "model/web/js_request_bean.h"

#include "model/generated/json/base/json_convert_engine.h"

JsRequestBean JsRequestBean::fromJson(const nlohmann::ordered_json &json)
{
    if (!json.is_object())
        throw JsonConvertError::typeError(nullptr, "map", JsonEngine::kindName(json));
    JsRequestBean bean;
    if (const auto it = json.find("handler"); it != json.end() && !it->is_null())
        bean.handler = JsonConvert::textForm(*it);
    if (const auto it = json.find("params"); it != json.end() && !it->is_null()) {
        // Null was already skipped as absent, so only a present value of another kind, such as an
        // array, throws here.
        if (!it->is_object())
            throw JsonConvertError::typeError("params", "map", JsonEngine::kindName(*it));
        bean.params = *it;
    }
    if (const auto it = json.find("callbackHandler"); it != json.end() && !it->is_null())
        bean.callbackHandler = JsonConvert::textForm(*it);
    return bean;
}
