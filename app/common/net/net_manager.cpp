#include "common/net/net_manager.h"

#include <QCoreApplication>

namespace {

HttpClient *g_client = nullptr;
NetManager::HeaderSource g_headers = nullptr;
NetManager::ProxySource g_proxy = nullptr;

constexpr quint16 kDebugProxyPort = 8888;

} // namespace

void NetManager::setHeaderSource(HeaderSource source)
{
    g_headers = source;
}

void NetManager::setProxySource(ProxySource source)
{
    g_proxy = source;
}

HttpClient *NetManager::_createInstance(std::optional<QString> baseUrl, HostType hostType)
{
    if (!g_client) {
        g_client = new HttpClient(QCoreApplication::instance());
    }
    g_client->setBaseUrl(baseUrl.value_or(AppConfig::getHost(hostType)));
    g_client->setHeaders(g_headers ? g_headers() : QList<QPair<QByteArray, QByteArray>>{});
    return g_client;
}

HttpClient *NetManager::getHttpClient(std::optional<QString> baseUrl, HostType hostType)
{
    HttpClient *client = _createInstance(std::move(baseUrl), hostType);
    const QString localIp = g_proxy ? g_proxy() : QString();
    // Once installed the proxy stays, as a debugging session expects; a new address replaces it.
    if (!localIp.isEmpty() && client->proxyHost() != localIp) {
        client->setProxy(localIp, kDebugProxyPort);
    }
    return client;
}
