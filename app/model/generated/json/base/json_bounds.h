#pragma once

#include <QtGlobal>
#include <cstddef>

namespace JsonEngine {

// What one reply may put on a screen. A text is cut to about a screenful at the smallest type before
// anything lays it out (a megabyte of text holds the window for seconds). A list keeps its first
// kMaxListRows rows: the service's pages hold 10 to 20 rows, its longest unpaged lists (a user's
// topics) a few dozen.
inline constexpr qsizetype kMaxTextLength = 10000;
inline constexpr std::size_t kMaxListRows = 500;

} // namespace JsonEngine
