#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// One call of a page script to the application, read from the call's decoded JSON. Not a record
// kind: it is never written. Only the page bridge includes this header.
struct JsRequestBean {
    std::optional<QString> handler; // the bridge action
    std::optional<nlohmann::ordered_json> params; // a map, taken unchanged
    std::optional<QString> callbackHandler; // the script function that receives the answer

    // Reads the three keys by the record rules; "params" must be a map (else a type error).
    static JsRequestBean fromJson(const nlohmann::ordered_json &json);

    // What the bridge uses: absent texts as empty, absent parameters as an empty map.
    QString handlerText() const { return handler.value_or(QString()); }
    QString callbackText() const { return callbackHandler.value_or(QString()); }
    nlohmann::ordered_json paramsMap() const { return params.value_or(nlohmann::ordered_json::object()); }
};
