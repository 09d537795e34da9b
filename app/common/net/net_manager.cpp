#include "common/net/net_manager.h"

#include "common/net/base_request_params.h"
#include "common/utils/sp_utils.h"

#include <QCoreApplication>

namespace {

HttpClient *g_client = nullptr;

constexpr quint16 kDebugProxyPort = 8888;

} // namespace

HttpClient *NetManager::_createInstance(std::optional<QString> baseUrl, HostType hostType)
{
    if (!g_client) {
        g_client = new HttpClient(QCoreApplication::instance());
    }
    g_client->setBaseUrl(baseUrl.value_or(AppConfig::getHost(hostType)));
    g_client->setHeaders(BaseRequestParams::getBaseHeader());
    return g_client;
}

HttpClient *NetManager::getHttpClient(std::optional<QString> baseUrl, HostType hostType)
{
    HttpClient *client = _createInstance(std::move(baseUrl), hostType);
    const QString localIp = SpUtils::getString(QString::fromLatin1(kLocalIpKey)).value_or(QString());
    // A new address replaces the proxy; a removed one sends the next request direct again.
    if (!localIp.isEmpty() && client->proxyHost() != localIp) {
        client->setProxy(localIp, kDebugProxyPort);
    } else if (localIp.isEmpty() && !client->proxyHost().isEmpty()) {
        client->setProxy(QString(), 0);
    }
    return client;
}
