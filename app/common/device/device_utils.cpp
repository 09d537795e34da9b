#include "common/device/device_utils.h"

#include "common/channel/qz_method_channel_util.h"
#include "common/platform/host_platform.h"
#include "common/utils/log.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

std::optional<PcDeviceInfo> DeviceUtils::_pcDeviceInfo;
std::optional<AndroidDeviceInfo> DeviceUtils::_andDeviceInfo;
std::optional<IOSDeviceInfo> DeviceUtils::_iosDeviceInfo;
std::optional<QString> DeviceUtils::subChannelId;

namespace {

[[noreturn]] void typeError(const std::string &key, const char *expected, const json &value)
{
    throw DeviceInfoError{QStringLiteral("type '%1' is not a subtype of type '%2' of '%3'")
                              .arg(QString::fromUtf8(value.type_name()), QString::fromLatin1(expected),
                                   QString::fromStdString(key))};
}

const json *present(const json &obj, const std::string &key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

// The text form of any value: a number 5 becomes "5".
QString textForm(const json &v)
{
    if (v.is_string()) {
        return QString::fromStdString(v.get<std::string>());
    }
    if (v.is_number_float()) {
        return QString::number(v.get<double>());
    }
    return QString::fromStdString(v.dump());
}

std::optional<QString> readText(const json &obj, const std::string &key)
{
    const json *v = present(obj, key);
    return v ? std::optional<QString>(textForm(*v)) : std::nullopt;
}

// Strictly text: a desktop device id that is not a text is an error, not a silent conversion.
std::optional<QString> readStrictText(const json &obj, const std::string &key)
{
    const json *v = present(obj, key);
    if (!v) {
        return std::nullopt;
    }
    if (!v->is_string()) {
        typeError(key, "String?", *v);
    }
    return QString::fromStdString(v->get<std::string>());
}

std::optional<int> readInt(const json &obj, const std::string &key, bool numberOnly = false)
{
    const json *v = present(obj, key);
    if (!v) {
        return std::nullopt;
    }
    if (v->is_number()) {
        return static_cast<int>(v->get<double>());
    }
    if (v->is_string() && !numberOnly) {
        bool ok = false;
        const int n = QString::fromStdString(v->get<std::string>()).trimmed().toInt(&ok, 10);
        if (!ok) {
            throw DeviceInfoError{QStringLiteral("FormatException: Invalid radix-10 number (at character 1) %1")
                                      .arg(QString::fromStdString(v->get<std::string>()))};
        }
        return n;
    }
    typeError(key, "int?", *v);
}

// Hosts send flags as booleans; a text flag is read leniently ("true"/"1"/"yes" are true) so
// that one odd value never costs the whole record.
std::optional<bool> readFlag(const json &obj, const std::string &key)
{
    const json *v = present(obj, key);
    if (!v) {
        return std::nullopt;
    }
    if (v->is_boolean()) {
        return v->get<bool>();
    }
    if (v->is_string()) {
        const QString t = QString::fromStdString(v->get<std::string>()).trimmed().toLower();
        return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes");
    }
    if (v->is_number()) {
        return v->get<double>() != 0;
    }
    typeError(key, "bool?", *v);
}

void readDropped(const json &obj, const std::string &key)
{
    (void)readText(obj, key);
}

AndroidDeviceInfo androidFrom(const json &o)
{
    AndroidDeviceInfo d;
    readDropped(o, "board");
    d.brand = readText(o, "brand");
    d.device = readText(o, "device");
    d.androidId = readText(o, "androidId");
    d.release = readText(o, "release");
    readDropped(o, "sdkInt");
    d.spush = readInt(o, "spush");
    d.svd = readText(o, "svd");
    d.isBluetooth = readFlag(o, "isBluetooth");
    d.bluetoothVersion = readText(o, "bluetoothVersion");
    d.isUsbDebug = readFlag(o, "isUsbDebug");
    d.isSim = readFlag(o, "isSim");
    d.ip = readText(o, "ip");
    d.resolution = readText(o, "resolution");
    d.isVirtual = readFlag(o, "isVirtual");
    d.isRoot = readFlag(o, "isRoot");
    readDropped(o, "version");
    d.currentSdStorage = readInt(o, "currentSdStorage");
    d.maxSdStorage = readInt(o, "maxSdStorage");
    readDropped(o, "appList");
    d.chargeNum = readInt(o, "chargeNum");
    d.isVpn = readFlag(o, "isVpn");
    d.isCharge = readFlag(o, "isCharge");
    d.carrier = readInt(o, "carrier");
    d.wifiName = readText(o, "wifiName");
    d.channelId = readText(o, "channelId");
    d.powerConsumption = readInt(o, "powerConsumption");
    d.gyroscope = readText(o, "gyroscope");
    return d;
}

IOSDeviceInfo iosFrom(const json &o)
{
    IOSDeviceInfo d;
    readDropped(o, "systemName");
    d.systemVersion = readText(o, "systemVersion");
    d.model = readText(o, "model");
    readDropped(o, "localizedModel");
    d.idfa = readText(o, "idfa");
    readDropped(o, "identifierForVendor");
    d.deviceModel = readText(o, "deviceModel");
    readDropped(o, "name");
    d.spush = readInt(o, "spush", /*numberOnly=*/true);
    d.svd = readText(o, "svd");
    d.ip = readText(o, "ip");
    d.resolution = readText(o, "resolution");
    d.isVirtual = readFlag(o, "isVirtual");
    d.isRoot = readFlag(o, "isRoot");
    readDropped(o, "version");
    d.isVpn = readFlag(o, "isVpn");
    d.isCharge = readFlag(o, "isCharge");
    d.carrier = readInt(o, "carrier");
    d.wifiName = readText(o, "wifiName");
    d.powerConsumption = readInt(o, "powerConsumption");
    d.gyroscope = readText(o, "gyroscope");
    return d;
}

} // namespace

void DeviceUtils::parseDeviceInfo(const QString &text)
{
    const json obj = json::parse(text.toStdString(), nullptr, /*allow_exceptions=*/false);
    if (!obj.is_object()) {
        throw DeviceInfoError{QStringLiteral("FormatException: device information is not a JSON object")};
    }
    if (HostPlatform::isAndroid()) {
        _andDeviceInfo = androidFrom(obj);
    } else if (HostPlatform::isIOS()) {
        _iosDeviceInfo = iosFrom(obj);
    } else {
        _pcDeviceInfo = PcDeviceInfo{readStrictText(obj, "deviceId"), readStrictText(obj, "os")};
    }
}

QCoro::Task<void> DeviceUtils::updateDynamicInfo()
{
    const QString text = co_await QZMethodChannelUtil::getDeviceInfo();
    if (text.isEmpty()) {
        throw DeviceInfoError{QStringLiteral("_deviceInfoStr为空")};
    }
    qCDebug(lcApp).noquote() << QStringLiteral("deviceInfo") + text;
    try {
        parseDeviceInfo(text);
    } catch (const DeviceInfoError &e) {
        qCCritical(lcApp).noquote() << QStringLiteral("e:") + e.text;
    }
}

std::optional<int> DeviceUtils::spush()
{
    if (HostPlatform::isIOS()) {
        return _iosDeviceInfo ? _iosDeviceInfo->spush : std::nullopt;
    }
    if (HostPlatform::isAndroid()) {
        return _andDeviceInfo ? _andDeviceInfo->spush : std::nullopt;
    }
    return std::nullopt;
}

QString DeviceUtils::svd()
{
    std::optional<QString> value;
    if (HostPlatform::isIOS() && _iosDeviceInfo) {
        value = _iosDeviceInfo->svd;
    } else if (HostPlatform::isAndroid() && _andDeviceInfo) {
        value = _andDeviceInfo->svd;
    }
    return value.value_or(QString());
}

void DeviceUtils::resetForTest()
{
    _pcDeviceInfo.reset();
    _andDeviceInfo.reset();
    _iosDeviceInfo.reset();
    subChannelId.reset();
}
