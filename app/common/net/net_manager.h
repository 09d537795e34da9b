#pragma once

#include "common/config/app_config.h"
#include "common/net/http_client.h"

#include <optional>

class CreateSubjectNetApi;

// Owner of the one HTTP client of the process. Each getter hands out the client with the host and
// proxy of that moment, copied into what it returns: a typed client made before a wait still sends
// to its own host after it, whatever was obtained meanwhile. The session's headers are taken by
// each request as it is made (BaseRequestParams::getBaseHeader).
class NetManager
{
public:
    static HttpEndpoint getHttpClient(
        std::optional<QString> baseUrl = std::nullopt, HostType hostType = HostType::defaultHost);

    // A typed client (any NetApi subclass) fixed to the host kind's address.
    template <typename Api> static Api client(HostType hostType = HostType::defaultHost)
    {
        return Api(getHttpClient(std::nullopt, hostType));
    }

    // Getters of the typed clients, each fixed to the API host. Each is defined next to its client
    // in the feature that owns the endpoints.
    static CreateSubjectNetApi getCreateSubjectClient();

    // The shared client, created with its fixed options on first use, with the base address
    // (`baseUrl`, else the host kind's).
    static HttpEndpoint _createInstance(std::optional<QString> baseUrl, HostType hostType);

    // The preference of the developer pages that routes requests through a debug proxy.
    static constexpr auto kLocalIpKey = "local_ip";
};
