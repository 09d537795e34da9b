#pragma once

#include <QDBusVariant>
#include <QObject>

// The desktop's colour scheme as the XDG desktop portal reports it
// ("org.freedesktop.appearance" / "color-scheme": 1 means dark). Without a portal the
// scheme is light. Read once on first use, then kept current from the portal's change signal.
class SystemColorScheme : public QObject
{
    Q_OBJECT

public:
    static SystemColorScheme &instance();

    bool isDark();

    // Interprets a portal value (possibly wrapped in D-Bus variants); anything but 1 is light.
    static bool isDarkValue(const QVariant &value);

    // Tests: force the scheme (and announce it) or go back to asking the portal.
    void setForTest(bool dark);
    void resetForTest();

Q_SIGNALS:
    void darkChanged(bool dark);

private Q_SLOTS:
    void onSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value);

private:
    SystemColorScheme() = default;
    void ensureRead();
    void apply(bool dark);

    bool m_read = false;
    bool m_dark = false;
    bool m_forced = false;
};
