#include "feature/login/login_phone_text.h"

#include "common/utils/sp_utils.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <utility>

namespace LoginPhoneText {

QString getOriginalPhoneText(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+\\b|\\b\\s"));
    QString out = text;
    return out.remove(blanks);
}

QString getShowPhoneText(const QString &text)
{
    QString out = getOriginalPhoneText(text);
    if (out.size() > 7) {
        out.insert(7, QLatin1Char(' '));
    }
    if (out.size() > 3) {
        out.insert(3, QLatin1Char(' '));
    }
    return out;
}

namespace {
// The digits of an edit. A number pasted in its international form keeps only the national
// digits: the field takes mainland numbers, and "+86" read as digits would push the number's own
// last two digits out of the field.
QString digitsOf(const QString &typed)
{
    static const QRegularExpression countryCode(QStringLiteral("^\\s*\\+\\s*86"));
    QString text = typed;
    text.remove(countryCode);
    QString digits;
    for (const QChar c : std::as_const(text)) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits.append(c);
        }
    }
    return digits;
}
} // namespace

QString phoneFieldText(const QString &typed)
{
    return getShowPhoneText(digitsOf(typed).left(11));
}

bool Field::edit(const QString &typed)
{
    // Digits are counted only once everything else is dropped, so a pasted number with spaces,
    // hyphens or a country code is not cut short; a digit added to a whole number is refused
    // rather than pushing the number's last digit out.
    const QString shown = valid && digitsOf(typed).size() > 11 ? text : phoneFieldText(typed);
    const bool nowValid = getOriginalPhoneText(shown).size() == 11;
    const bool nowClear = !shown.isEmpty();
    const bool rebuild = shown != text || nowValid != valid || nowClear != clearVisible;
    text = shown;
    valid = nowValid;
    clearVisible = nowClear;
    return rebuild;
}

} // namespace LoginPhoneText

namespace {
std::function<qint64()> &clockOverride()
{
    static std::function<qint64()> clock;
    return clock;
}
} // namespace

QString LoginCodeThrottle::preferenceKey(const QString &phone)
{
    const QByteArray digest
        = QCryptographicHash::hash(QByteArrayLiteral("lumo.login.code:") + phone.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("login_code_sent_") + QString::fromLatin1(digest.toHex());
}

qint64 LoginCodeThrottle::lastSendTime(const QString &phone)
{
    return SpUtils::getInt(preferenceKey(phone)).value_or(0);
}

void LoginCodeThrottle::recordSend(const QString &phone)
{
    SpUtils::setInt(preferenceKey(phone), now());
}

qint64 LoginCodeThrottle::elapsedSeconds(const QString &phone)
{
    return (now() - lastSendTime(phone)) / 1000;
}

qint64 LoginCodeThrottle::now()
{
    return clockOverride() ? clockOverride()() : QDateTime::currentMSecsSinceEpoch();
}

void LoginCodeThrottle::setClockForTest(std::function<qint64()> clock)
{
    clockOverride() = std::move(clock);
}
