#include "common/network_state/platform_connectivity.h"

#include "common/utils/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr auto kLinksDir = "/sys/class/net";

// NetworkManager, loaded once on first use (loading needs the application object). Qt's other
// backend on Linux, GLib's network monitor, is not asked: it brings GIO's type system, a thread
// and D-Bus proxies of its own (2 MiB resident) for what the kernel tells directly.
QNetworkInformation *networkManager()
{
    static bool tried = false;
    if (!tried && QCoreApplication::instance()) {
        tried = true;
        if (!QNetworkInformation::loadBackendByName(u"networkmanager")) {
            qCInfo(lcNet) << "no NetworkManager; the connection state comes from the kernel's links";
        }
    }
    return QNetworkInformation::instance();
}

QByteArray readLinkFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(4096).trimmed() : QByteArray();
}

} // namespace

ConnectivityResult PlatformConnectivity::fromState(
    QNetworkInformation::Reachability reachability, QNetworkInformation::TransportMedium medium)
{
    if (reachability == QNetworkInformation::Reachability::Disconnected) {
        return ConnectivityResult::none;
    }
    switch (medium) {
    case QNetworkInformation::TransportMedium::WiFi:
        return ConnectivityResult::wifi;
    case QNetworkInformation::TransportMedium::Cellular:
        return ConnectivityResult::mobile;
    default:
        return ConnectivityResult::other;
    }
}

std::optional<ConnectivityResult> PlatformConnectivity::fromLinks(const QString &linksDir)
{
    QDir dir(linksDir);
    if (!dir.exists() || !dir.isReadable()) {
        return std::nullopt;
    }
    bool wifi = false, mobile = false, other = false;
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QString link = dir.filePath(name);
        // Loopback, bridges, tunnels and containers' links have no device behind them.
        if (name == QLatin1String("lo") || !QFileInfo::exists(link + QLatin1String("/device"))) {
            continue;
        }
        // "unknown" is what drivers that do not track the state report; the carrier then says.
        const QByteArray state = readLinkFile(link + QLatin1String("/operstate"));
        const bool up = state == "up" || (state == "unknown" && readLinkFile(link + QLatin1String("/carrier")) == "1");
        if (!up) {
            continue;
        }
        if (QFileInfo::exists(link + QLatin1String("/wireless")) || QFileInfo::exists(link + QLatin1String("/phy80211"))) {
            wifi = true;
        } else if (readLinkFile(link + QLatin1String("/uevent")).split('\n').contains("DEVTYPE=wwan")) {
            mobile = true;
        } else {
            other = true;
        }
    }
    // As the platform reports a path over several links: Wi-Fi first, then mobile.
    if (wifi) {
        return ConnectivityResult::wifi;
    }
    if (mobile) {
        return ConnectivityResult::mobile;
    }
    return other ? ConnectivityResult::other : ConnectivityResult::none;
}

ConnectivityResult PlatformConnectivity::current()
{
    QNetworkInformation *info = networkManager();
    if (!info) {
        return fromLinks(QString::fromLatin1(kLinksDir)).value_or(ConnectivityResult::other);
    }
    const auto features = info->supportedFeatures();
    const auto reachability = features.testFlag(QNetworkInformation::Feature::Reachability)
        ? info->reachability()
        : QNetworkInformation::Reachability::Unknown;
    const auto medium = features.testFlag(QNetworkInformation::Feature::TransportMedium)
        ? info->transportMedium()
        : QNetworkInformation::TransportMedium::Unknown;
    return fromState(reachability, medium);
}
