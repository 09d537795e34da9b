#pragma once

// Records of the back end's JSON and their conversion.
//
// How to declare a record (the whole recipe; nothing else is hand-written):
//
//   1. Header (include only this file and the headers of nested records, never <nlohmann/json.hpp>):
//
//        struct FooBean : JsonConvert {
//            Q_GADGET                         // only when QML reads it; then add Q_PROPERTY READ accessors
//        public:
//            LUMO_JSON_RECORD(FooBean)        // declares fromJson / toJson
//            std::optional<qint64> id;        // optional: starts absent, written as null while absent
//            QString name;                    // defaulted ("never null"): give the default in-class
//            Required<UserInfo, "user"> user; // required: reading or writing it unset throws
//            std::optional<std::vector<BarBean>> items;  // list of records
//            double localCache = 0;           // local field: simply left out of the table below
//        };
//        LUMO_JSON_HELPERS(FooBean, fooBean)  // declares fooBeanFromJson / fooBeanToJson
//
//   2. Source: include "model/generated/json/base/json_convert_engine.h" and list the JSON keys once,
//      in the order in which they are read and written (one field a line, kept so by clang-format off/on):
//
//        LUMO_JSON_TABLE(FooBean, fooBean,
//            jsonField("id", &FooBean::id),
//            jsonField("name", &FooBean::name),
//            jsonField("user", &FooBean::user),
//            jsonField("items", &FooBean::items))
//
//      The table also drives mergeFrom, which lays a later answer over a record field by field.
//
//   3. Registry: in json_convert_content.cpp turn the kind's pending line into LUMO_KIND(FooBean) at its
//      row of the dispatch order, and include the header there.
//
// Field kinds are picked from the member's C++ type: QString (text), qint64 (integer), double (real),
// bool, a record, std::vector of records, IntList, QStringList; each either plain (defaulted),
// std::optional (optional) or Required (required). A record that must do more after the table was read
// defines `void afterFromJson(const nlohmann::ordered_json &json)`; every path that reads the record
// runs it.
//
// Decoding for callers (network layer, stores): include json_convert_engine.h and call
// JsonConvert::fromJsonAsT<T>(json) for a record, std::optional<record>, std::vector<record>, or a plain
// value (QString, qint64, double, bool, optionally wrapped in std::optional); record.toJson() writes.
// All failures are JsonConvertError exceptions; nothing here catches, with one exception: a list of
// records leaves out (and logs) an element whose id is refused (see JsonConvert::toId) or that holds
// a value of the wrong kind, and a record field leaves out such a nested record.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtCore/qobjectdefs.h>

#include <algorithm>
#include <any>
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A list of integers as read: an element whose text did not parse is kept as an absent element, which
// the record getters skip, so one bad cell never takes a whole list (or a view) down.
using IntList = QList<std::optional<qint64>>;

class JsonConvertError : public std::runtime_error
{
public:
    enum Kind {
        TypeError, // a value of the wrong kind (not a map, not a list, not a boolean, ...)
        NotInitialized, // a required field was read or written before anything set it
        NotFound, // a list was asked for as a kind that takes no list of records
        InvalidId, // a shared record's id outside 0 to 2^63 - 1 or no whole number; the record is left out
    };

    JsonConvertError(Kind kind, const std::string &message)
        : std::runtime_error(message)
        , m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }

    static JsonConvertError typeError(const char *key, const char *expected, const char *got);
    static JsonConvertError notInitialized(const char *field);
    static JsonConvertError notFound();
    static JsonConvertError invalidId(const char *key, const nlohmann::ordered_json &value);

private:
    Kind m_kind;
};

template <std::size_t N> struct JsonFieldName {
    constexpr JsonFieldName(const char (&text)[N]) { std::copy_n(text, N, value); }
    char value[N];
};

// A field that has no default and must be set before it is read; reading or writing it unset throws the
// not-initialised error naming the field.
template <class T, JsonFieldName Name> class Required
{
public:
    static constexpr const char *name() { return Name.value; }
    bool isSet() const { return m_value.has_value(); }
    const T &get() const
    {
        if (!m_value)
            throw JsonConvertError::notInitialized(Name.value);
        return *m_value;
    }
    T &get()
    {
        if (!m_value)
            throw JsonConvertError::notInitialized(Name.value);
        return *m_value;
    }
    void set(T value) { m_value = std::move(value); }
    Required &operator=(T value)
    {
        m_value = std::move(value);
        return *this;
    }
    // Unchecked access for the engine and for const views that show a fallback.
    const std::optional<T> &raw() const { return m_value; }
    std::optional<T> &raw() { return m_value; }

private:
    std::optional<T> m_value;
};

// The base of every record, and the home of the static decoding entry points (defined in
// json_convert_engine.h, which pulls in the full JSON library).
class JsonConvert
{
    Q_GADGET
public:
    // Decodes `json` as a value of type M; see json_convert_engine.h for every M it accepts.
    template <class M> static M fromJsonAsT(const nlohmann::ordered_json &json);

    // The single-value path: a new record of M's kind, or nothing when M names no record.
    template <class M> static auto _fromJsonSingle(const nlohmann::ordered_json &json);

    // The list path: a new list of records of M's element kind; throws "not found" when M takes none.
    template <class M> static auto _getListChildType(const nlohmann::ordered_json &json);

    // The reading rules as plain functions, shared by the engine, tests and callers that read one value.
    static QString textForm(const nlohmann::ordered_json &value);
    // The text form of the value under `key`: an address or a reference is kept whole (see JsonEngine::isWholeKey).
    static QString textForm(const nlohmann::ordered_json &value, const char *key);
    static std::optional<qint64> toInteger(const nlohmann::ordered_json &value, const char *key);
    static std::optional<double> toReal(const nlohmann::ordered_json &value, const char *key);
    static std::optional<qint64> parseInteger(std::string_view text);
    // The id that keys a shared record (a feed item, a topic, a comment: the field a record names
    // in `static constexpr std::string_view kSharedIdKey`): a whole number from 0 to 2^63 - 1, read
    // as an integer field reads it (a text of digits, a real without its fraction: 12.0 and 12.7
    // give 12). Anything else throws the invalid-id error: a number beyond the range, a negative
    // one, a text that is no whole number. Clamping such an id or leaving it absent would have two
    // rows share one record, or open and store the item as id 0.
    static qint64 toId(const nlohmann::ordered_json &value, const char *key);
    // The log line of a record left out `where` ("its list", "its record") for its id.
    static void logLeftOut(const JsonConvertError &error, const char *where = "its list");
    static std::optional<double> parseReal(std::string_view text);
    // A real in its shortest round-trip decimal form, always with a fraction or an exponent (5.0, 1e+21).
    static std::string formatReal(double value);
};

// The combined getter of an old/new pair: the new field when it holds a value, else the old value stored
// into the new field.
template <class T> std::optional<T> &preferNewField(std::optional<T> &newField, const std::optional<T> &oldField)
{
    if (!newField)
        newField = oldField;
    return newField;
}

// mergeFrom: takes what a later answer about the same thing carried, field by field, and keeps the
// rest (see JsonEngine::merge).
#define LUMO_JSON_RECORD(Type)                                                                                         \
    Type &fromJson(const nlohmann::ordered_json &json);                                                                \
    nlohmann::ordered_json toJson() const;                                                                             \
    void mergeFrom(const Type &answer);

#define LUMO_JSON_HELPERS(Type, lower)                                                                                 \
    Type &lower##FromJson(Type &record, const nlohmann::ordered_json &json);                                           \
    nlohmann::ordered_json lower##ToJson(const Type &record);
