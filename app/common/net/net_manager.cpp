#include "common/net/net_manager.h"

#include "common/utils/sp_utils.h"

namespace {

HttpClient *g_client = nullptr;

constexpr quint16 kDebugProxyPort = 8888;

} // namespace

HttpEndpoint NetManager::_createInstance(std::optional<QString> baseUrl, HostType hostType)
{
    if (!g_client) {
        // Kept to the end of the process and never destroyed; its transfers end when the program
        // quits (HttpClient::close). Destroying it would end Qt's network thread, which waits for
        // that thread only so long: with a transfer still in it (a request aborted at quit, a
        // handshake under way) the thread was given up, and everything it held was lost memory at
        // exit, on a loaded machine now and then. Destroyed with the application's children, that
        // thread also closed its TLS sockets with no application left, and Qt warned of a connect
        // to nothing at every quit. Kept, it stays reachable and closes nothing late.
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
