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
    // the id is an app-specific hash of the machine id. None when nothing can be read.
    static std::optional<QString> platformSerialNumber();

    // Where the machine id is read from; tests point it at a fixture file.
    static void setMachineIdPathsForTest(const QStringList &paths);
};
