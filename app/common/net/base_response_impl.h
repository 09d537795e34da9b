#pragma once

// Reading and writing of BaseResponse<T>; include from .cpp files only (it pulls in the full JSON
// library and the conversion engine).

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "common/net/net_reply.h"
#include "model/generated/json/base/json_convert_engine.h"

#include <nlohmann/json.hpp>
#include <type_traits>

template <typename T> BaseResponse<T> BaseResponse<T>::fromJson(const nlohmann::ordered_json &map)
{
    BaseResponse<T> response;
    const auto it = map.find("data");
    // Some endpoints send the text "null" for no data.
    if (it != map.end() && !it->is_null() && !(it->is_string() && it->template get<std::string>() == "null")) {
        if constexpr (std::is_same_v<T, nlohmann::ordered_json>) {
            response.data = *it;
        } else {
            response.data = JsonConvert::fromJsonAsT<T>(*it);
        }
    }
    response.readHead(map);
    return response;
}

template <typename T> BaseResponse<T> BaseResponse<T>::fromReply(const NetReply &reply)
{
    BaseResponse<T> response = fromJson(reply.json);
    response.sentWithSession = reply.session;
    return response;
}

template <typename T> nlohmann::ordered_json BaseResponse<T>::toJson() const
{
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    if (data) {
        if constexpr (std::is_same_v<T, nlohmann::ordered_json>) {
            map["data"] = *data;
        } else {
            map["data"] = JsonEngine::writeValue(*data);
        }
    }
    writeHead(map);
    return map;
}

// One endpoint call of a typed client: the reply read as the envelope of T, whatever its status.
// The client is held by value, so the task may outlive the typed client it came from. The texts T
// sends back are read whole (JsonEngine::writtenBackKeys).
template <typename T>
QCoro::Task<BaseResponse<T>> fetchEnvelope(NetApi api, QString method, QString path, nlohmann::ordered_json query,
    nlohmann::ordered_json body = nlohmann::ordered_json::object())
{
    const NetReply reply = co_await api.fetchReply(
        std::move(method), std::move(path), std::move(query), std::move(body), JsonEngine::writtenBackKeys<T>());
    co_return BaseResponse<T>::fromReply(reply);
}
