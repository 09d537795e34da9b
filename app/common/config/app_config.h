#pragma once

#include <QString>
#include <optional>

enum class ConfigType { online };
enum class NetEnvironment { dev, test, online };
enum class HostType { defaultHost, messageHost };

QString toText(ConfigType value);
QString toText(NetEnvironment value);
QString toText(HostType value);

// The compiled-in configuration of the build: environment, host addresses, platform number.
class AppConfig
{
public:
    static void init();

    static ConfigType type();
    static NetEnvironment netEnvironment();
    static void setNetEnvironmentForTest(NetEnvironment environment);

    // HTTPS base address (no path, no final slash) of a host kind in the current environment.
    static QString getHost(HostType hostType);

    static bool isPC();
    static bool isProduct();
    static bool forTest();

    // The "platform" request parameter: iOS 2, Android 3, macOS 5, Windows 6; none elsewhere.
    // Decided on the first call and kept for the process.
    static std::optional<int> platform();
    static void resetPlatformForTest();

    static QString crashReporterAddress();
};
