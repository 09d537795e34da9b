/*
 * Supplies the values of analytics records, mostly by picking one field from the device record of
 * the current platform. Getters whose fact exists on both systems go through iosOrOther, those
 * known only to Android through androidOnly; both give nothing while the record is unset. The
 * session id is cached together with its creation time, and its age is measured with a clock that
 * tests can replace.
 */
#include "common/track/track_params.h"

#include "common/device/device_utils.h"
#include "common/device/push_client_id.h"
#include "common/network_state/network_utils.h"
#include "common/platform/host_platform.h"
#include "common/utils/global_screen_utils.h"

#include <QLocale>
#include <QUuid>

// Set and cleared together with the creation time; sessionId() makes a new id when either is
// absent.
std::optional<QString> TrackParams::_sessionId;
std::optional<QDateTime> TrackParams::_sessionIdCreatDate;

namespace {

// Built on first use, so it does not depend on the order of static initialization. It is returned
// by reference so that the test setter can assign it; an empty function means the system clock.
std::function<QDateTime()> &localClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime localNow()
{
    const auto &clock = localClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

// A field of the iOS record on iOS, of the Android record everywhere else.
template <typename T>
std::optional<T> iosOrOther(std::optional<T> IOSDeviceInfo::*ios, std::optional<T> AndroidDeviceInfo::*android)
{
    // The member pointers let one function serve every field type. The record is tested before it
    // is dereferenced, so an unset record gives nothing.
    if (HostPlatform::isIOS()) {
        return DeviceUtils::_iosDeviceInfo ? (*DeviceUtils::_iosDeviceInfo).*ios : std::nullopt;
    }
    return DeviceUtils::_andDeviceInfo ? (*DeviceUtils::_andDeviceInfo).*android : std::nullopt;
}

// Stricter than iosOrOther: a desktop host gets nothing here even if an Android record is set.
template <typename T> std::optional<T> androidOnly(std::optional<T> AndroidDeviceInfo::*android)
{
    if (!HostPlatform::isAndroid() || !DeviceUtils::_andDeviceInfo) {
        return std::nullopt;
    }
    return (*DeviceUtils::_andDeviceInfo).*android;
}

} // namespace

QString TrackParams::sessionId()
{
    const QDateTime now = localNow();
    if (_sessionId && _sessionIdCreatDate) {
        // Whole minutes, truncated toward zero: a clock set back counts as fewer than 30.
        const qint64 minutes = _sessionIdCreatDate->msecsTo(now) / 60000;
        // An age of 29 min 59 s is 1,799,000 ms, which divides to 29 and keeps the id; 1,800,000
        // ms gives 30 and a new one.
        if (minutes < kSessionMinutes) {
            return *_sessionId;
        }
    }
    // The 36 characters of the UUID are followed by the millisecond part of the current time, 0 to
    // 999 without padding, so the length varies from 37 to 39.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces) + QString::number(now.time().msec());
    _sessionId = id;
    _sessionIdCreatDate = now;
    return id;
}

std::optional<QString> TrackParams::deviceId()
{
    const QString cid = PushClientId::value();
    // An empty push client id becomes an absent value, so callers need no second check for empty
    // text.
    return cid.isEmpty() ? std::nullopt : std::optional<QString>(cid);
}

std::optional<QString> TrackParams::channelId()
{
    if (HostPlatform::isIOS()) {
        return QStringLiteral("21");
    }
    // Every host other than iOS reads the Android record here, desktops included.
    return DeviceUtils::_andDeviceInfo ? DeviceUtils::_andDeviceInfo->channelId : std::nullopt;
}

std::optional<QString> TrackParams::ip()
{
    return iosOrOther(&IOSDeviceInfo::ip, &AndroidDeviceInfo::ip);
}

std::optional<QString> TrackParams::aid()
{
    return androidOnly(&AndroidDeviceInfo::androidId);
}

int TrackParams::os()
{
    if (HostPlatform::isIOS()) {
        return 2;
    }
    if (HostPlatform::isAndroid()) {
        return 1;
    }
    if (HostPlatform::isWindows()) {
        return 4;
    }
    if (HostPlatform::isMacOS()) {
        return 5;
    }
    // Reached when none of the four platform checks matches.
    return 0;
}

std::optional<QString> TrackParams::osVer()
{
    return iosOrOther(&IOSDeviceInfo::systemVersion, &AndroidDeviceInfo::release);
}

std::optional<QString> TrackParams::model()
{
    // The two records use different fields for this fact: `model` on iOS, `device` on the others.
    return iosOrOther(&IOSDeviceInfo::model, &AndroidDeviceInfo::device);
}

std::optional<QString> TrackParams::brand()
{
    if (HostPlatform::isIOS()) {
        return QStringLiteral("Apple");
    }
    // Desktops report no brand, while model() still consults the Android record there.
    return androidOnly(&AndroidDeviceInfo::brand);
}

std::optional<QString> TrackParams::resolution()
{
    return iosOrOther(&IOSDeviceInfo::resolution, &AndroidDeviceInfo::resolution);
}

QString TrackParams::doubleText(double value)
{
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // 375 is first written as "375" and becomes "375.0", while 392.5 stays as it is. Infinity and
    // NaN also lack a point, so the finite check keeps the suffix off them.
    if (qIsFinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

QString TrackParams::screenWidth()
{
    // Before GlobalScreenUtils::setup has run the width is 0, so the text is "0.0" rather than an
    // absent value.
    return doubleText(GlobalScreenUtils::screenW());
}

QString TrackParams::screenHeight()
{
    return doubleText(GlobalScreenUtils::screenH());
}

std::optional<bool> TrackParams::isBluetooth()
{
    return androidOnly(&AndroidDeviceInfo::isBluetooth);
}

std::optional<QString> TrackParams::bluetoothVersion()
{
    return androidOnly(&AndroidDeviceInfo::bluetoothVersion);
}

std::optional<bool> TrackParams::isVpn()
{
    return iosOrOther(&IOSDeviceInfo::isVpn, &AndroidDeviceInfo::isVpn);
}

std::optional<bool> TrackParams::isVirtual()
{
    return iosOrOther(&IOSDeviceInfo::isVirtual, &AndroidDeviceInfo::isVirtual);
}

std::optional<bool> TrackParams::isUsbDebug()
{
    return androidOnly(&AndroidDeviceInfo::isUsbDebug);
}

std::optional<bool> TrackParams::isRoot()
{
    return iosOrOther(&IOSDeviceInfo::isRoot, &AndroidDeviceInfo::isRoot);
}

std::optional<bool> TrackParams::isSim()
{
    return androidOnly(&AndroidDeviceInfo::isSim);
}

std::optional<int> TrackParams::currentSdStorage()
{
    return androidOnly(&AndroidDeviceInfo::currentSdStorage);
}

std::optional<int> TrackParams::maxSdStorage()
{
    return androidOnly(&AndroidDeviceInfo::maxSdStorage);
}

std::optional<int> TrackParams::chargeNum()
{
    return androidOnly(&AndroidDeviceInfo::chargeNum);
}

QCoro::Task<int> TrackParams::netType()
{
    // Wi-Fi is asked first and wins; the mobile query is made only after it answers no.
    const bool wifi = co_await NetworkUtils::isWifi();
    if (wifi) {
        co_return 2;
    }
    const bool mobile = co_await NetworkUtils::isMobileNet();
    co_return mobile ? 1 : 0;
}

std::optional<QString> TrackParams::name()
{
    // The value is the name of the Wi-Fi network, not of the device or user.
    return iosOrOther(&IOSDeviceInfo::wifiName, &AndroidDeviceInfo::wifiName);
}

std::optional<int> TrackParams::powerConsumption()
{
    return iosOrOther(&IOSDeviceInfo::powerConsumption, &AndroidDeviceInfo::powerConsumption);
}

std::optional<QString> TrackParams::gyroscope()
{
    return iosOrOther(&IOSDeviceInfo::gyroscope, &AndroidDeviceInfo::gyroscope);
}

std::optional<int> TrackParams::carrier()
{
    return iosOrOther(&IOSDeviceInfo::carrier, &AndroidDeviceInfo::carrier);
}

std::optional<bool> TrackParams::isCharge()
{
    return iosOrOther(&IOSDeviceInfo::isCharge, &AndroidDeviceInfo::isCharge);
}

void TrackParams::setLocalClockForTest(std::function<QDateTime()> clock)
{
    localClock() = std::move(clock);
}

void TrackParams::resetForTest()
{
    // The replaced clock goes too, so a test must set its own clock after this call, not before.
    localClock() = nullptr;
    _sessionId.reset();
    _sessionIdCreatDate.reset();
}
