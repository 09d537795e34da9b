#pragma once

#include "common/net/http_client.h"
#include "shell/app_config.h"

#include <optional>

class MeNetApi;

// Owner of the one HTTP client of the process. Each getter re-points the client at its host and
// refreshes its headers, so a typed client is obtained immediately before each call.
class NetManager
{
public:
    static HttpClient *getHttpClient(std::optional<QString> baseUrl = std::nullopt,
                                     HostType hostType = HostType::defaultHost);

    // A typed client (any NetApi subclass) around the freshly reset shared client.
    template<typename Api>
    static Api client(HostType hostType = HostType::defaultHost)
    {
        return Api(getHttpClient(std::nullopt, hostType));
    }

    // Getters of the typed clients, each around the freshly reset shared client. Each is defined
    // next to its client in the feature that owns the endpoints.
    static MeNetApi getUserInfoClient();

    // The shared client, created with its fixed options on first use.
    static HttpClient *_createInstance(std::optional<QString> baseUrl, HostType hostType);

    // The preference of the developer pages that routes requests through a debug proxy.
    static constexpr auto kLocalIpKey = "local_ip";
};
