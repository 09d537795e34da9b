/*
 * Writes a share request as one line of text, its fields in a fixed order. The text() overloads
 * print an absent value as "null", so it can be told from an empty string, which prints as
 * nothing.
 */
#include "model/share/share_bean.h"

namespace {
QString text(const std::optional<QString> &v)
{
    return v.value_or(QStringLiteral("null"));
}
QString text(const std::optional<bool> &v)
{
    return v ? (*v ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null");
}
} // namespace

// `feedId` and `isCollection` do not appear either.
QString ShareBean::toString() const
{
    QString s = QStringLiteral("ShareBean{sharePlatform: ")
        + (sharePlatform ? sharePlatformText(*sharePlatform) : QStringLiteral("null"));
    s += QStringLiteral(", content: ") + text(content);
    s += QStringLiteral(", hasVideo: ") + text(hasVideo);
    s += QStringLiteral(", desc: ") + text(desc);
    s += QStringLiteral(", userId: ") + text(userId);
    s += QStringLiteral(", shareTitle: ") + text(shareTitle);
    s += QStringLiteral(", userName: ") + text(userName);
    s += QStringLiteral(", pic: ") + text(pic);
    // Not optional, so an unset address leaves nothing after its label instead of "null".
    s += QStringLiteral(", url: ") + url;
    s += QStringLiteral(", atUser: ") + text(atUser);
    s += QStringLiteral(", miniName: ") + text(miniName);
    s += QStringLiteral(", miniPath: ") + text(miniPath);
    s += QStringLiteral(", extraLinkParams: ") + text(extraLinkParams);
    // The tracking data prints as a nested block with its own braces.
    s += QStringLiteral(", shareTrackItem: ") + (shareTrackItem ? shareTrackItem->toString() : QStringLiteral("null"));
    s += QStringLiteral(", isJsCallNative: ") + (isJsCallNative ? QStringLiteral("true") : QStringLiteral("false"));
    return s + u'}';
}
