#pragma once

#include <QString>
#include <functional>
#include <optional>

// How a typed phone number is shown and read: the digits without white space, shown in groups of
// 3, 4 and 4 digits.
namespace LoginPhoneText {
// The text without the white space between characters.
QString getOriginalPhoneText(const QString &text);
// The display form: one space after the 7th and after the 3rd character.
QString getShowPhoneText(const QString &text);
// What the phone field holds after an edit: digits only (anything else typed or pasted is
// dropped), at most 11 of them, in the display form.
QString phoneFieldText(const QString &typed);

// What a phone field shows and whether it holds a whole number.
struct Field {
    QString text;
    bool valid = false; // exactly 11 digits
    bool clearVisible = false; // the field is not empty

    // Takes an edit; true when something the screen shows changed.
    bool edit(const QString &typed);
    QString digits() const { return getOriginalPhoneText(text); }
};
} // namespace LoginPhoneText

// The time of the last login code sent to each number, kept in the preferences so closing and
// reopening the sheet does not ask the back end again within 60 seconds. The key is a hash of the
// number: the preferences file never holds a phone number.
class LoginCodeThrottle
{
public:
    static constexpr int kSeconds = 60;

    static QString preferenceKey(const QString &phone);
    // Milliseconds since the epoch of the last send; 0 when none is known or the preferences are
    // not open.
    static qint64 lastSendTime(const QString &phone);
    // Stores now as the last send (nothing when the preferences are not open).
    static void recordSend(const QString &phone);
    // Whole seconds since the last send (negative when the clock went back).
    static qint64 elapsedSeconds(const QString &phone);

    static qint64 now();
    // Tests: the local clock in milliseconds; an empty function restores the real one.
    static void setClockForTest(std::function<qint64()> clock);
};
