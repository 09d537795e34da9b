#include "common/net/base_response.h"

#include "common/net/net_api.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

std::optional<QString> readText(const ordered_json &map, const char *key)
{
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        throw ReplyFormatError{QStringLiteral("envelope field \"%1\" is not text").arg(QLatin1String(key))};
    }
    return QString::fromStdString(it->get<std::string>());
}

void writeText(ordered_json &map, const char *key, const std::optional<QString> &value)
{
    map[key] = value ? ordered_json(value->toStdString()) : ordered_json(nullptr);
}

} // namespace

QString EnvelopeHead::commonMapMsg() const
{
    for (const auto *text : {&message, &msg, &desc}) {
        if (*text && !(*text)->isEmpty()) {
            return **text;
        }
    }
    return {};
}

void EnvelopeHead::readHead(const ordered_json &map)
{
    const auto it = map.find("status");
    if (it != map.end() && !it->is_null()) {
        if (!it->is_number_integer()) {
            throw ReplyFormatError{QStringLiteral("envelope field \"status\" is not an integer")};
        }
        status = it->get<qint64>();
    }
    message = readText(map, "message");
    msg = readText(map, "msg");
    desc = readText(map, "desc");
    errmsg = readText(map, "errmsg");
}

void EnvelopeHead::writeHead(ordered_json &map) const
{
    map["status"] = status ? ordered_json(*status) : ordered_json(nullptr);
    writeText(map, "message", message);
    writeText(map, "msg", msg);
    writeText(map, "desc", desc);
    writeText(map, "errmsg", errmsg);
}
