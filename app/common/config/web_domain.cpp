/*
 * Reduces the configured domain to a bare lower-case host and compares the hosts of addresses with
 * it; an empty host on either side matches nothing.
 */
#include "common/config/web_domain.h"

#include "common/config/build_settings.h"

#include <QUrl>

QString WebDomain::host()
{
    const QString domain = BuildSettings::string(QString::fromLatin1(SettingKeys::webDomain)).trimmed();
    const QUrl url(domain);
    const QString host = url.host();
    // A bare "example.com" parses as a path with no host, so the trimmed text itself is used.
    return (host.isEmpty() ? domain : host).toLower();
}

bool WebDomain::isServiceWebAddress(const QString &url)
{
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("https")) {
        return false;
    }
    return isServiceHost(address.host());
}

bool WebDomain::isServiceHost(const QString &candidate)
{
    const QString addressHost = candidate.toLower();
    const QString domain = host();
    if (addressHost.isEmpty() || domain.isEmpty()) {
        return false;
    }
    return addressHost == domain || addressHost.endsWith(QLatin1Char('.') + domain);
}
