#pragma once

#include "model/generated/json/base/json_convert.h"

#include <span>
#include <string_view>

// The kind table: all 107 record kinds in their fixed dispatch order, and decoding by kind name.
// A row whose record is not built yet keeps its place and matches no request until it is.

struct JsonRecordKind {
    const char *name;
    int row; // 1-based position in the dispatch order
    std::any (*decode)(const nlohmann::ordered_json &json); // new filled record; type error unless a map
    std::any (*decodeList)(const nlohmann::ordered_json &json); // new std::vector of records
    nlohmann::ordered_json (*encode)(const std::any &record);
    nlohmann::ordered_json (*encodeList)(const std::any &list);

    bool isBuilt() const { return decode != nullptr; }
};

// A record (or list of records) decoded by kind name; the kind knows how to write it back.
struct AnyRecord {
    const JsonRecordKind *kind = nullptr;
    bool isList = false;
    std::any value;

    template <class T> const T *as() const { return std::any_cast<T>(&value); }
    nlohmann::ordered_json toJson() const;
};

class JsonConvertContent
{
public:
    static std::span<const JsonRecordKind> kinds();
    // The row whose name equals `name` as a whole text (never a prefix); null when there is none.
    static const JsonRecordKind *find(std::string_view name);

    // A new record of the kind named `kindName`, filled from `json` (which must be a map); nothing when
    // no built kind bears that name (json is then not looked at).
    static std::optional<AnyRecord> fromJsonSingle(std::string_view kindName, const nlohmann::ordered_json &json);
    // A new list of records of the kind named `elementKindName`, one per element of the list `json`;
    // throws "not found" when no built kind bears that name.
    static AnyRecord getListChildType(std::string_view elementKindName, const nlohmann::ordered_json &json);
};
