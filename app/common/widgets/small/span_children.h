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
};
