#pragma once

#include "common/network_state/network_utils.h"

#include <QNetworkInformation>
#include <QString>
#include <optional>

// The connectivity state. NetworkManager answers where it runs (through QNetworkInformation);
// elsewhere the kernel's own view of the network links does (/sys/class/net), which needs no
// library of its own. With neither, the machine is taken as connected by some other kind of
// link, since nothing says otherwise.
class PlatformConnectivity
{
public:
    static ConnectivityResult current();

    // The mapping from NetworkManager's values, on its own for tests.
    static ConnectivityResult fromState(
        QNetworkInformation::Reachability reachability, QNetworkInformation::TransportMedium medium);

    // The state from the links under `linksDir` (a /sys/class/net): the device-backed links that
    // are up, other than loopback; Wi-Fi when one of them is a wireless link, mobile when one is a
    // mobile-broadband modem, another kind when only others are up, none when no link is up.
    // Empty when the folder cannot be read.
    static std::optional<ConnectivityResult> fromLinks(const QString &linksDir);
};
