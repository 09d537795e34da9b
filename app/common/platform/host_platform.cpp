#include "common/platform/host_platform.h"

#include <optional>

namespace {
std::optional<HostPlatform::Kind> &overridden()
{
    static std::optional<HostPlatform::Kind> kind;
    return kind;
}
} // namespace

HostPlatform::Kind HostPlatform::current()
{
    if (overridden()) {
        return *overridden();
    }
#if defined(Q_OS_WIN)
    return Windows;
#else
    // macOS, and the Linux desktop build standing in for it.
    return MacOS;
#endif
}

void HostPlatform::setCurrentForTest(Kind kind)
{
    overridden() = kind;
}

void HostPlatform::resetForTest()
{
    overridden().reset();
}

QString HostPlatform::name(Kind kind)
{
    switch (kind) {
    case MacOS: return QStringLiteral("macos");
    case Windows: return QStringLiteral("windows");
    case Linux: return QStringLiteral("linux");
    case Android: return QStringLiteral("android");
    case IOS: return QStringLiteral("ios");
    }
    return {};
}
