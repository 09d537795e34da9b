#include "common/net/json_reply.h"

#include <nlohmann/json.hpp>

namespace JsonReply {

bool withinDepth(const QByteArray &text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    const char *p = text.constData();
    const char *const end = p + text.size();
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

nlohmann::ordered_json parse(const QByteArray &text)
{
    if (!withinDepth(text)) {
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    }
    return nlohmann::ordered_json::parse(text.constData(), text.constData() + text.size(), nullptr,
        /*allow_exceptions=*/false);
}

} // namespace JsonReply
