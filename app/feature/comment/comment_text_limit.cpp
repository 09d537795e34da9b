#include "feature/comment/comment_text_limit.h"

#include <QTextBoundaryFinder>

int graphemeCount(const QString &text)
{
    if (text.isEmpty()) {
        return 0;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count;
}

QString clampToGraphemes(const QString &text, int maxGraphemes)
{
    if (maxGraphemes <= 0) {
        return QString();
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype end = 0;
    while ((end = finder.toNextBoundary()) != -1) {
        if (++count == maxGraphemes) {
            return text.left(end);
        }
    }
    return text;
}

QString withoutTrailingBlankLines(const QString &text)
{
    qsizetype visibleEnd = text.size();
    while (visibleEnd > 0 && text.at(visibleEnd - 1).isSpace()) {
        --visibleEnd;
    }
    for (qsizetype i = visibleEnd; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            return text.left(i);
        }
    }
    return text;
}
