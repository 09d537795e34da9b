#pragma once

#include "common/network_state/network_utils.h"

#include <QNetworkInformation>

// The connectivity state from QNetworkInformation. The NetworkManager backend is preferred; the
// glib backend serves where NetworkManager is absent; with no backend at all the machine is taken
// as connected by some other kind of link, since nothing says otherwise.
class PlatformConnectivity
{
public:
    static ConnectivityResult current();

    // The mapping from the backend's values, on its own for tests.
    static ConnectivityResult fromState(
        QNetworkInformation::Reachability reachability, QNetworkInformation::TransportMedium medium);
};
