#include "common/net/net_manager.h"

#include "common/utils/sp_utils.h"

namespace {

HttpClient *g_client = nullptr;

constexpr quint16 kDebugProxyPort = 8888;

} // namespace

HttpEndpoint NetManager::_createInstance(std::optional<QString> baseUrl, HostType hostType)
{
    if (!g_client) {
        // Kept to the end of the process and never destroyed, so every holder of it stays valid.
        // When the program quits, its transfers end and so do Qt's network threads, while the
        // application still exists and before main returns (HttpClient's quit hook); nothing
        // starts them again after. Destroyed with the application's children instead, those
        // threads closed their TLS sockets with no application left; left running, they went on
        // with handshakes while the process's libraries were torn down.
        g_client = new HttpClient;
    }
    HttpEndpoint endpoint;
    endpoint.client = g_client;
    endpoint.baseUrl = baseUrl.value_or(AppConfig::getHost(hostType));
    return endpoint;
}

HttpEndpoint NetManager::getHttpClient(std::optional<QString> baseUrl, HostType hostType)
{
    HttpEndpoint endpoint = _createInstance(std::move(baseUrl), hostType);
    // Read for every endpoint: a new address takes effect from the next one, a removed one sends
    // the next one direct again, and neither touches an endpoint already handed out.
    const QString localIp = SpUtils::getString(QString::fromLatin1(kLocalIpKey)).value_or(QString());
    if (!localIp.isEmpty()) {
        endpoint.proxy = HttpProxy { localIp, kDebugProxyPort };
    }
    return endpoint;
}
