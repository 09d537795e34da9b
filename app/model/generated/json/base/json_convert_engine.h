#pragma once

// The generic reader and writer that walk a record's field table, and the typed decoding entry points.
// Included by record sources and by the few callers that decode (network layer, stores); record headers
// stay on json_convert.h so that <nlohmann/json.hpp> is not compiled into every view.

#include "model/generated/json/base/json_bounds.h"
#include "model/generated/json/base/json_convert.h"

#include <array>
#include <bit>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

template <class R, class M> struct JsonField {
    const char *key;
    M R::*member;
};

template <class R, class M> constexpr JsonField<R, M> jsonField(const char *key, M R::*member)
{
    return { key, member };
}

// Specialised once per record, in the record's own source, by LUMO_JSON_TABLE.
template <class R> struct JsonFieldTable;

namespace JsonEngine {

using Json = nlohmann::ordered_json;

template <class T> inline constexpr bool isRecord = std::is_base_of_v<JsonConvert, T>;

template <class T> struct IsVector : std::false_type {
};
template <class T> struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};
template <class T> struct IsOptional : std::false_type {
};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {
    using Inner = T;
};
template <class T> struct IsRequired : std::false_type {
};
template <class T, JsonFieldName N> struct IsRequired<Required<T, N>> : std::true_type {
    using Inner = T;
};

const char *kindName(const Json &value);

// The bounds of what one reply may put on a screen (json_bounds.h): JsonConvert::textForm gives at
// most kMaxTextLength UTF-16 units, a pair never split, except for an address and under WholeTexts.
// How many of a list's elements are read (at most kMaxListRows); logs what is dropped.
std::size_t rowsToRead(const Json &list, const char *key);

// --- reading one value by the kind of its destination ---

inline void readValue(const Json &v, QString &dst, const char *key)
{
    dst = JsonConvert::textForm(v, key);
}

inline void readValue(const Json &v, qint64 &dst, const char *key)
{
    auto n = JsonConvert::toInteger(v, key);
    if (!n)
        throw JsonConvertError::typeError(key, "integer", "text that is no integer");
    dst = *n;
}

inline void readValue(const Json &v, double &dst, const char *key)
{
    auto d = JsonConvert::toReal(v, key);
    if (!d)
        throw JsonConvertError::typeError(key, "real", "text that is no number");
    dst = *d;
}

inline void readValue(const Json &v, bool &dst, const char *key)
{
    if (!v.is_boolean())
        throw JsonConvertError::typeError(key, "boolean", kindName(v));
    dst = v.get<bool>();
}

inline void readValue(const Json &v, QStringList &dst, const char *key)
{
    if (!v.is_array())
        throw JsonConvertError::typeError(key, "list", kindName(v));
    const std::size_t rows = rowsToRead(v, key);
    QStringList list;
    list.reserve(qsizetype(rows));
    for (std::size_t i = 0; i < rows; ++i)
        list.append(JsonConvert::textForm(v[i], key));
    dst = std::move(list);
}

inline void readValue(const Json &v, IntList &dst, const char *key)
{
    if (!v.is_array())
        throw JsonConvertError::typeError(key, "list", kindName(v));
    const std::size_t rows = rowsToRead(v, key);
    IntList list;
    list.reserve(qsizetype(rows));
    for (std::size_t i = 0; i < rows; ++i)
        list.append(v[i].is_null() ? std::nullopt : JsonConvert::toInteger(v[i], key));
    dst = std::move(list);
}

// A nested record whose own id is refused is left out (logged): the field keeps what it held (a new
// record: absent), and the record around it is kept.
template <class R>
requires isRecord<R>
bool readNested(const Json &v, R &record, const char *key)
{
    if (!v.is_object())
        throw JsonConvertError::typeError(key, "map", kindName(v));
    try {
        record.fromJson(v);
    } catch (const JsonConvertError &error) {
        if (error.kind() != JsonConvertError::InvalidId)
            throw;
        JsonConvert::logLeftOut(error, "its record");
        return false;
    }
    return true;
}

template <class R>
requires isRecord<R>
void readValue(const Json &v, R &dst, const char *key)
{
    R record;
    if (readNested(v, record, key))
        dst = std::move(record);
}

template <class R>
requires isRecord<R>
void readValue(const Json &v, std::optional<R> &dst, const char *key)
{
    R record;
    if (readNested(v, record, key))
        dst = std::move(record);
}

