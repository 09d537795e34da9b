#include "feature/test_pages/test_pages_entry.h"

#include "common/config/app_config.h"
#include "common/config/app_link_scheme.h"
#include "common/config/build_settings.h"
#include "common/platform/host_platform.h"

#include <QQmlEngine>
#include <QUrl>
#include <QUrlQuery>

TestPagesEntry *TestPagesEntry::create(QQmlEngine *, QJSEngine *)
{
    static TestPagesEntry *entry = [] {
        auto *e = new TestPagesEntry();
        QQmlEngine::setObjectOwnership(e, QQmlEngine::CppOwnership);
        return e;
    }();
    return entry;
}

bool TestPagesEntry::available()
{
    return AppConfig::forTest();
}

bool TestPagesEntry::unlockOpensPage()
{
    return HostPlatform::isIOS() && available();
}

QString TestPagesEntry::browserLink(const QString &url, const QString &title)
{
    QUrl link;
    link.setScheme(QString::fromLatin1(kAppLinkScheme));
    link.setHost(BuildSettings::string(QString::fromLatin1(SettingKeys::linkHost)));
    link.setPath(QStringLiteral("/browser"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("url"), QString::fromLatin1(QUrl::toPercentEncoding(url)));
    if (!title.isEmpty()) {
        query.addQueryItem(QStringLiteral("title"), QString::fromLatin1(QUrl::toPercentEncoding(title)));
    }
    link.setQuery(query);
    return link.toString(QUrl::FullyEncoded);
}
