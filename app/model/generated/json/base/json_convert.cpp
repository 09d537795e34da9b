/*
 * Converts single JSON values to text, integers, ids and reals, and builds the errors and log
 * lines for values that do not fit. The value's JSON type picks the route: numbers convert
 * directly, while texts go through parseInteger or parseReal, which give nothing when the text
 * does not parse. A JSON type that cannot be a number throws instead, so a caller can treat
 * unreadable text as absent and still stop at a boolean or a list. Ids follow a stricter path that
 * refuses what plain integers clamp.
 */
#include "model/generated/json/base/json_convert_engine.h"

#include "common/utils/log.h"

#include <charconv>
#include <cmath>
#include <limits>

// A null key, for a value that stands under no key, leaves out the last part of the message.
JsonConvertError JsonConvertError::typeError(const char *key, const char *expected, const char *got)
{
    std::string message = "type error: expected ";
    message += expected;
    message += ", got ";
    message += got;
    if (key) {
        message += " under \"";
        message += key;
        message += '"';
    }
    return JsonConvertError(TypeError, message);
}

// Required::get throws this, so writing a record whose required field was never set ends here too.
// The name is joined unchecked and must not be null.
JsonConvertError JsonConvertError::notInitialized(const char *field)
{
    return JsonConvertError(NotInitialized, std::string("Field '") + field + "' has not been initialized.");
}

JsonConvertError JsonConvertError::notFound()
{
    return JsonConvertError(NotFound, "not found");
}

// The kind steers the engine: readNested leaves out a nested record that throws this and keeps the
// record around it, but lets a type error pass on.
JsonConvertError JsonConvertError::invalidId(const char *key, const nlohmann::ordered_json &value)
{
    // Only the start of what was sent: the value is the back end's, of any size.
    std::string shown = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (shown.size() > 40) {
        shown.resize(40);
        shown.append("...");
    }
    std::string message = "invalid id under \"";
    message.append(key ? key : "");
    message.append("\": ");
    message.append(shown);
    return JsonConvertError(InvalidId, message);
}

void JsonConvert::logLeftOut(const JsonConvertError &error, const char *where)
{
    qCWarning(lcApp, "a record was left out of %s: %s", where, error.what());
}

// The guard is no template, so nested records of different kinds share this one counter; being per
// thread, it does not mix replies decoded at the same time.
int &JsonEngine::DepthGuard::depth()
{
    thread_local int current = 0;
    return current;
}

const char *JsonEngine::kindName(const Json &value)
{
    return value.type_name();
}

std::size_t JsonEngine::rowsToRead(const Json &list, const char *key)
{
    const std::size_t rows = list.size();
    if (rows <= kMaxListRows)
        return rows;
    qCWarning(lcApp, "a list of %zu rows under \"%s\" is cut to its first %zu: %zu rows dropped", rows,
        key ? key : "data", kMaxListRows, rows - kMaxListRows);
    return kMaxListRows;
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Truncation toward zero; values beyond the 64-bit range saturate instead of overflowing.
std::optional<qint64> truncated(double d)
{
    if (std::isnan(d))
        return std::nullopt;
    // The literal rounds up to 2^63, since a double cannot hold 2^63 - 1. The test must therefore
    // include equality, or 2^63 itself would overflow the cast below.
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

} // namespace

// Unlike a JSON number, a decimal text beyond the 64-bit range is not clamped but gives nothing.
std::optional<qint64> JsonConvert::parseInteger(std::string_view text)
{
    std::string_view s = trimmed(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return std::nullopt;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        // Up to 64 bits of hexadecimal digits, taken as the two's complement bit pattern.
        if (s.size() > 16)
            return std::nullopt;
        std::uint64_t bits = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), bits, 16);
        if (ec != std::errc() || end != s.data() + s.size())
            return std::nullopt;
        // All 16 digits may be used, so 0xFFFFFFFFFFFFFFFF gives -1. A leading minus negates
        // modulo 2^64, so -0x1 gives -1 as well.
        const auto value = static_cast<qint64>(bits);
        return negative ? static_cast<qint64>(0ull - bits) : value;
    }
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, 10);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    if (negative) {
        // The negative side reaches one further: "-9223372036854775808" passes, and the unsigned
        // subtraction avoids negating a signed value that has no positive counterpart.
        if (magnitude > 9223372036854775808ull)
            return std::nullopt;
        return static_cast<qint64>(0ull - magnitude);
    }
    if (magnitude > 9223372036854775807ull)
        return std::nullopt;
    return static_cast<qint64>(magnitude);
}