// One element of a list of records, appended to `list`. An element that is no map, or that the
// reader fails on (its id refused, a value of the wrong kind such as "true" or 1 for a boolean,
// anywhere inside it), is left out and logged: one bad row costs that row, never the whole list, and never shares
// another row's record.
template <class R> void appendElement(std::vector<R> &list, const Json &e, const char *key)
{
    if (!e.is_object()) {
        JsonConvert::logLeftOut(JsonConvertError::typeError(key, "map", kindName(e)));
        return;
    }
    R &record = list.emplace_back();
    try {
        record.fromJson(e);
    } catch (const JsonConvertError &error) {
        list.pop_back();
        if (error.kind() != JsonConvertError::InvalidId && error.kind() != JsonConvertError::TypeError)
            throw;
        JsonConvert::logLeftOut(error);
    }
}

template <class R>
requires isRecord<R>
void readValue(const Json &v, std::vector<R> &dst, const char *key)
{
    if (!v.is_array())
        throw JsonConvertError::typeError(key, "list", kindName(v));
    const std::size_t rows = rowsToRead(v, key);
    std::vector<R> list;
    list.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i)
        appendElement(list, v[i], key);
    dst = std::move(list);
}

// Optional fields: an integer or real text that does not parse makes the field absent.
inline void readValue(const Json &v, std::optional<qint64> &dst, const char *key)
{
    dst = JsonConvert::toInteger(v, key);
}
inline void readValue(const Json &v, std::optional<double> &dst, const char *key)
{
    dst = JsonConvert::toReal(v, key);
}

template <class T> void readValue(const Json &v, std::optional<T> &dst, const char *key)
{
    T value {};
    readValue(v, value, key);
    dst = std::move(value);
}

template <class T, JsonFieldName N> void readValue(const Json &v, Required<T, N> &dst, const char *key)
{
    T value {};
    readValue(v, value, key);
    dst.set(std::move(value));
}

// --- writing one value ---

inline Json writeValue(const QString &v)
{
    return Json(v.toStdString());
}
inline Json writeValue(qint64 v)
{
    return Json(static_cast<std::int64_t>(v));
}
inline Json writeValue(double v)
{
    return Json(v);
}
inline Json writeValue(bool v)
{
    return Json(v);
}

inline Json writeValue(const QStringList &v)
{
    Json out = Json::array();
    for (const auto &s : v)
        out.push_back(s.toStdString());
    return out;
}

inline Json writeValue(const IntList &v)
{
    Json out = Json::array();
    for (const auto &e : v)
        out.push_back(e ? Json(static_cast<std::int64_t>(*e)) : Json());
    return out;
}

template <class R>
requires isRecord<R> Json writeValue(const R &v)
{
    return v.toJson();
}

template <class R>
requires isRecord<R> Json writeValue(const std::vector<R> &v)
{
    Json out = Json::array();
    for (const auto &e : v)
        out.push_back(e.toJson());
    return out;
}

template <class T> Json writeValue(const std::optional<T> &v)
{
    return v ? writeValue(*v) : Json();
}

template <class T, JsonFieldName N> Json writeValue(const Required<T, N> &v)
{
    return writeValue(v.get());
}

// --- key lookup: one pass over the map fills a slot per table field ---

