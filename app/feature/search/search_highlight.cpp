/*
 * Turns marked-up server text into escaped styled text in which only the hits carry markup.
 * HighlightSpanBuilder first splits the text into plain and marked pieces, then escapes each piece
 * and wraps the marked ones; its subclasses supply the tags to look for and the markup to show.
 * One blank-state flag runs through the pieces of a text, so they have to be escaped in their
 * order.
 */
#include "feature/search/search_highlight.h"

#include "common/widgets/small/span_children.h"

#include <QQmlEngine>
#include <limits>

QString styledTextPiece(const QString &text, bool &afterBlank)
{
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A CR LF pair counts as one line break; without the skip it would show as two.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
                ++i;
            }
            out += QStringLiteral("<br>");
            afterBlank = true;
        } else if (c == QLatin1Char(' ')) {
            // In "a", two blanks, "b", the first blank stays a plain one that can wrap, and the
            // second becomes a no-break space because the flag is set by then.
            out += afterBlank ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
            afterBlank = true;
        } else {
            if (c == QLatin1Char('<')) {
                out += QStringLiteral("&lt;");
            } else if (c == QLatin1Char('>')) {
                out += QStringLiteral("&gt;");
            } else if (c == QLatin1Char('&')) {
                out += QStringLiteral("&amp;");
            } else if (c == QLatin1Char('"')) {
                out += QStringLiteral("&quot;");
            } else {
                out += c;
            }
            afterBlank = false;
        }
    }
    return out;
}

QString styledPlainText(const QString &text, int lines)
{
    bool afterBlank = true;
    return styledTextPiece(lines > 0 ? fitLines(text, lines) : text, afterBlank);
}

HighlightSpanBuilder::HighlightSpanBuilder(QString startTag, QString endTag)
    : m_startTag(std::move(startTag))
    , m_endTag(std::move(endTag))
{
}

// Units are collected until the collected text ends with the tag waited for. With the em tags,
// "a<em>b</em>c" gives plain "a", marked "b" and plain "c". A start tag inside an open mark stays
// in the hit's text, and a mark with nothing in it gives an empty marked piece.
std::vector<HighlightPiece> HighlightSpanBuilder::build(const QString &text) const
{
    std::vector<HighlightPiece> pieces;
    if (text.isEmpty()) {
        return pieces;
    }
    QString accumulator;
    QString content;
    bool open = false;
    for (const QChar unit : text) {
        accumulator.append(unit);
        if (!open) {
            if (accumulator.endsWith(m_startTag)) {
                const QString before = accumulator.left(accumulator.size() - m_startTag.size());
                if (!before.isEmpty()) {
                    pieces.push_back({ before, false });
                }
                open = true;
                content.clear();
                accumulator.clear();
            }
        } else {
            content.append(unit);
            if (accumulator.endsWith(m_endTag)) {
                pieces.push_back({ content.left(content.size() - m_endTag.size()), true });
                open = false;
                content.clear();
                accumulator.clear();
            }
        }
    }
    if (open) {
        // The start tag was dropped when the mark opened, so it is put back here; "a<em>b" ends as
        // plain "a" and plain "<em>b".
        pieces.push_back({ m_startTag + content, false });
    } else if (!accumulator.isEmpty()) {
        pieces.push_back({ accumulator, false });
    }
    return pieces;
}

QString HighlightSpanBuilder::styledText(
    const QString &text, const QString &markOpen, const QString &markClose, int lines) const
{
    QString out;
    bool afterBlank = true;
    qsizetype room = lines > 0 ? qsizetype(lines) * kRowLineLength : std::numeric_limits<qsizetype>::max();
    for (const HighlightPiece &piece : build(text)) {
        if (room <= 0) {
            break;
        }
        // The cut is made on the raw text, before escaping, so it cannot split an entity. With a
        // room of 10 and pieces of 6 and 8 characters, the second piece is cut with a room of 4,
        // and room then falls to -4, which ends the loop.
        const QString escaped = styledTextPiece(cutText(piece.text, room), afterBlank);
        room -= piece.text.size();
        out += piece.marked ? markOpen + escaped + markClose : escaped;
    }
    return out;
}

SearchHighlightSpanBuilder::SearchHighlightSpanBuilder()
    : HighlightSpanBuilder(QStringLiteral("<em>"), QStringLiteral("</em>"))
{
}

QString SearchHighlightSpanBuilder::styledText(const QString &text, int lines) const
{
    return HighlightSpanBuilder::styledText(
        text, QStringLiteral("<font color=\"#8D65FF\">"), QStringLiteral("</font>"), lines);
}

CreateTopicHighlightSpanBuilder::CreateTopicHighlightSpanBuilder()
    : HighlightSpanBuilder(QStringLiteral("<Highlight>"), QStringLiteral("</Highlight>"))
{
}

QString CreateTopicHighlightSpanBuilder::styledText(const QString &text) const
{
    return HighlightSpanBuilder::styledText(text, QStringLiteral("<b>"), QStringLiteral("</b>"));
}

SearchHighlight *SearchHighlight::create(QQmlEngine *, QJSEngine *)
{
    static SearchHighlight *instance = new SearchHighlight;
    // One instance serves every engine that asks, so ownership stays with C++; an engine that
    // owned it could delete it under the others.
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

QString SearchHighlight::styled(const QString &text) const
{
    return SearchHighlightSpanBuilder().styledText(text);
}
