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
    // Once installed the proxy stays, as a debugging session expects; a new address replaces it.
    if (!localIp.isEmpty() && client->proxyHost() != localIp) {
        client->setProxy(localIp, kDebugProxyPort);
    }
    return client;
}
