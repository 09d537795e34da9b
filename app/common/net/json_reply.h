#pragma once

#include <QByteArray>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string_view>

// JSON from outside the program (replies, stored copies of them). The back end's records nest a
// handful of levels; decoding, copying and converting a value recurse once per level, so text
// nested tens of thousands deep would overflow the stack long before anything could look at it.
// Such text is refused before it is decoded.
namespace JsonReply {

inline constexpr int kMaxDepth = 256;

// Keys whose texts a reading takes whole, besides the ones it always does.
using WholeKeys = std::span<const std::string_view>;

// Whether no array or object in `text` lies more than `maxDepth` levels deep (text inside
// strings does not count). Says nothing about whether `text` is JSON.
bool withinDepth(const QByteArray &text, int maxDepth = kMaxDepth);

// `text` with every escape of a lone UTF-16 surrogate ("\ud800" without its other half) made the
// escape of U+FFFD. The JSON decoder refuses such a text whole, so one broken character of one
// field would fail the whole reply; as the replacement character it costs only that character.
// Returns `text` itself (not copied) when there is none.
QByteArray withLoneSurrogatesReplaced(const QByteArray &text);

// `text` decoded (lone surrogates replaced); a discarded value when it is no JSON or nests deeper
// than kMaxDepth.
nlohmann::ordered_json parse(const QByteArray &text);

// `text` decoded as parse() does, leaving out on the way what no screen shows, so that a huge reply
// never becomes a huge tree: a list keeps its first JsonEngine::kMaxListRows elements (a warning
// names what was dropped) and a text the first bytes that hold JsonEngine::kMaxTextLength
// characters, unless it is an address or a reference (JsonEngine::isWholeKey) or stands under one of
// the keys `whole` names (what the reply's record sends back). `tooDeep`, when given, says whether
// the text was refused for its depth. Safe to call on any thread.
nlohmann::ordered_json parseBounded(const QByteArray &text, bool *tooDeep = nullptr, WholeKeys whole = {});

} // namespace JsonReply
