#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace JsonEngine {

// What one reply may put on a screen. A text is cut to about a screenful at the smallest type before
// anything lays it out (a megabyte of text holds the window for seconds). A list keeps its first
// kMaxListRows rows: the service's pages hold 10 to 20 rows, its longest unpaged lists (a user's
// topics) a few dozen. Never cut: a text that names something (isWholeKey: cut, it names another
// thing, and nothing lays it out), what the client reads back of its own (see WholeTexts), and the
// texts a record sends back to the back end (its `kWrittenBackKeys`), which a screen cuts where it
// shows them (boundedText): cut in the record, an edit-free save would shorten them for good.
inline constexpr qsizetype kMaxTextLength = 10000;
inline constexpr std::size_t kMaxListRows = 500;

// Whether a key names an address (a page, a picture, a link scheme): "url", "shareUrl", "jump_url",
// "icon", "avatar", "cover", "thumbnail", "scheme", "image" and their like.
constexpr bool isAddressKey(std::string_view key)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const auto endsWith = [&](std::string_view tail) {
        if (key.size() < tail.size())
            return false;
        for (std::size_t i = 0; i < tail.size(); ++i) {
            if (lower(key[key.size() - tail.size() + i]) != tail[i])
                return false;
        }
        return true;
    };
    const auto startsWith = [&](std::string_view head) {
        if (key.size() < head.size())
            return false;
        for (std::size_t i = 0; i < head.size(); ++i) {
            if (lower(key[i]) != head[i])
                return false;
        }
        return true;
    };
    return endsWith("url") || endsWith("icon") || endsWith("avatar") || endsWith("avatars") || endsWith("cover")
        || endsWith("thumbnail") || endsWith("scheme") || startsWith("image");
}

// Whether a key names an id, a page cursor, a session token or a mapping key ("id", "vpId",
// "comment_id", "cid", "min_cursor", "token", "platform_list_id_mapping"): texts the client hands back
// to the back end as it got them.
constexpr bool isReferenceKey(std::string_view key)
{
    const auto endsWith = [&](std::string_view tail) {
        return key.size() >= tail.size() && key.substr(key.size() - tail.size()) == tail;
    };
    // "_id" and "Id" only: "paid" or "android" name no id.
    return key == "id" || key == "cid" || key == "uid" || endsWith("_id") || endsWith("Id") || endsWith("cursor")
        || endsWith("Cursor") || endsWith("token") || endsWith("Token") || endsWith("mapping");
}

// Whether the text under a key is read whole wherever it is met.
constexpr bool isWholeKey(std::string_view key)
{
    return isAddressKey(key) || isReferenceKey(key);
}

// `text` as a screen lays it out: its first kMaxTextLength UTF-16 units, a pair never split.
inline QString boundedText(QString text)
{
    if (text.size() > kMaxTextLength) {
        qsizetype keep = kMaxTextLength;
        if (text.at(keep - 1).isHighSurrogate())
            --keep;
        text.truncate(keep);
    }
    return text;
}

// While one lives on a thread, the texts read there are taken whole: the client reading back what
// it stored itself (its settings, the session, the read history) gets it as it was written, and
// writes it back so again.
class WholeTexts
{
public:
    WholeTexts() { ++depth(); }
    ~WholeTexts() { --depth(); }
    WholeTexts(const WholeTexts &) = delete;
    WholeTexts &operator=(const WholeTexts &) = delete;
    static bool active() { return depth() > 0; }

private:
    static int &depth()
    {
        thread_local int current = 0;
        return current;
    }
};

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
