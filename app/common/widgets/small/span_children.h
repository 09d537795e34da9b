#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

struct FeedTagData;
class QQmlEngine;
class QJSEngine;

// One inline piece of a feed title: a tag image (address and size) or a text.
struct InlineSpan {
    enum class Kind { image, text };
    Kind kind = Kind::text;
    QString url;
    double width = 0;
    double height = 0;
    QString text;

    bool operator==(const InlineSpan &) const = default;
};

// The spans of a title led by tag images: for each tag its image and a space, then the text.
// Missing covers become "" and missing sizes 0; no tags give just the text.
std::vector<InlineSpan> spanChildren(const std::optional<std::vector<FeedTagData>> &tags, const QString &text);

// The spans as styled text for a QML Text (Text.StyledText): every text is escaped, images sit
// in the middle of the line and load through the app's image cache.
QString spansToStyledText(const std::vector<InlineSpan> &spans);

// A one-line text cut at the end with "..." in place of what does not fit; a text that fits is
// returned unchanged.
QString qzLinkElide(const QString &text, const QFont &font, double width);

// A reply's text cut to what `lines` lines of a row can show, with "…" where it was cut. A Text
// lays out the whole of a text it elides (its last line runs to the text's end), so a row of a
// few lines showing a text of thousands of characters holds the window for milliseconds; a page
// of such rows, for a tenth of a second. No line of any row holds kRowLineLength characters of a
// real text (a 2,000 px row at 12 px, the smallest type, takes about 330 Latin letters), so the
// cut never shows but on hostile or garbled texts. A count of lines past what any row shows
// (an expanded comment) keeps the text whole.
inline constexpr qsizetype kRowLineLength = 400;
QString fitLines(const QString &text, int lines);
// `text` cut to `length` characters and "…"; a character of two code units is never split.
QString cutText(const QString &text, qsizetype length);

// The helpers above for QML.
class SmallText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static SmallText *create(QQmlEngine *, QJSEngine *);
    // `tags`: a list of FeedTagData or of maps with cover/width/height.
    Q_INVOKABLE QString spanTitle(const QVariantList &tags, const QString &text) const;
    Q_INVOKABLE QString linkElide(const QString &text, const QFont &font, double width) const;
    Q_INVOKABLE QString fitLines(const QString &text, int lines) const;
};
