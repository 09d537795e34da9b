#include "common/net/redirect_rule.h"

#include <QList>
#include <algorithm>

namespace {
int defaultPort(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
}
} // namespace

namespace RedirectRule {

bool isCredentials(const QByteArray &headerName)
{
    return headerName.compare("Authorization", Qt::CaseInsensitive) == 0
        || headerName.compare("Proxy-Authorization", Qt::CaseInsensitive) == 0
        || headerName.compare("X-Sentry-Auth", Qt::CaseInsensitive) == 0;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

bool mayFollow(const QUrl &origin, const QUrl &next, bool bodyOrCredentials)
{
    if (origin.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    return !bodyOrCredentials || sameOrigin(origin, next);
}

void apply(QNetworkRequest &request, bool withBody)
{
    const QVariant current = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
    // A request that already follows nothing, or only its own origin, keeps that.
    if (current.isValid()
        && (current.toInt() == QNetworkRequest::ManualRedirectPolicy
            || current.toInt() == QNetworkRequest::SameOriginRedirectPolicy)) {
        return;
    }
    const QList<QByteArray> names = request.rawHeaderList();
    const bool credentials = std::any_of(names.cbegin(), names.cend(), isCredentials);
    // Qt's own policies, each documented: the same scheme, host and port on every hop; or any
    // address but none from TLS down to plain text.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
        withBody || credentials ? QNetworkRequest::SameOriginRedirectPolicy
                                : QNetworkRequest::NoLessSafeRedirectPolicy);
}

} // namespace RedirectRule