// Open-addressing index from key to table position, built once per record kind.
template <std::size_t N> class KeyIndex
{
public:
    explicit KeyIndex(const std::array<const char *, N> &keys)
        : m_keys(keys)
    {
        m_slots.fill(0);
        for (std::size_t i = 0; i < N; ++i) {
            std::size_t h = hash(keys[i]) & (kSize - 1);
            while (m_slots[h])
                h = (h + 1) & (kSize - 1);
            m_slots[h] = static_cast<std::uint16_t>(i + 1);
        }
    }

    int find(std::string_view key) const
    {
        std::size_t h = hash(key) & (kSize - 1);
        while (const auto s = m_slots[h]) {
            if (key == m_keys[s - 1])
                return s - 1;
            h = (h + 1) & (kSize - 1);
        }
        return -1;
    }

private:
    static constexpr std::size_t kSize = std::bit_ceil(N * 2 + 1);
    static std::size_t hash(std::string_view s)
    {
        std::uint64_t h = 1469598103934665603ull;
        for (unsigned char c : s)
            h = (h ^ c) * 1099511628211ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    std::array<const char *, N> m_keys;
    std::array<std::uint16_t, kSize> m_slots;
};

template <class R> constexpr std::size_t fieldCount = std::tuple_size_v<decltype(JsonFieldTable<R>::table())>;

template <class R, std::size_t... I> std::array<const char *, sizeof...(I)> tableKeys(std::index_sequence<I...>)
{
    constexpr auto table = JsonFieldTable<R>::table();
    return { std::get<I>(table).key... };
}

template <class R> const KeyIndex<fieldCount<R>> &keyIndex()
{
    static const KeyIndex<fieldCount<R>> index(tableKeys<R>(std::make_index_sequence<fieldCount<R>>()));
    return index;
}

// The integer field that keys a shared record (the record's `kSharedIdKey`) is read by
// JsonConvert::toId; every other id follows the integer reading rules.
template <class R> constexpr std::string_view sharedIdKey()
{
    if constexpr (requires { R::kSharedIdKey; })
        return R::kSharedIdKey;
    else
        return {};
}

// The keys of the texts a record sends back to the back end as it read them (an edit form's
// entries), in `static constexpr std::array<std::string_view, N> kWrittenBackKeys`: read whole, cut
// only where a screen shows them (boundedText).
template <class R> constexpr std::span<const std::string_view> writtenBackKeys()
{
    if constexpr (requires { R::kWrittenBackKeys; })
        return R::kWrittenBackKeys;
    else
        return {};
}

template <class R> constexpr bool writtenBack(std::string_view key)
{
    for (const std::string_view k : writtenBackKeys<R>()) {
        if (k == key)
            return true;
    }
    return false;
}

inline void readId(const Json &v, qint64 &dst, const char *key)
{
    dst = JsonConvert::toId(v, key);
}
inline void readId(const Json &v, std::optional<qint64> &dst, const char *key)
{
    dst = JsonConvert::toId(v, key);
}
template <JsonFieldName N> void readId(const Json &v, Required<qint64, N> &dst, const char *key)
{
    dst.set(JsonConvert::toId(v, key));
}

template <class R, std::size_t I> void readOne(R &record, const Json *v)
{
    constexpr auto table = JsonFieldTable<R>::table();
    auto &member = record.*(std::get<I>(table).member);
    if (!v || v->is_null())
        return;
    if constexpr (std::string_view(std::get<I>(table).key) == sharedIdKey<R>()
        && requires { readId(*v, member, ""); }) {
        readId(*v, member, std::get<I>(table).key);
    } else if constexpr (writtenBack<R>(std::get<I>(table).key)) {
        const WholeTexts whole;
        readValue(*v, member, std::get<I>(table).key);
    } else {
        readValue(*v, member, std::get<I>(table).key);
    }
}

// In table order; the first failing key ends the reader, earlier fields keep their new values.
template <class R, std::size_t... I> void readFields(R &record, const Json *const *found, std::index_sequence<I...>)
{
    (readOne<R, I>(record, found[I]), ...);
}

// Records nest as deep as the reply does; a limit keeps a hostile reply from exhausting the stack.
inline constexpr int kMaxRecordDepth = 200;

class DepthGuard
{
public:
    DepthGuard()
    {
        if (++depth() > kMaxRecordDepth) {
            --depth();
            throw JsonConvertError::typeError(nullptr, "records nested at most 200 deep", "deeper nesting");
        }
    }
    ~DepthGuard() { --depth(); }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;

private:
    static int &depth();
};

template <class R> void read(R &record, const Json &json)
{
    if (!json.is_object())
        throw JsonConvertError::typeError(nullptr, "map", kindName(json));
    const DepthGuard guard;
    constexpr std::size_t n = fieldCount<R>;
    std::array<const Json *, n> found {};
    const auto &index = keyIndex<R>();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const int at = index.find(it.key());
        if (at >= 0)
            found[at] = &it.value();
    }
    readFields(record, found.data(), std::make_index_sequence<n>());
    if constexpr (requires { record.afterFromJson(json); })
        record.afterFromJson(json);
}

