#include "common/const/const_strings.h"

#include <QRegularExpression>

bool isChinaPhoneLegal(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^1([358][0-9]|4[579]|66|7[0135678]|9[89])[0-9]{8}$"));
    // "$" in this engine also matches before a final line feed, which a phone number never has.
    return !text.endsWith(QLatin1Char('\n')) && pattern.match(text).hasMatch();
}
