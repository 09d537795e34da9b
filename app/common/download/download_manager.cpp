/*
 * Fetches http(s) addresses into a download folder under the user's cache location. A file
 * download streams each chunk into a ".temp" file and renames it once complete, while its
 * coroutine waits for the reply to end and then settles whatever the chunk handler left open. The
 * text download takes the whole reply at once, saves it and hands back the saved text. The map of
 * running replies, keyed by address, ties the parts together: it blocks a second download of the
 * same address, lets a cancel find its reply and holds off deletion of the folder.
 */
#include "common/download/download_manager.h"

#include "common/net/base_request_params.h"
#include "common/net/http_client.h"
#include "common/net/net_manager.h"
#include "common/net/redirect_rule.h"
#include "common/utils/coro_utils.h"
#include "common/utils/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <memory>

namespace {
constexpr int kMaxRedirects = 5;

bool isHttpAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The session's headers of this moment; credentials only for the endpoint's own host. Qt carries
// every header it was given to wherever a redirect points, so a request with them follows
// redirects on its own origin only.
QNetworkRequest requestFor(const HttpEndpoint &endpoint, const QUrl &url, QNetworkRequest::RedirectPolicy redirects)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(HttpClient::sslConfiguration());
    const QUrl base(endpoint.baseUrl);
    for (const auto &[name, value] : BaseRequestParams::getBaseHeader()) {
        // Scheme, host and port of the endpoint decide here; on a foreign origin only the
        // credential headers are dropped and the rest still go out.
        if (RedirectRule::isCredentials(name) && !RedirectRule::sameOrigin(url, base)) {
            continue;
        }
        request.setRawHeader(name, value);
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, redirects);
    RedirectRule::apply(request, false);
    // Byte counts must match the announced length, so no transparent decompression.
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

// Shared by the coroutine and the chunk handler through a shared_ptr, so it lives until both have
// let go of it.
struct FileTransfer {
    QFile temp;
    QString finalPath;
    QString fileName;
    qint64 received = 0;
    // -1 means that no length is known, and then only the end of the reply can complete the file.
    qint64 total = -1;
    bool failed = false;
    bool finished = false; // renamed and reported
};

// Moves the complete ".temp" file into place; false (and no ".temp" left) when that fails.
bool moveIntoPlace(FileTransfer &t)
{
    t.temp.close();
    // QFile::rename does not overwrite, so an earlier file of the same name has to go first.
    if (QFileInfo::exists(t.finalPath) && !QFile::remove(t.finalPath)) {
        QFile::remove(t.temp.fileName());
        return false;
    }
    if (!QFile::rename(t.temp.fileName(), t.finalPath)) {
        QFile::remove(t.temp.fileName());
        return false;
    }
    return true;
}
} // namespace

DownloadManager::DownloadManager(QObject *parent)
    : QObject(parent)
{
}

DownloadManager *DownloadManager::_getInstance()
{
    // Created on first use and never deleted, so no destructor runs at process exit.
    static DownloadManager *manager = new DownloadManager;
    return manager;
}

QCoro::Task<QString> DownloadManager::getPlatformDownloadDirPath()
{
    // A per-user folder on every platform: shared temporary folders invite other users' links.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // An empty base must stay empty: appending to it would give "/download" at the root of the
    // file system.
    QString path = base.isEmpty() ? QString() : base + QStringLiteral("/download");
    co_return path;
}

QString DownloadManager::sanitizeFileName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const bool unsafe = c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
            || c.unicode() < 0x20 || c.unicode() == 0x7f;
        // Replacing instead of dropping keeps the length, so "a/b:c" becomes "a_b_c". Trimming and
        // the check for dot names come afterwards, on the final text.
        out += unsafe ? QLatin1Char('_') : c;
    }
    out = out.trimmed();
    if (out.isEmpty() || out == QLatin1String(".") || out == QLatin1String("..")) {
        return QStringLiteral("download");
    }
    return out;
}

QString DownloadManager::_getFileName(const QString &url)
{
    const QUrl parsed(url);
    // The path is decoded before it is split, so an encoded slash separates too: "/x/a%2Fb.png"
    // yields "b.png". A path ending in "/" yields an empty segment, which becomes "download". Text
    // that QUrl cannot parse is cut at "?" and "#" by hand.
    QString path = parsed.isValid() ? parsed.path(QUrl::FullyDecoded)
                                    : url.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
    return sanitizeFileName(path.section(QLatin1Char('/'), -1));
}

