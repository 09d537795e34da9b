#pragma once

#include "model/generated/json/base/json_convert_engine.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// Helpers of the record tests: parsing literals, looking at written maps, catching decoding errors
// and reading checked-in JSON fixtures.
namespace JsonTestSupport {

inline nlohmann::ordered_json parse(const char *text)
{
    return nlohmann::ordered_json::parse(text);
}

// The keys of a written map, in the order they were written.
QStringList keysOf(const nlohmann::ordered_json &map);
// The same keys as one line, separated by spaces.
inline QString keyLine(const nlohmann::ordered_json &map)
{
    return keysOf(map).join(u' ');
}

inline QString dump(const nlohmann::ordered_json &json)
{
    return QString::fromStdString(json.dump());
}

// The message of the decoding error that `f` throws; empty when it throws none.
template <class F> QString errorOf(F &&f)
{
    try {
        f();
    } catch (const JsonConvertError &e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

// The kind of the decoding error that `f` throws; nullopt when it throws none.
template <class F> std::optional<JsonConvertError::Kind> errorKind(F &&f)
{
    try {
        f();
    } catch (const JsonConvertError &e) {
        return e.kind();
    }
    return std::nullopt;
}

// The checked-in fixture `data/<name>` of the running test's area, parsed; a missing or broken
// file stops the test run with its name.
nlohmann::ordered_json fixtureJson(const char *name);

} // namespace JsonTestSupport
