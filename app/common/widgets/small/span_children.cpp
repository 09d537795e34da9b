/*
 * Builds feed titles that mix tag images with text, and shortens texts either by measured width or
 * by character count. For a title, spanTitle turns QML values into tags, spanChildren orders them
 * into spans and spansToStyledText writes the markup. The helpers share no state, and SmallText
 * only exposes them to QML.
 */
#include "common/widgets/small/span_children.h"

#include "common/image/network_image_provider.h"
#include "model/feed/feed_bean_data_parts.h"

#include <QFontMetricsF>
#include <QQmlEngine>
#include <QTextBoundaryFinder>
#include <QVariantMap>
#include <algorithm>

// Two tags give five spans: image, space, image, space, text. The text span is added even when the
// text is empty.
std::vector<InlineSpan> spanChildren(const std::optional<std::vector<FeedTagData>> &tags, const QString &text)
{
    std::vector<InlineSpan> spans;
    if (tags) {
        for (const FeedTagData &tag : *tags) {
            InlineSpan image;
            image.kind = InlineSpan::Kind::image;
            image.url = tag.coverText();
            image.width = tag.widthValue();
            image.height = tag.heightValue();
            spans.push_back(image);
            spans.push_back(InlineSpan { InlineSpan::Kind::text, {}, 0, 0, QStringLiteral(" ") });
        }
    }
    spans.push_back(InlineSpan { InlineSpan::Kind::text, {}, 0, 0, text });
    return spans;
}

// Escaping must come before the space replacement, or the ampersand of each "&nbsp;" would itself
// be escaped. "a <b" becomes "a&nbsp;&lt;b". Negative image sizes are written as 0.
QString spansToStyledText(const std::vector<InlineSpan> &spans)
{
    QString out;
    for (const InlineSpan &span : spans) {
        if (span.kind == InlineSpan::Kind::text) {
            // Spaces are kept as they are; the styled text collapses nothing between spans.
            out += span.text.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
        } else {
            // An image without an address (or with one that is not http/https) shows as an empty
            // box of its size: the image source gives no picture for it.
            out += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" align=\"middle\">")
                       .arg(NetworkImageProvider::sourceFor(span.url).toHtmlEscaped())
                       .arg(qMax(0.0, span.width))
                       .arg(qMax(0.0, span.height));
        }
    }
    return out;
}

QString qzLinkElide(const QString &text, const QFont &font, double width)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    const QString marker = QStringLiteral("...");
    // Room for the marker is set aside first: a width of 100 and a marker of 12 leave 88 for the
    // text. If the width is below the marker's, room is negative, no prefix fits and the marker is
    // returned alone.
    const double room = width - metrics.horizontalAdvance(marker);
    // Cut only between whole characters (graphemes), longest prefix that fits first.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype best = 0;
    // toNextBoundary() returns -1 past the end, which ends the loop. Each prefix is measured
    // whole, because kerning and shaping make its width differ from the sum of its characters.
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        if (metrics.horizontalAdvance(text.left(at)) > room) {
            break;
        }
        best = at;
    }
    return text.left(best) + marker;
}

// Counts below 1 are treated as one line, so 0 allows 400 characters and 3 allow 1200.
QString fitLines(const QString &text, int lines)
{
    return cutText(text, qsizetype(std::max(lines, 1)) * kRowLineLength);
}

QString cutText(const QString &text, qsizetype length)
{
    if (text.size() <= length) {
        return text;
    }
    // The text is longer than `length` here, so at(end) below is in range whenever end is
    // positive. A negative length cuts everything and leaves just the ellipsis.
    qsizetype end = std::max<qsizetype>(length, 0);
    // With a length of 10 and an emoji in units 9 and 10, the cut moves back to 9 and drops the
    // whole emoji. The ellipsis comes on top of `length`.
    if (end > 0 && text.at(end).isLowSurrogate() && text.at(end - 1).isHighSurrogate()) {
        --end;
    }
    return text.left(end) + QChar(0x2026);
}

SmallText *SmallText::create(QQmlEngine *, QJSEngine *)
{
    auto *helper = new SmallText;
    QQmlEngine::setObjectOwnership(helper, QQmlEngine::CppOwnership);
    return helper;
}

QString SmallText::spanTitle(const QVariantList &tags, const QString &text) const
{
    std::vector<FeedTagData> list;
    for (const QVariant &value : tags) {
        // Typed tags are taken as they are. Anything else is read as a map, and a value that
        // cannot convert gives an empty map, which still adds a tag with no fields set.
        if (value.metaType() == QMetaType::fromType<FeedTagData>()) {
            list.push_back(value.value<FeedTagData>());
            continue;
        }
        const QVariantMap m = value.toMap();
        FeedTagData tag;
        if (m.contains(QStringLiteral("cover"))) {
            tag.cover = m.value(QStringLiteral("cover")).toString();
        }
        if (m.contains(QStringLiteral("width"))) {
            tag.width = m.value(QStringLiteral("width")).toDouble();
        }
        if (m.contains(QStringLiteral("height"))) {
            tag.height = m.value(QStringLiteral("height")).toDouble();
        }
        list.push_back(tag);
    }
    return spansToStyledText(spanChildren(list, text));
}

QString SmallText::linkElide(const QString &text, const QFont &font, double width) const
{
    return qzLinkElide(text, font, width);
}

QString SmallText::fitLines(const QString &text, int lines) const
{
    // The leading :: is needed: without it the name finds this member first and the call would
    // recurse without end.
    return ::fitLines(text, lines);
}
