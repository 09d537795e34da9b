/*
 * Limits what can be typed into two text fields: limitLength chooses between the new text, the old
 * text and a cut copy, and for the title titleAllowList then drops characters outside its set. The
 * namespace functions keep no state, and the CreateTopicTextFilter methods forward to them, so QML
 * and C++ get the same answers.
 */
#include "feature/create_subject/create_topic_text_rules.h"

#include <QQmlEngine>

namespace CreateTopicTextRules {

int codePointCount(const QString &text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair takes two units but counts once, so "a" plus an emoji is 3 units and
        // gives 2; a lone surrogate counts as one.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
        ++count;
    }
    return count;
}

QString truncateCodePoints(const QString &text, int max)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (count == max) {
            return text.left(i);
        }
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
        ++count;
    }
    return text;
}

QString limitLength(const QString &oldText, const QString &newText, int max)
{
    if (codePointCount(newText) <= max) {
        return newText;
    }
    // Cutting here instead would push the last character out of a full field when one is typed in
    // the middle.
    if (codePointCount(oldText) == max) {
        return oldText;
    }
    return truncateCodePoints(newText, max);
}

QString titleAllowList(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Surrogate units lie outside these ranges, so both halves of an emoji are dropped.
        const bool allowed = (u >= 0x4E00 && u <= 0x9FA5) || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
            || (u >= u'0' && u <= u'9') || u == u'\'' || u == 0x2006;
        if (allowed) {
            out.append(c);
        }
    }
    return out;
}

QString filterTitle(const QString &oldText, const QString &newText)
{
    // Characters the allow-list drops still use up the limit: 15 spaces followed by "abc" pasted
    // into an empty field give an empty title.
    return titleAllowList(limitLength(oldText, newText, kTitleMaxLength));
}

QString filterDescription(const QString &oldText, const QString &newText)
{
    return limitLength(oldText, newText, kDescMaxLength);
}

} // namespace CreateTopicTextRules

CreateTopicTextFilter *CreateTopicTextFilter::create(QQmlEngine *, QJSEngine *)
{
    return new CreateTopicTextFilter();
}

QString CreateTopicTextFilter::filterTitle(const QString &oldText, const QString &newText) const
{
    return CreateTopicTextRules::filterTitle(oldText, newText);
}

QString CreateTopicTextFilter::filterDescription(const QString &oldText, const QString &newText) const
{
    return CreateTopicTextRules::filterDescription(oldText, newText);
}

int CreateTopicTextFilter::count(const QString &text) const
{
    return CreateTopicTextRules::codePointCount(text);
}
