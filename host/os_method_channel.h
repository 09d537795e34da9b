#pragma once

#include <QString>
#include <optional>

// The host side of the channel "lumozol.flutter.io/getCommonValue".
class OSMethodChannel
{
public:
    static void setUp();
    static void tearDownForTest();

    // {"deviceId": ..., "os": "MacOS"} without white space; "" only if it cannot be written.
    static QString deviceInfoJson();

    // A stable per-install device id: this machine offers no hardware serial without root, so
    // the id is an app-specific hash of the machine id. Without a machine id, a random id kept in
    // the data folder ("device_id"); none only when that cannot be kept either.
    static std::optional<QString> platformSerialNumber();

    // Where the machine id is read from and where the install's own id is kept; tests point
    // them at their own files.
    static void setMachineIdPathsForTest(const QStringList &paths);
    static void setOwnIdPathForTest(const QString &path);
};