std::optional<double> JsonConvert::parseReal(std::string_view text)
{
    std::string_view s = trimmed(text);
    bool negative = false;
    std::string_view body = s;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (body == "Infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    // Only decimal forms: from_chars alone would also take "inf", "nan" and hexadecimal-looking prefixes.
    if (body.empty() || !((body.front() >= '0' && body.front() <= '9') || body.front() == '.'))
        return std::nullopt;
    for (char c : body) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return std::nullopt;
    }
    double value = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // Tested before the range error, because an out-of-range number still has its whole text
    // matched: "1.5e" stops at the e and is refused, while "1e999" goes on and becomes infinity.
    if (end != body.data() + body.size())
        return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // from_chars reports overflow and underflow alike; tell them apart by the exponent's sign.
        const auto e = body.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < body.size() && body[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::string JsonConvert::formatReal(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0)
        return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest digits that read back to the same double, then laid out like the platform's printer:
    // plain notation for decimal exponents in [-7, 21), exponent notation outside.
    char buf[64];
    // The shortest scientific form of a double takes at most 24 characters, so the buffer cannot
    // run out and the error code needs no test.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, end); // e.g. "-1.2345e+02"
    std::string sign;
    if (sci.front() == '-') {
        sign = "-";
        sci.erase(0, 1);
    }
    const auto ePos = sci.find('e');
    const int exponent = std::stoi(sci.substr(ePos + 1));
    std::string digits = sci.substr(0, ePos);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    // For 123.45 the scientific form is 1.2345e+02, giving the digits 12345, k = 5 and n = 3, so
    // the point goes after the third digit.
    const int k = int(digits.size());
    const int n = exponent + 1; // position of the decimal point relative to the digits

    std::string out;
    if (k <= n && n <= 21) {
        out = digits + std::string(std::size_t(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        out = digits.substr(0, std::size_t(n)) + "." + digits.substr(std::size_t(n));
    } else if (-6 < n && n <= 0) {
        // 1e-6 has n = -5 and prints as 0.000001; 1e-7 has n = -6 and falls to the exponent form
        // below.
        out = "0." + std::string(std::size_t(-n), '0') + digits;
    } else {
        out = digits.substr(0, 1);
        if (k > 1)
            out += "." + digits.substr(1);
        out += 'e';
        out += (n - 1) < 0 ? '-' : '+';
        out += std::to_string(std::abs(n - 1));
    }
    return sign + out;
}

QString JsonConvert::textForm(const nlohmann::ordered_json &value, const char *key)
{
    if (value.is_string() && key && JsonEngine::isWholeKey(key)) {
        return QString::fromStdString(value.get_ref<const nlohmann::ordered_json::string_t &>());
    }
    return textForm(value);
}

QString JsonConvert::textForm(const nlohmann::ordered_json &value)
{
    using Json = nlohmann::ordered_json;
    switch (value.type()) {
    case Json::value_t::string: {
        const auto &s = value.get_ref<const Json::string_t &>();
        // Active while readOne reads a key the record writes back; a text cut here would go back
        // cut.
        if (JsonEngine::WholeTexts::active()) {
            return QString::fromStdString(s);
        }
        constexpr qsizetype limit = JsonEngine::kMaxTextLength;
        // Only the kept bytes are converted. Bytes and UTF-16 units count differently, so the
        // length is tested again after the conversion.
        const std::size_t bytes = JsonEngine::keptTextBytes(s);
        QString text = QString::fromUtf8(s.data(), qsizetype(bytes));
        if (bytes < s.size() || text.size() > limit) {
            text = JsonEngine::boundedText(std::move(text));
            qCInfo(lcApp, "a text of %zu bytes is cut to %lld characters", s.size(), qlonglong(text.size()));
        }
        return text;
    }
    case Json::value_t::number_integer:
        return QString::number(value.get<std::int64_t>());
    // Read as signed, a value above 2^63 - 1 would print as a negative number.
    case Json::value_t::number_unsigned:
        return QString::number(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return QString::fromStdString(formatReal(value.get<double>()));
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // A null field does not get here from readOne, which skips it, but a null element of a
    // QStringList does and becomes this word.
    case Json::value_t::null:
        return QStringLiteral("null");
    default:
        // A list or a map under a text key: its compact JSON text.
        return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

// An empty result means a text that does not parse, or a NaN: an optional field then becomes
// absent, while a plain one throws. Null, booleans, lists and maps throw here for both.
std::optional<qint64> JsonConvert::toInteger(const nlohmann::ordered_json &value, const char *key)
{
    using Json = nlohmann::ordered_json;
    switch (value.type()) {
    case Json::value_t::string:
        return parseInteger(value.get_ref<const Json::string_t &>());
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
        const auto u = value.get<std::uint64_t>();
        return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
    }
    case Json::value_t::number_float:
        return truncated(value.get<double>());
    default:
        throw JsonConvertError::typeError(key, "integer", value.type_name());
    }
}

qint64 JsonConvert::toId(const nlohmann::ordered_json &value, const char *key)
{
    using Json = nlohmann::ordered_json;
    // Stays empty for whatever names no id, so each refusal ends in the one throw below. Even a
    // boolean or a list gives the invalid-id error there, not a type error as in toInteger.
    std::optional<qint64> id;
    switch (value.type()) {
    case Json::value_t::string:
        id = parseInteger(value.get_ref<const Json::string_t &>());
        break;
    case Json::value_t::number_integer:
        id = value.get<std::int64_t>();
        break;
    case Json::value_t::number_unsigned:
        // 10000000000000000000 is left without an id here, where toInteger would clamp it to 2^63
        // - 1.
        if (value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max()))
            id = qint64(value.get<std::uint64_t>());
        break;
    case Json::value_t::number_float: {
        // The fraction goes, as for any integer; a real at or beyond 2^63 names no id.
        const double d = std::trunc(value.get<double>());
        // Both bounds are exact as doubles, and a NaN fails the comparisons, so the cast only sees
        // values that fit.
        if (d > -9223372036854775808.0 && d < 9223372036854775808.0)
            id = qint64(d);
        break;
    }
    default:
        break;
    }
    if (!id || *id < 0)
        throw JsonConvertError::invalidId(key, value);
    return *id;
}

std::optional<double> JsonConvert::toReal(const nlohmann::ordered_json &value, const char *key)
{
    using Json = nlohmann::ordered_json;
    switch (value.type()) {
    case Json::value_t::string:
        return parseReal(value.get_ref<const Json::string_t &>());
    case Json::value_t::number_integer:
        // A double holds 53 significant bits, so larger integers may be rounded: 9007199254740993
        // becomes 9007199254740992.
        return double(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return double(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return value.get<double>();
    default:
        // Null ends here too, so readOne and fromJsonAsT deal with it before they ask for a
        // number.
        throw JsonConvertError::typeError(key, "real", value.type_name());
    }
}