template <class R, std::size_t... I> Json write(const R &record, std::index_sequence<I...>)
{
    constexpr auto table = JsonFieldTable<R>::table();
    Json out = Json::object();
    // Keys are unique by construction, so append straight to the ordered map's storage.
    auto &items = static_cast<std::vector<std::pair<const std::string, Json>> &>(out.get_ref<Json::object_t &>());
    items.reserve(sizeof...(I));
    (items.emplace_back(std::get<I>(table).key, writeValue(record.*(std::get<I>(table).member))), ...);
    return out;
}

template <class R> Json write(const R &record)
{
    return write(record, std::make_index_sequence<fieldCount<R>>());
}

// --- merging a later answer into a record ---
//
// Screens that share one record get answers of different shapes about it; a shorter answer must not
// erase what a fuller one told. A record read from an answer holds a value in an optional (or
// required) field exactly when the answer carried its key with a non-null value, so each field's
// own state tells what the answer carried: a carried value wins (false, 0 and an empty list
// included), an absent one keeps the older value. A defaulted field is never absent, so there its
// default counts as not carried. A nested record is merged the same way while both sides describe
// the same thing (its identity, whatever the record's key for it, absent on either side or equal);
// a record of another identity replaces it whole, as do lists, which every answer sends whole: a
// topic's creator of another user id must not keep the former creator's name. Local fields
// outside the table are never touched.
//
// The back end sends many values under a snake_case and a camelCase key, kept in two fields whose
// getter prefers the camelCase one. To the merge such a pair is one value: an answer that carries
// either spelling sets both fields, so a later `is_collected: false` is not hidden behind an older
// `isCollected: true`. An answer that carries both sets each from its own key.

template <class T> bool carried(const T &answer)
{
    if constexpr (isRecord<T>)
        return true;
    else if constexpr (IsVector<T>::value)
        return !answer.empty();
    else
        return !(answer == T {});
}
template <class T> bool carried(const std::optional<T> &answer)
{
    return answer.has_value();
}
template <class T, JsonFieldName N> bool carried(const Required<T, N> &answer)
{
    return answer.isSet();
}

// An identity one side does not carry says nothing against the other.
template <class T> bool sameIdentity(const T &kept, const T &answer)
{
    return !carried(kept) || !carried(answer) || kept == answer;
}
template <class T, JsonFieldName N> bool sameIdentity(const Required<T, N> &kept, const Required<T, N> &answer)
{
    return sameIdentity(kept.raw(), answer.raw());
}

// A record names the value that tells which one it is with `static identityOf(record)` (a person
// is known by "uid" or "user_id", not by "id"); any other record is known by its member `id`.
template <class R> bool describesSame(const R &kept, const R &answer)
{
    if constexpr (requires { R::identityOf(kept); })
        return sameIdentity(R::identityOf(kept), R::identityOf(answer));
    else if constexpr (requires {
                           kept.id.has_value();
                           kept.id == answer.id;
                       })
        return !kept.id || !answer.id || kept.id == answer.id;
    else
        return true;
}

template <class T> void mergeValue(T &kept, const T &answer)
{
    if constexpr (isRecord<T>) {
        if (describesSame(kept, answer))
            kept.mergeFrom(answer);
        else
            kept = answer;
    } else if (carried(answer)) {
        kept = answer;
    }
}

template <class T> void mergeValue(std::optional<T> &kept, const std::optional<T> &answer)
{
    if (!answer)
        return;
    if constexpr (isRecord<T>) {
        if (kept && describesSame(*kept, *answer)) {
            kept->mergeFrom(*answer);
            return;
        }
    }
    kept = answer;
}

template <class T, JsonFieldName N> void mergeValue(Required<T, N> &kept, const Required<T, N> &answer)
{
    mergeValue(kept.raw(), answer.raw());
}

// Whether `camel` is the camelCase spelling of the snake_case key `snake` ("is_collected",
// "isCollected").
constexpr bool isCamelSpelling(std::string_view camel, std::string_view snake)
{
    if (snake.find('_') == std::string_view::npos)
        return false;
    std::size_t at = 0;
    bool upper = false;
    for (const char c : snake) {
        if (c == '_') {
            upper = true;
            continue;
        }
        const char want = upper && c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        if (at >= camel.size() || camel[at] != want)
            return false;
        ++at;
        upper = false;
    }
    return at == camel.size();
}

template <class R, std::size_t... I>
constexpr std::array<std::string_view, sizeof...(I)> tableKeyViews(std::index_sequence<I...>)
{
    constexpr auto table = JsonFieldTable<R>::table();
    return { std::string_view(std::get<I>(table).key)... };
}

