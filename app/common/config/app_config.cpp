#include "common/config/app_config.h"

#include "common/config/build_settings.h"
#include "common/config/test_build_switch.h"
#include "common/platform/host_platform.h"

namespace {

struct State {
    ConfigType type = ConfigType::online;
    NetEnvironment environment = NetEnvironment::online;
    bool platformKnown = false;
    std::optional<int> platform;
};

State &state()
{
    static State s;
    return s;
}

const char *hostKey(NetEnvironment environment, HostType hostType)
{
    if (hostType == HostType::messageHost) {
        switch (environment) {
        case NetEnvironment::dev: return SettingKeys::messageDev;
        case NetEnvironment::test: return SettingKeys::messageTest;
        case NetEnvironment::online: return SettingKeys::messageOnline;
        }
    } else {
        switch (environment) {
        case NetEnvironment::dev: return SettingKeys::apiDev;
        case NetEnvironment::test: return SettingKeys::apiTest;
        case NetEnvironment::online: return SettingKeys::apiOnline;
        }
    }
    return SettingKeys::apiOnline;
}

} // namespace

QString toText(ConfigType)
{
    return QStringLiteral("ConfigType.online");
}

QString toText(NetEnvironment value)
{
    switch (value) {
    case NetEnvironment::dev: return QStringLiteral("NetEnvironment.dev");
    case NetEnvironment::test: return QStringLiteral("NetEnvironment.test");
    case NetEnvironment::online: return QStringLiteral("NetEnvironment.online");
    }
    return {};
}

QString toText(HostType value)
{
    return value == HostType::messageHost ? QStringLiteral("HostType.messageHost")
                                          : QStringLiteral("HostType.defaultHost");
}

void AppConfig::init()
{
    state().type = ConfigType::online;
    state().environment = NetEnvironment::online;
}

ConfigType AppConfig::type()
{
    return state().type;
}

NetEnvironment AppConfig::netEnvironment()
{
    return state().environment;
}

void AppConfig::setNetEnvironmentForTest(NetEnvironment environment)
{
    state().environment = environment;
}

QString AppConfig::getHost(HostType hostType)
{
    return BuildSettings::string(QString::fromLatin1(hostKey(state().environment, hostType)));
}

bool AppConfig::isPC()
{
    return HostPlatform::isMacOS() || HostPlatform::isWindows();
}

bool AppConfig::isProduct()
{
    return state().type == ConfigType::online;
}

bool AppConfig::forTest()
{
    return TestBuildSwitch::on();
}

std::optional<int> AppConfig::platform()
{
    State &s = state();
    if (!s.platformKnown) {
        s.platformKnown = true;
        if (HostPlatform::isIOS()) {
            s.platform = 2;
        } else if (HostPlatform::isAndroid()) {
            s.platform = 3;
        } else if (HostPlatform::isMacOS()) {
            s.platform = 5;
        } else if (HostPlatform::isWindows()) {
            s.platform = 6;
        }
    }
    return s.platform;
}

void AppConfig::resetPlatformForTest()
{
    state().platformKnown = false;
    state().platform.reset();
}

QString AppConfig::crashReporterAddress()
{
    return BuildSettings::string(QString::fromLatin1(SettingKeys::crashAddress));
}
