#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// Field readers for the two session records: integers from numbers or decimal text, texts from
// text or numbers, strict flags. A value of another shape reads as absent.
namespace SessionJson {

std::optional<qint64> readInt(const nlohmann::ordered_json &json, const char *key);
std::optional<QString> readText(const nlohmann::ordered_json &json, const char *key);
std::optional<bool> readBool(const nlohmann::ordered_json &json, const char *key);

template <typename T> nlohmann::ordered_json orNull(const std::optional<T> &v)
{
    if (!v) {
        return nullptr;
    }
    if constexpr (std::is_same_v<T, QString>) {
        return v->toStdString();
    } else {
        return *v;
    }
}

} // namespace SessionJson