// The index of the other spelling of field I's key, or fieldCount<R> when it has none.
template <class R, std::size_t I> constexpr std::size_t otherSpelling()
{
    constexpr auto keys = tableKeyViews<R>(std::make_index_sequence<fieldCount<R>>());
    for (std::size_t j = 0; j < keys.size(); ++j) {
        if (isCamelSpelling(keys[j], keys[I]) || isCamelSpelling(keys[I], keys[j]))
            return j;
    }
    return fieldCount<R>;
}

template <class R, std::size_t I> void mergeField(R &kept, const R &answer)
{
    constexpr auto table = JsonFieldTable<R>::table();
    constexpr std::size_t other = otherSpelling<R, I>();
    auto &mine = kept.*(std::get<I>(table).member);
    const auto &told = answer.*(std::get<I>(table).member);
    if constexpr (other < fieldCount<R>) {
        using Mine = std::remove_cvref_t<decltype(mine)>;
        auto &keptOther = kept.*(std::get<other>(table).member);
        const auto &toldOther = answer.*(std::get<other>(table).member);
        static_assert(std::is_same_v<Mine, std::remove_cvref_t<decltype(keptOther)>>,
            "the two spellings of a key must be fields of one type");
        if (carried(told) && !carried(toldOther)) {
            // The value the pair shows (the camelCase field's when it has one) takes the answer,
            // and both spellings then hold it.
            constexpr bool camel = std::string_view(std::get<I>(table).key).find('_') == std::string_view::npos;
            Mine shown = camel ? (carried(mine) ? mine : keptOther) : (carried(keptOther) ? keptOther : mine);
            mergeValue(shown, told);
            mine = shown;
            keptOther = std::move(shown);
            return;
        }
        if (!carried(told))
            return; // the other spelling's turn sets the pair
    }
    mergeValue(mine, told);
}

template <class R, std::size_t... I> void mergeFields(R &kept, const R &answer, std::index_sequence<I...>)
{
    (mergeField<R, I>(kept, answer), ...);
}

template <class R> void merge(R &kept, const R &answer)
{
    if (&kept != &answer)
        mergeFields(kept, answer, std::make_index_sequence<fieldCount<R>>());
}

} // namespace JsonEngine

#define LUMO_JSON_TABLE(Type, lower, ...)                                                                              \
    template <> struct JsonFieldTable<Type> {                                                                          \
        static constexpr auto table() { return std::make_tuple(__VA_ARGS__); }                                         \
    };                                                                                                                 \
    Type &Type::fromJson(const nlohmann::ordered_json &json)                                                           \
    {                                                                                                                  \
        JsonEngine::read(*this, json);                                                                                 \
        return *this;                                                                                                  \
    }                                                                                                                  \
    nlohmann::ordered_json Type::toJson() const                                                                        \
    {                                                                                                                  \
        return JsonEngine::write(*this);                                                                               \
    }                                                                                                                  \
    void Type::mergeFrom(const Type &answer)                                                                           \
    {                                                                                                                  \
        JsonEngine::merge(*this, answer);                                                                              \
    }                                                                                                                  \
    Type &lower##FromJson(Type &record, const nlohmann::ordered_json &json)                                            \
    {                                                                                                                  \
        return record.fromJson(json);                                                                                  \
    }                                                                                                                  \
    nlohmann::ordered_json lower##ToJson(const Type &record)                                                           \
    {                                                                                                                  \
        return record.toJson();                                                                                        \
    }

