#include "common/net/net_manager.h"

#include "common/utils/sp_utils.h"

#include <QCoreApplication>

namespace {

HttpClient *g_client = nullptr;

constexpr quint16 kDebugProxyPort = 8888;

} // namespace

HttpEndpoint NetManager::_createInstance(std::optional<QString> baseUrl, HostType hostType)
{
    if (!g_client) {
        g_client = new HttpClient(QCoreApplication::instance());
        // The client's connections live on a thread of its network manager that ends with the
        // client, closing their TLS sockets. Ended with the application object's children, that
        // happens when there is no application any more (Qt warns of a connect to nothing at every
        // quit); the application's post routines still run while it exists.
        static bool endsBeforeTheApplication = false;
        if (!endsBeforeTheApplication) {
            endsBeforeTheApplication = true;
            qAddPostRoutine([] {
                delete g_client;
                g_client = nullptr;
            });
        }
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
