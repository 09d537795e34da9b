#pragma once

#include <QString>
#include <optional>
#include <qcorotask.h>

// Device facts of a desktop host: exactly what the host channel sends.
struct PcDeviceInfo {
    std::optional<QString> deviceId;
    std::optional<QString> os;
};

struct AndroidDeviceInfo {
    std::optional<QString> brand, device, androidId, release;
    std::optional<int> spush;
    std::optional<QString> svd;
    std::optional<bool> isBluetooth;
    std::optional<QString> bluetoothVersion;
    std::optional<bool> isUsbDebug, isSim;
    std::optional<QString> ip, resolution;
    std::optional<bool> isVirtual, isRoot;
    std::optional<int> currentSdStorage, maxSdStorage, chargeNum;
    std::optional<bool> isVpn, isCharge;
    std::optional<int> carrier;
    std::optional<QString> wifiName, channelId;
    std::optional<int> powerConsumption;
    std::optional<QString> gyroscope;
};

struct IOSDeviceInfo {
    std::optional<QString> systemVersion, model, idfa, deviceModel;
    std::optional<int> spush;
    std::optional<QString> svd, ip, resolution;
    std::optional<bool> isVirtual, isRoot, isVpn, isCharge;
    std::optional<int> carrier;
    std::optional<QString> wifiName;
    std::optional<int> powerConsumption;
    std::optional<QString> gyroscope;
};

// Turns the host's device-information JSON into the record of the running platform, once at
// start-up, and keeps it for the process.
class DeviceUtils
{
public:
    static QCoro::Task<void> updateDynamicInfo();

    // Parses `json` into the record of the running platform; throws DeviceInfoError when the
    // text is not a JSON object or a value has the wrong type (the record is then left as it was).
    static void parseDeviceInfo(const QString &json);

    static std::optional<int> spush();
    static QString svd();

    static std::optional<PcDeviceInfo> _pcDeviceInfo;
    static std::optional<AndroidDeviceInfo> _andDeviceInfo;
    static std::optional<IOSDeviceInfo> _iosDeviceInfo;
    static std::optional<QString> subChannelId;

    static void resetForTest();
};

struct DeviceInfoError {
    QString text;
};
