#pragma once

#include <QByteArray>
#include <nlohmann/json_fwd.hpp>

// JSON from outside the program (replies, stored copies of them). The back end's records nest a
// handful of levels; decoding, copying and converting a value recurse once per level, so text
// nested tens of thousands deep would overflow the stack long before anything could look at it.
// Such text is refused before it is decoded.
namespace JsonReply {

inline constexpr int kMaxDepth = 256;

// Whether no array or object in `text` lies more than `maxDepth` levels deep (text inside
// strings does not count). Says nothing about whether `text` is JSON.
bool withinDepth(const QByteArray &text, int maxDepth = kMaxDepth);

// `text` decoded; a discarded value when it is no JSON or nests deeper than kMaxDepth.
nlohmann::ordered_json parse(const QByteArray &text);

} // namespace JsonReply