// ---------------------------------------------------------------------------------------------------
// Typed decoding.
//
// fromJsonAsT<M>(json), by M:
//   record R                 map -> new filled R; list -> "not found"; null or any other value -> type error
//   std::optional<R>         as R, but null gives std::nullopt
//   std::vector<R>           list -> new list of filled R (each element a map); anything else -> type error
//   std::optional<vector<R>> as std::vector<R>, but a non-list gives std::nullopt
//   QString/qint64/double/bool  by the field reading rules (text form, integer, real, strict boolean);
//                            list -> "not found"; null, or an integer/real text that does not parse -> type error
//   std::optional<plain>     as plain, but null or an unparseable number text gives std::nullopt
//   std::any (untyped)       list -> std::vector<UserInfo> (the first row of the dispatch order fits any
//                            list); any other value -> empty
namespace JsonEngine {
template <class T>
inline constexpr bool isPlain
    = std::is_same_v<T, QString> || std::is_same_v<T, qint64> || std::is_same_v<T, double> || std::is_same_v<T, bool>;

// The requested type without its std::optional wrapper, and whether it had one.
template <class T> struct Unwrap {
    using type = T;
    static constexpr bool optional = false;
};
template <class T> struct Unwrap<std::optional<T>> {
    using type = T;
    static constexpr bool optional = true;
};

template <class T> struct RecordListElement {
    using type = void;
};
template <class T>
requires isRecord<T>
struct RecordListElement<std::vector<T>> {
    using type = T;
};
template <class T> inline constexpr bool isRecordList = !std::is_void_v<typename RecordListElement<T>::type>;

template <class T> std::optional<T> plainValue(const Json &json)
{
    if constexpr (std::is_same_v<T, QString>)
        return JsonConvert::textForm(json);
    else if constexpr (std::is_same_v<T, qint64>)
        return JsonConvert::toInteger(json, nullptr);
    else if constexpr (std::is_same_v<T, double>)
        return JsonConvert::toReal(json, nullptr);
    else {
        if (!json.is_boolean())
            throw JsonConvertError::typeError(nullptr, "boolean", kindName(json));
        return json.get<bool>();
    }
}

// Defined with the registry: decodes a list of the first row (UserInfo) for an untyped request.
std::any decodeUntypedList(const Json &json);
} // namespace JsonEngine

template <class M> auto JsonConvert::_fromJsonSingle(const nlohmann::ordered_json &json)
{
    using namespace JsonEngine;
    using Bare = typename Unwrap<M>::type;
    if constexpr (isRecord<Bare>) {
        if (!json.is_object())
            throw JsonConvertError::typeError(nullptr, "map", kindName(json));
        Bare record;
        record.fromJson(json);
        return std::optional<Bare>(std::move(record));
    } else {
        return std::optional<std::monostate>(); // names no record
    }
}

template <class M> auto JsonConvert::_getListChildType(const nlohmann::ordered_json &json)
{
    using namespace JsonEngine;
    using Bare = typename Unwrap<M>::type;
    if constexpr (isRecordList<Bare>) {
        using X = typename RecordListElement<Bare>::type;
        const std::size_t rows = rowsToRead(json, nullptr);
        std::vector<X> list;
        list.reserve(rows);
        for (std::size_t i = 0; i < rows; ++i)
            appendElement(list, json[i], nullptr);
        return list;
    } else if constexpr (std::is_same_v<M, std::any>) {
        return decodeUntypedList(json);
    } else {
        throw JsonConvertError::notFound();
        return std::monostate();
    }
}

template <class M> M JsonConvert::fromJsonAsT(const nlohmann::ordered_json &json)
{
    using namespace JsonEngine;
    using Bare = typename Unwrap<M>::type;
    constexpr bool optional = Unwrap<M>::optional;
    if constexpr (std::is_same_v<M, std::any>) {
        if (json.is_array())
            return _getListChildType<M>(json);
        return std::any();
    } else if constexpr (isRecordList<Bare>) {
        if (json.is_array())
            return M(_getListChildType<M>(json));
        if constexpr (optional)
            return std::nullopt;
        else
            throw JsonConvertError::typeError(nullptr, "list", kindName(json));
    } else {
        if (json.is_array()) {
            _getListChildType<M>(json); // no list of records fits a single value: throws "not found"
            throw JsonConvertError::notFound();
        }
        if constexpr (isRecord<Bare> || isPlain<Bare>) {
            if (json.is_null()) {
                if constexpr (optional)
                    return std::nullopt;
                else
                    throw JsonConvertError::typeError(nullptr, "value", "null");
            }
            if constexpr (isRecord<Bare>) {
                return M(std::move(*_fromJsonSingle<M>(json)));
            } else {
                auto v = plainValue<Bare>(json);
                if constexpr (optional) {
                    return v;
                } else {
                    if (!v)
                        throw JsonConvertError::typeError(nullptr, "number", "text that is no number");
                    return *v;
                }
            }
        } else {
            static_assert(sizeof(M) == 0, "fromJsonAsT: unsupported requested type");
        }
    }
}
