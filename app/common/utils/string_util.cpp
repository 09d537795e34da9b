/*
 * Turns an optional name into display text; on Android one character other than DEL is enough to
 * return a non-blank name whole and untrimmed.
 */
#include "common/utils/string_util.h"

#include "common/platform/host_platform.h"

QString StringUtil::handleSpecialEmptyString(const std::optional<QString> &text)
{
    if (!text) {
        return QString();
    }
    if (!HostPlatform::isAndroid()) {
        return *text;
    }
    if (text->trimmed().isEmpty()) {
        return QString();
    }
    for (const QChar c : *text) {
        if (c.unicode() != 0x7F) {
            return *text;
        }
    }
    return QString();
}
