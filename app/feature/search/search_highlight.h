#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

class QQmlEngine;
class QJSEngine;

// One piece of a text with hit marks: plain, or a hit shown without its marks.
struct HighlightPiece {
    QString text;
    bool marked = false;

    bool operator==(const HighlightPiece &) const = default;
};

// `text` escaped for a QML Text in StyledText with its line breaks and every blank of a run kept:
// styled text folds white space as HTML does, while server text is shown as written. A blank
// after another blank or at the start of a line becomes a no-break space, so single blanks still
// wrap. `afterBlank` carries that state from one piece to the next (true at the start).
QString styledTextPiece(const QString &text, bool &afterBlank);
// A whole plain text as styled text; with `lines`, cut to what that many lines of a row hold.
QString styledPlainText(const QString &text, int lines = 0);

// The scan shared by the search results ("<em>"…"</em>") and the create-topic help text
// ("<Highlight>"…"</Highlight>"). Tags are exact and case-sensitive and do not nest; an end tag
// without an open mark is text, and a mark still open at the end is text with its start tag.
class HighlightSpanBuilder
{
public:
    HighlightSpanBuilder(QString startTag, QString endTag);

    std::vector<HighlightPiece> build(const QString &text) const;

    // The pieces as QML styled text: every piece escaped, only the marked ones wrapped in
    // `markOpen`/`markClose`. Server text never reaches QML as markup of its own. With `lines`,
    // the shown text is cut to what that many lines of a row hold (fitLines), marks kept whole.
    QString styledText(const QString &text, const QString &markOpen, const QString &markClose, int lines = 0) const;

private:
    QString m_startTag;
    QString m_endTag;
};

// "<em>" marks, coloured 0xFF8D65FF in both themes.
class SearchHighlightSpanBuilder : public HighlightSpanBuilder
{
public:
    SearchHighlightSpanBuilder();
    QString styledText(const QString &text, int lines = 0) const;
};

// "<Highlight>" marks, shown bold.
class CreateTopicHighlightSpanBuilder : public HighlightSpanBuilder
{
public:
    CreateTopicHighlightSpanBuilder();
    QString styledText(const QString &text) const;
};

// The builders for QML Text items with `textFormat: Text.StyledText`.
class SearchHighlight : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static SearchHighlight *create(QQmlEngine *, QJSEngine *);
    Q_INVOKABLE QString styled(const QString &text) const;
};