QCoro::Task<void> DownloadManager::downLoadFile(
    QString url, ProgressCallback onProgress, StartCallback onStart, DoneCallback onDone)
{
    if (_cancelTokenMap.contains(url)) {
        co_return; // that address is being downloaded already
    }
    const QUrl address(url);
    if (!isHttpAddress(address)) {
        qCDebug(lcNet) << "download refused: not an http(s) address";
        co_return;
    }
    QString dir = co_await getPlatformDownloadDirPath();
    // Checked again because another call may have registered the address during the await. From
    // here to the insert into the map nothing is awaited, so two calls cannot both get through.
    if (_cancelTokenMap.contains(url)) {
        co_return;
    }
    _downloadDirPath = dir;
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        co_return;
    }
    auto transfer = std::make_shared<FileTransfer>();
    transfer->fileName = _getFileName(url);
    transfer->finalPath = dir + QLatin1Char('/') + transfer->fileName;
    qCDebug(lcNet).noquote() << "filename: " + transfer->fileName;
    transfer->temp.setFileName(transfer->finalPath + QStringLiteral(".temp"));
    if (!transfer->temp.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCDebug(lcNet) << "download: cannot write" << transfer->temp.fileName();
        co_return;
    }

    const HttpEndpoint endpoint = NetManager::getHttpClient();
    QNetworkRequest request = requestFor(endpoint, address, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    QNetworkReply *reply = endpoint.get(request);
    // Registered before onStart runs, so isDownloading is already true inside that callback.
    _cancelTokenMap.insert(url, reply);
    if (onStart) {
        onStart(transfer->fileName);
    }

    // The reply is the context object, so the handler goes away with it. Both callbacks are
    // captured by copy.
    connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer, onProgress, onDone] {
        // The abort is only queued, so more data can still arrive after a failure; it must not
        // reach the file.
        if (transfer->failed || transfer->finished) {
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status > 299) {
            transfer->failed = true;
            // Not from inside the reply's own notification: the reply reports its error once.
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
            return;
        }
        // The length is read only until the first bytes are counted, and stays fixed for later
        // chunks.
        if (transfer->received == 0) {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            transfer->total = length.isValid() ? length.toLongLong() : -1;
        }
        const QByteArray chunk = reply->readAll();
        // A short write, on a full disk for instance, would leave a gap in the file, so it ends
        // the transfer.
        if (transfer->temp.write(chunk) != chunk.size()) {
            transfer->failed = true;
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
            return;
        }
        transfer->received += chunk.size();
        if (onProgress) {
            onProgress(transfer->received, transfer->total, transfer->fileName);
        }
        // With an announced length the file is complete on its last byte, before the reply itself
        // finishes: for 1000 bytes in chunks of 600 and 400, the second chunk brings received to
        // 1000 and triggers the move.
        if (transfer->total != -1 && transfer->received == transfer->total) {
            // Set before the move, so that the coroutine does not try again at the end of the
            // reply when the move fails.
            transfer->finished = true;
            if (!moveIntoPlace(*transfer)) {
                qCDebug(lcNet) << "download: cannot move the file into place";
                return; // a missing file is not reported as done
            }
            if (onDone) {
                onDone(transfer->finalPath);
            }
        }
    });

    ReplyFinished finished { reply };
    co_await finished;
    reply->deleteLater();
    // A cancel takes the entry out, and a new download of the same address may have stored its own
    // reply since. Only this transfer's own entry may be removed.
    if (_cancelTokenMap.value(url) == reply) {
        _cancelTokenMap.remove(url);
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (transfer->finished) {
        co_return;
    }
    // A reply that ends without error but short of its announced length passes this test, yet not
    // the next one, and is logged as failed.
    const bool ok = !transfer->failed && reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299;
    if (ok && transfer->total == -1) {
        // No length announced: the transfer's own end says the file is complete.
        transfer->finished = true;
        if (moveIntoPlace(*transfer)) {
            if (onDone) {
                onDone(transfer->finalPath);
            }
        } else {
            qCDebug(lcNet) << "download: cannot move the file into place";
        }
        co_return;
    }
    transfer->temp.close();
    qCDebug(lcNet).noquote() << QStringLiteral("download failed or cancelled (status %1): %2")
                                    .arg(status)
                                    .arg(reply->error() == QNetworkReply::OperationCanceledError
                                            ? QStringLiteral("cancelled")
                                            : reply->errorString());
}

void DownloadManager::cancelDownload(const QString &url)
{
    // The entry leaves the map before the abort, because abort() emits finished() and code resumed
    // by it should no longer see the address as running.
    const QPointer<QNetworkReply> reply = _cancelTokenMap.take(url);
    if (reply) {
        qCDebug(lcNet) << "download cancelled";
        reply->abort();
    }
}

QCoro::Task<void> DownloadManager::download2SysDownloadDir(QString url, QString fileName, TextCallback callback)
{
    QString dir = co_await getPlatformDownloadDirPath();
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        // No path is passed here because there is no folder; the later failures pass the intended
        // path even though this call wrote nothing there.
        callback(false, QString(), std::nullopt);
        co_return;
    }
    const QString path = dir + QLatin1Char('/') + sanitizeFileName(fileName);
    const QUrl address(url);
    if (!isHttpAddress(address)) {
        qCDebug(lcNet) << "download refused: not an http(s) address";
        callback(false, QString(), path);
        co_return;
    }
    const HttpEndpoint endpoint = NetManager::getHttpClient();
    QNetworkRequest request = requestFor(endpoint, address, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = endpoint.get(request);
    ReplyFinished finished { reply };
    co_await finished;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Redirects are not followed, so a 302 lands here as a failure.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        qCDebug(lcNet).noquote()
            << QStringLiteral("download of text failed (status %1): %2").arg(status).arg(reply->errorString());
        callback(false, QString(), path);
        co_return;
    }
    const QByteArray bytes = reply->readAll();
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the earlier file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        qCDebug(lcNet) << "download of text: cannot write" << path;
        callback(false, QString(), path);
        co_return;
    }
    // The text is read back from disk, so success also means that the saved file can be opened.
    // Bytes that are not valid UTF-8 come out as replacement characters in the text, while the
    // file keeps them.
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        callback(false, QString(), path);
        co_return;
    }
    callback(true, QString::fromUtf8(in.readAll()), path);
}

QCoro::Task<void> DownloadManager::deleteAllDownloads()
{
    if (!_cancelTokenMap.isEmpty()) {
        co_return;
    }
    QString dir = co_await getPlatformDownloadDirPath();
    // Tested once more after the await, since a download may have started meanwhile and would lose
    // its ".temp" file.
    if (dir.isEmpty() || !_cancelTokenMap.isEmpty()) {
        co_return;
    }
    const QFileInfo info(dir);
    // The link test has to come first, because isDir() follows links and is also true for a link
    // to a folder.
    if (info.isSymLink()) {
        QFile::remove(dir); // the link only, never what it points at
    } else if (info.isDir()) {
        QDir(dir).removeRecursively(); // does not descend into linked folders
    }
}
