#pragma once

#include <QtGlobal>
#include <cstddef>
#include <string>

namespace JsonEngine {

// What one reply may put on a screen. A text is cut to about a screenful at the smallest type before
// anything lays it out (a megabyte of text holds the window for seconds). A list keeps its first
// kMaxListRows rows: the service's pages hold 10 to 20 rows, its longest unpaged lists (a user's
// topics) a few dozen.
inline constexpr qsizetype kMaxTextLength = 10000;
inline constexpr std::size_t kMaxListRows = 500;

// How many bytes of the UTF-8 text `utf8` hold all of it that is kept. No UTF-16 unit takes more
// than three bytes, so the first kMaxTextLength * 3 bytes hold enough; a cut goes back to the start
// of a sequence.
inline std::size_t keptTextBytes(const std::string &utf8)
{
    constexpr std::size_t most = std::size_t(kMaxTextLength) * 3;
    if (utf8.size() <= most) {
        return utf8.size();
    }
    std::size_t bytes = most;
    while (bytes > 0 && (static_cast<unsigned char>(utf8[bytes]) & 0xC0) == 0x80) {
        --bytes;
    }
    return bytes;
}

} // namespace JsonEngine
