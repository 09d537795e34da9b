#include "common/network_state/platform_connectivity.h"

#include "common/utils/log.h"

#include <QCoreApplication>

namespace {

QNetworkInformation *backend()
{
    // Loaded once, on first use; loading needs the application object.
    static bool tried = false;
    if (!tried && QCoreApplication::instance()) {
        tried = true;
        if (!QNetworkInformation::loadBackendByName(u"networkmanager")
            && !QNetworkInformation::loadBackendByName(u"glib")) {
            qCInfo(lcNet) << "no network information backend; the connection is taken as present";
        }
    }
    return QNetworkInformation::instance();
}

} // namespace

ConnectivityResult PlatformConnectivity::fromState(
    QNetworkInformation::Reachability reachability, QNetworkInformation::TransportMedium medium)
{
    if (reachability == QNetworkInformation::Reachability::Disconnected) {
        return ConnectivityResult::none;
    }
    switch (medium) {
    case QNetworkInformation::TransportMedium::WiFi:
        return ConnectivityResult::wifi;
    case QNetworkInformation::TransportMedium::Cellular:
        return ConnectivityResult::mobile;
    default:
        return ConnectivityResult::other;
    }
}

ConnectivityResult PlatformConnectivity::current()
{
    QNetworkInformation *info = backend();
    if (!info) {
        return ConnectivityResult::other;
    }
    const auto features = info->supportedFeatures();
    const auto reachability = features.testFlag(QNetworkInformation::Feature::Reachability)
        ? info->reachability()
        : QNetworkInformation::Reachability::Unknown;
    const auto medium = features.testFlag(QNetworkInformation::Feature::TransportMedium)
        ? info->transportMedium()
        : QNetworkInformation::TransportMedium::Unknown;
    return fromState(reachability, medium);
}
