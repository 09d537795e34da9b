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
