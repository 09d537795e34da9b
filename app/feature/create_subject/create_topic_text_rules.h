#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The input rules of the form's two text fields. Counts are in Unicode code points, so an emoji
// made of two UTF-16 units counts once and is never cut in half.
namespace CreateTopicTextRules {
inline constexpr int kTitleMaxLength = 15;
inline constexpr int kDescMaxLength = 30;

int codePointCount(const QString &text);
// The first `max` code points.
QString truncateCodePoints(const QString &text, int max);
// A length limit as the field applies it to an edit: an edit that would pass the limit while the
// old text already filled it changes nothing; otherwise the new text is cut to the limit.
QString limitLength(const QString &oldText, const QString &newText, int max);
// Keeps only Chinese characters U+4E00..U+9FA5, Latin letters, digits, the apostrophe and U+2006.
QString titleAllowList(const QString &text);
// The name field: the length limit first, then the allow-list.
QString filterTitle(const QString &oldText, const QString &newText);
QString filterDescription(const QString &oldText, const QString &newText);
} // namespace CreateTopicTextRules

// The same rules for the form's QML.
class CreateTopicTextFilter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int titleMaxLength READ titleMaxLength CONSTANT)
    Q_PROPERTY(int descMaxLength READ descMaxLength CONSTANT)

public:
    static CreateTopicTextFilter *create(QQmlEngine *, QJSEngine *);

    int titleMaxLength() const { return CreateTopicTextRules::kTitleMaxLength; }
    int descMaxLength() const { return CreateTopicTextRules::kDescMaxLength; }

    Q_INVOKABLE QString filterTitle(const QString &oldText, const QString &newText) const;
    Q_INVOKABLE QString filterDescription(const QString &oldText, const QString &newText) const;
    Q_INVOKABLE int count(const QString &text) const;

private:
    CreateTopicTextFilter() = default;
};
