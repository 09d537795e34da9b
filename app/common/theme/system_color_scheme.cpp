/*
 * Tells whether the desktop prefers a dark scheme by asking the portal over the session bus. The
 * first isDark() call subscribes to the change signal and then reads the value with a blocking
 * call; later calls return the cached m_dark. Changes arrive in onSettingChanged and go through
 * apply, which announces only real differences. The first read sets m_dark directly and so emits
 * no darkChanged.
 */
#include "common/theme/system_color_scheme.h"

#include "common/utils/log.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
// The start-up path waits for this answer, so a silent bus must not hold it up for long.
constexpr int kReadTimeoutMs = 500;
} // namespace

SystemColorScheme &SystemColorScheme::instance()
{
    static SystemColorScheme *s = new SystemColorScheme;
    return *s;
}

bool SystemColorScheme::isDarkValue(const QVariant &value)
{
    QVariant v = value;
    // The portal's Read wraps the value in one variant more than the signal does.
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>()) {
        v = v.value<QDBusVariant>().variant();
    }
    // A value still in marshalled D-Bus form is no plain number, so it counts as light.
    if (v.userType() == qMetaTypeId<QDBusArgument>()) {
        return false;
    }
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    return ok && scheme == 1;
}

bool SystemColorScheme::isDark()
{
    ensureRead();
    return m_dark;
}

void SystemColorScheme::ensureRead()
{
    if (m_read) {
        return;
    }
    // Set before the attempt, so a failed or timed-out read is not repeated and cannot block
    // again.
    m_read = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcApp) << "no session bus: the system colour scheme counts as light";
        return;
    }
    // Subscribing before the read leaves no gap in which a change could be missed. The slot is
    // looked up by this text at run time, so it must match the declaration.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
        SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << kNamespace << kKey;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kReadTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCInfo(lcApp).noquote() << "no desktop portal colour scheme (" + reply.errorName() + "): light";
        return;
    }
    m_dark = isDarkValue(reply.arguments().constFirst());
}

void SystemColorScheme::onSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value)
{
    // The signal covers other settings too, hence the filter; a forced test value must not be
    // overwritten by the desktop.
    if (m_forced || ns != kNamespace || key != kKey) {
        return;
    }
    apply(isDarkValue(value.variant()));
}

void SystemColorScheme::apply(bool dark)
{
    if (dark == m_dark) {
        return;
    }
    m_dark = dark;
    Q_EMIT darkChanged(dark);
}

void SystemColorScheme::setForTest(bool dark)
{
    m_read = true;
    m_forced = true;
    apply(dark);
}

// Emits nothing; the next isDark() asks the portal again.
void SystemColorScheme::resetForTest()
{
    m_forced = false;
    m_read = false;
    m_dark = false;
}
