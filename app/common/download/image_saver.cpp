#include "common/download/image_saver.h"

#include "common/config/app_config.h"
#include "common/download/download_manager.h"
#include "common/net/base_request_params.h"
#include "common/net/http_client.h"
#include "common/net/net_manager.h"
#include "common/net/redirect_rule.h"
#include "common/platform/platform_services.h"
#include "common/utils/coro_utils.h"
#include "common/utils/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {
constexpr int kFetchTimeoutMs = 30000;
constexpr int kMaxPictureRedirects = 5;
// Enough for any picture a feed shows; a larger answer is not a picture worth keeping.
constexpr qint64 kMaxImageBytes = 64LL * 1024 * 1024;
// Past this many "name (n)" files the folder is clearly not going to free a name.
constexpr int kMaxNumberedNames = 1000;

QString downloadsFolder()
{
    auto *folders = PlatformServices::get<StandardFoldersService>(PlatformServiceKey::standardFolders);
    return folders ? folders->downloads() : QString();
}
} // namespace

namespace ImageSaver {

bool isServiceHost(const QUrl &url)
{
    const QUrl api(AppConfig::getHost(HostType::defaultHost));
    return url.scheme().toLower() == QLatin1String("https") && api.scheme() == QLatin1String("https")
        && url.host().compare(api.host(), Qt::CaseInsensitive) == 0 && url.port(443) == api.port(443);
}

QString fileNameFor(const QString &url)
{
    // The general rule falls back to "download" for an unusable segment; a saved picture reads
    // better as "image".
    const QString segment = QUrl(url).path(QUrl::FullyDecoded).section(QLatin1Char('/'), -1).trimmed();
    if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")) {
        return QStringLiteral("image");
    }
    return DownloadManager::_getFileName(url);
}

QString uniquePath(const QString &dir, const QString &name)
{
    const QString first = dir + QLatin1Char('/') + name;
    if (!QFileInfo::exists(first)) {
        return first;
    }
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot is a hidden file's name, not an extension.
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
        const QString candidate = dir + QStringLiteral("/%1 (%2)%3").arg(stem).arg(n).arg(extension);
        if (!QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    return {};
}

QCoro::Task<QByteArray> fetchImage(QString url)
{
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qCDebug(lcNet) << "image save refused: not an http(s) address";
        co_return QByteArray();
    }
    const HttpEndpoint endpoint = NetManager::getHttpClient();
    QNetworkRequest request(address);
    request.setSslConfiguration(HttpClient::sslConfiguration());
    if (isServiceHost(address)) {
        // The service's own pictures may need the session (and then follow no redirect elsewhere).
        for (const auto &header : BaseRequestParams::getBaseHeader()) {
            request.setRawHeader(header.first, header.second);
        }
    }
    RedirectRule::apply(request, false);
    request.setMaximumRedirectsAllowed(kMaxPictureRedirects);
    request.setTransferTimeout(kFetchTimeoutMs);
    QNetworkReply *reply = endpoint.get(request);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxImageBytes) {
            reply->abort();
        }
    });
    ReplyFinished finished { reply };
    co_await finished;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        qCDebug(lcNet).noquote() << QStringLiteral("image fetch failed (status %1)").arg(status);
        co_return QByteArray();
    }
    co_return reply->readAll();
}

QString writeToDownloads(const QString &name, const QByteArray &bytes)
{
    const QString dir = downloadsFolder();
    if (dir.isEmpty() || bytes.isEmpty() || !QDir().mkpath(dir)) {
        return {};
    }
    // The name is made safe again here: callers may pass names of their own making.
    const QString path = uniquePath(dir, DownloadManager::sanitizeFileName(name));
    if (path.isEmpty()) {
        return {};
    }
    QFile out(path);
    // NewOnly: a file that appeared since the name was chosen is never replaced.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        qCDebug(lcNet) << "image save: cannot create" << path;
        return {};
    }
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        out.close();
        out.remove();
        qCDebug(lcNet) << "image save: cannot write" << path;
        return {};
    }
    out.close();
    return path;
}

QCoro::Task<QString> saveToDownloads(QString url)
{
    const QByteArray bytes = co_await fetchImage(url);
    if (bytes.isEmpty()) {
        co_return QString();
    }
    co_return writeToDownloads(fileNameFor(url), bytes);
}

} // namespace ImageSaver
