/*
 * Turns the bytes of a reply into an ordered JSON tree without throwing: a text nested too deeply
 * or malformed comes back as a discarded value, which the caller has to test for. Both parse
 * functions take the same path, a flat scan for depth, then the repair of lone surrogate escapes,
 * then nlohmann's parser. The bounded one also hands the parser a stateful callback that shortens
 * long lists and long strings while the tree is being built, so the surplus never enters it.
 */
#include "common/net/json_reply.h"

#include "common/utils/log.h"
#include "model/generated/json/base/json_bounds.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace JsonReply {

// Scans without recursion and skips brackets inside strings: with a limit of 1, ["[["] passes and
// [[1]] fails at its second bracket. It does not check that brackets match; that is left to the
// parser.
bool withinDepth(const QByteArray &text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    const char *p = text.constData();
    const char *const end = p + text.size();
    // The test is "less than" because a text ending in a backslash inside a string steps p one
    // beyond end.
    for (; p < end; ++p) {
        const char c = *p;
        if (inString) {
            if (c == '\\') {
                ++p; // the escaped character, a quote included
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The code unit of the escape "\uXXXX" at `p` (which has at least six characters), or -1.
int escapedUnit(const char *p)
{
    if (p[0] != '\\' || p[1] != 'u') {
        return -1;
    }
    int unit = 0;
    for (int i = 2; i < 6; ++i) {
        const int digit = hexValue(p[i]);
        if (digit < 0) {
            return -1;
        }
        // For "d83d": 13, then 13*16+8 = 216, 216*16+3 = 3459, 3459*16+13 = 55357, which is
        // 0xD83D.
        unit = unit * 16 + digit;
    }
    return unit;
}

} // namespace

// nlohmann's parser rejects a text holding half a surrogate pair, so one bad character would cost
// the whole reply. Only escapes inside strings are looked at; raw bytes stay as they are.
QByteArray withLoneSurrogatesReplaced(const QByteArray &text)
{
    static constexpr char kReplacement[] = "\\ufffd";
    QByteArray out = text; // shares the bytes until the first replacement
    const char *p = text.constData();
    const char *const end = p + text.size();
    bool inString = false;
    while (p < end) {
        const char c = *p;
        if (!inString) {
            inString = c == '"';
            ++p;
            continue;
        }
        if (c == '"') {
            inString = false;
            ++p;
            continue;
        }
        if (c != '\\') {
            ++p;
            continue;
        }
        const int unit = end - p >= 6 ? escapedUnit(p) : -1;
        if (unit < 0xD800 || unit > 0xDFFF) {
            p += 2; // any other escape, the escaped quote and backslash included
            continue;
        }
        if (unit <= 0xDBFF && end - p >= 12) {
            const int low = escapedUnit(p + 6);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                p += 12; // a whole pair
                continue;
            }
        }
        // Same length: the text around it keeps its place.
        std::memcpy(out.data() + (p - text.constData()), kReplacement, 6);
        p += 6;
    }
    return out;
}

nlohmann::ordered_json parse(const QByteArray &text)
{
    if (!withinDepth(text)) {
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    }
    const QByteArray readable = withLoneSurrogatesReplaced(text);
    return nlohmann::ordered_json::parse(readable.constData(), readable.constData() + readable.size(), nullptr,
        /*allow_exceptions=*/false);
}

namespace {

using Json = nlohmann::ordered_json;

// Follows the parser down the tree. The parser names each event's depth: a container's own for its
// start and end, its elements' (one more) for a key or a plain value.
class ReplyBounds
{
public:
    explicit ReplyBounds(WholeKeys whole)
        : m_whole(whole)
    {
    }

    // Returning false makes the parser leave the element out of the tree.
    bool operator()(int depth, Json::parse_event_t event, Json &parsed)
    {
        const auto d = std::size_t(depth);
        switch (event) {
        case Json::parse_event_t::key:
            at(m_keys, d) = parsed.get<std::string>();
            return true;
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start: {
            const bool kept = takeElement(d);
            // A container left out is not built; the parser still announces what it holds.
            Level level { kept && event == Json::parse_event_t::array_start, !kept, 0, 0, {} };
            // A list directly inside a list has no key of its own. In {"a":{"b":1},"c":[[2]]} the
            // inner list begins at depth 2, where m_keys still holds the stale "b".
            if (level.list && d > 0 && !parentList(d) && d < m_keys.size()) {
                level.key = m_keys[d];
            }
            at(m_levels, d) = std::move(level);
            return kept;
        }
        case Json::parse_event_t::array_end:
            // Deeper containers write only to higher indexes, so this entry is still the ending
            // list's own, with its final counts.
            if (const Level &list = m_levels[d]; list.dropped > 0) {
                qCWarning(lcApp, "a list of %zu rows under \"%s\" is cut to its first %zu: %zu rows dropped",
                    list.rows + list.dropped, list.key.empty() ? "data" : list.key.c_str(), list.rows, list.dropped);
            }
            return true;
        case Json::parse_event_t::object_end:
            return true;
        case Json::parse_event_t::value:
            if (!takeElement(d)) {
                return false;
            }
            // The string is shortened in place, before the parser moves it into the tree.
            if (parsed.is_string() && !keptWhole(keyOf(d))) {
                cut(parsed.get_ref<std::string &>());
            }
            return true;
        }
        return true;
    }

private:
    // The state of one open container. A kept object has both flags false; `left` marks a
    // container that is omitted, and so is everything in it.
    struct Level {
        bool list = false;
        bool left = false;
        std::size_t rows = 0;
        std::size_t dropped = 0;
        std::string key;
    };

    // The reference holds only until the vector next grows, so use it at once.
    template <class T> static T &at(std::vector<T> &v, std::size_t d)
    {
        if (v.size() <= d) {
            v.resize(d + 1);
        }
        return v[d];
    }

    const Level *parentList(std::size_t d) const { return d > 0 && m_levels[d - 1].list ? &m_levels[d - 1] : nullptr; }

    // The key a plain value at depth `d` stands under: its own, or its list's ("" when none).
    std::string_view keyOf(std::size_t d) const
    {
        // In {"tags":["x"]} the string "x" is judged under "tags".
        if (const Level *list = parentList(d)) {
            return list->key;
        }
        return d > 0 && d < m_keys.size() ? std::string_view(m_keys[d]) : std::string_view();
    }

    bool keptWhole(std::string_view key) const
    {
        return JsonEngine::isWholeKey(key) || std::find(m_whole.begin(), m_whole.end(), key) != m_whole.end();
    }

    // Whether the element beginning at depth `d` is kept; counts it in its list.
    bool takeElement(std::size_t d)
    {
        if (d == 0) {
            return true;
        }
        Level &parent = m_levels[d - 1];
        // This test has to come before the one for `list`: an omitted container has `list` false
        // too, and its children would otherwise count as kept.
        if (parent.left) {
            return false;
        }
        if (!parent.list) {
            return true;
        }
        if (parent.rows >= JsonEngine::kMaxListRows) {
            ++parent.dropped;
            return false;
        }
        ++parent.rows;
        return true;
    }

    static void cut(std::string &s)
    {
        if (const std::size_t bytes = JsonEngine::keptTextBytes(s); bytes < s.size()) {
            // Resizing alone keeps the old capacity, so the long text's memory would stay with the
            // tree.
            s.resize(bytes);
            s.shrink_to_fit();
        }
    }

    WholeKeys m_whole;
    std::vector<Level> m_levels;
    // Indexed by the depth of the key, one more than its object's: m_keys[d] belongs to the object
    // at m_levels[d - 1].
    std::vector<std::string> m_keys;
};

} // namespace

// `tooDeep` may be null; otherwise it is set on every call, and tells a text refused for its depth
// from a malformed one, as both return a discarded value.
nlohmann::ordered_json parseBounded(const QByteArray &text, bool *tooDeep, WholeKeys whole)
{
    const bool deep = !withinDepth(text);
    if (tooDeep) {
        *tooDeep = deep;
    }
    if (deep) {
        return Json(Json::value_t::discarded);
    }
    ReplyBounds bounds(whole);
    const QByteArray readable = withLoneSurrogatesReplaced(text);
    return Json::parse(
        readable.constData(), readable.constData() + readable.size(),
        [&bounds](int depth, Json::parse_event_t event, Json &parsed) { return bounds(depth, event, parsed); },
        /*allow_exceptions=*/false);
}

} // namespace JsonReply
