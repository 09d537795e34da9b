#include "common/session/session_json.h"

#include <cmath>

namespace SessionJson {

std::optional<qint64> readInt(const nlohmann::ordered_json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        return std::nullopt;
    }
    if (it->is_number_integer()) {
        return it->get<qint64>();
    }
    if (it->is_number_float()) {
        const double d = it->get<double>();
        if (std::isfinite(d) && std::fabs(d) < 9.2e18) {
            return qint64(d);
        }
        return std::nullopt;
    }
    if (it->is_string()) {
        bool ok = false;
        const qint64 v = QString::fromStdString(it->get<std::string>()).trimmed().toLongLong(&ok, 10);
        if (ok) {
            return v;
        }
    }
    return std::nullopt;
}

std::optional<QString> readText(const nlohmann::ordered_json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        return std::nullopt;
    }
    if (it->is_string()) {
        return QString::fromStdString(it->get<std::string>());
    }
    if (it->is_number() || it->is_boolean()) {
        return QString::fromStdString(it->dump());
    }
    return std::nullopt;
}

std::optional<bool> readBool(const nlohmann::ordered_json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_boolean()) {
        return std::nullopt;
    }
    return it->get<bool>();
}

} // namespace SessionJson
