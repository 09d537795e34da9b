#pragma once

// A reply as a broken or hostile back end could send it, made from a fixture: the list repeated to
// `rows` rows, the id under `idKey` counted up so that each row is one of its own, and in the
// fixture's own rows (the first ones) every text under the given keys `textBytes` long (UTF-8).
// Shared by the screen tests and the benchmarks.
#include <QByteArray>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <string>

namespace LongReply {

inline QByteArray stretch(const QByteArray &fixture, const char *listPointer, const QStringList &textKeys,
    const char *idKey, std::size_t textBytes, std::size_t rows)
{
    nlohmann::ordered_json reply = nlohmann::ordered_json::parse(fixture.toStdString());
    nlohmann::ordered_json &list = reply.at(nlohmann::ordered_json::json_pointer(listPointer));
    const nlohmann::ordered_json sample = list;
    // A character of three bytes: no cut lands on a whole character by chance.
    const std::string unit = "长";
    std::string text;
    text.reserve(textBytes);
    while (text.size() + unit.size() <= textBytes) {
        text += unit;
    }
    list = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < rows && !sample.empty(); ++i) {
        nlohmann::ordered_json row = sample[i % sample.size()];
        if (row.contains(idKey) && row[idKey].is_number_integer()) {
            row[idKey] = row[idKey].get<std::int64_t>() + std::int64_t(i);
        }
        for (const QString &key : textKeys) {
            const std::string name = key.toStdString();
            if (i < sample.size() && row.contains(name)) {
                row[name] = text;
            }
        }
        list.push_back(std::move(row));
    }
    return QByteArray::fromStdString(reply.dump());
}

} // namespace LongReply
