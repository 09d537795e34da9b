#include "common/image/image_fetch_coalescer.h"

#include "common/image/network_image_error.h"
#include "common/image/qz_cache_file_image.h"
#include "common/net/http_client.h"
#include "common/net/net_manager.h"
#include "common/net/redirect_rule.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <coroutine>
#include <vector>

// One download of an address, shared by every load that asks for it while it runs.
struct ImageFetchCoalescer::Fetch {
    bool done = false;
    std::shared_ptr<const PendingPicture> picture;
    QString error;
    int statusCode = 0;
    std::vector<std::coroutine_handle<>> waiters;

    void finish()
    {
        done = true;
        const auto resume = std::move(waiters);
        for (auto h : resume) {
            h.resume();
        }
    }
};

namespace {
constexpr int kMaxRedirects = 5;

struct FetchDone {
    std::shared_ptr<ImageFetchCoalescer::Fetch> fetch;
    bool await_ready() const noexcept { return fetch->done; }
    void await_suspend(std::coroutine_handle<> h) const { fetch->waiters.push_back(h); }
    void await_resume() const noexcept { }
};
} // namespace

ImageFetchCoalescer::ImageFetchCoalescer(QObject *parent)
    : QObject(parent)
{
}

ImageFetchCoalescer::~ImageFetchCoalescer() = default;

std::shared_ptr<ImageFetchCoalescer::Fetch> ImageFetchCoalescer::startFetch(const QString &url)
{
    auto fetch = std::make_shared<Fetch>();
    m_fetches.insert(url, fetch);

    QNetworkRequest request { QUrl(url) };
    request.setSslConfiguration(HttpClient::sslConfiguration());
    // Only the request's own headers: the session's "Authorization" never goes to image hosts.
    RedirectRule::apply(request, false);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(m_limits.idleTimeoutMs);
    QNetworkReply *reply = NetManager::getHttpClient().get(request);
    // A picture over the limit is never read to its end: its announced length or the bytes as
    // they come end the transfer; so does the deadline, which a trickle cannot push back.
    const ImageLimits limits = m_limits;
    auto refused = std::make_shared<QString>();
    const auto refuse = [reply, refused](const QString &why) {
        if (!refused->isEmpty()) {
            return;
        }
        // Also when the reply has just finished: its last bytes may be the ones over the limit.
        *refused = why;
        if (!reply->isFinished()) {
            reply->abort();
        }
    };
    const QString tooLarge = QStringLiteral("Picture larger than %1 bytes").arg(limits.maxDownloadBytes);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuse, tooLarge, limits] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.maxDownloadBytes) {
            refuse(tooLarge);
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [refuse, tooLarge, limits](qint64 received, qint64) {
        if (received > limits.maxDownloadBytes) {
            refuse(tooLarge);
        }
    });
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply,
        [refuse, limits] { refuse(QStringLiteral("Picture download took longer than %1ms").arg(limits.deadlineMs)); });
    deadline->start(limits.deadlineMs);
    // The body goes to a file beside the cache entries as it arrives; the file becomes the
    // picture's entry only once the picture decodes. Without a cache folder it is kept in memory
    // (the limit bounds it) and the picture is shown all the same.
    QTemporaryFile *file = nullptr;
    try {
        file = new QTemporaryFile(QZCacheFileImage::cacheDirSync() + QStringLiteral(".download-XXXXXX"), reply);
        if (!file->open()) {
            delete file;
            file = nullptr;
        }
    } catch (const std::exception &) {
        file = nullptr;
    }
    auto inMemory = std::make_shared<QByteArray>();
    auto received = std::make_shared<qint64>(0);
    // Also counts the bytes after a content encoding is undone: a small compressed body cannot
    // grow past the limit.
    const auto take = [reply, file, inMemory, received, refuse, tooLarge, limits] {
        const QByteArray piece = reply->readAll();
        *received += piece.size();
        if (*received > limits.maxDownloadBytes) {
            refuse(tooLarge);
        } else if (file) {
            if (file->write(piece) != piece.size()) {
                refuse(QStringLiteral("Picture not written: %1").arg(file->errorString()));
            }
        } else {
            inMemory->append(piece);
        }
    };
    connect(reply, &QNetworkReply::readyRead, reply, take);
    connect(reply, &QNetworkReply::finished, this, [this, reply, fetch, url, refused, take, file, inMemory, received] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        fetch->statusCode = status;
        const QString finalUrl = reply->url().toString();
        if (!refused->isEmpty()) {
            fetch->error = *refused + QStringLiteral(": ") + finalUrl;
        } else if (status == 0 && reply->error() != QNetworkReply::NoError) {
            fetch->error = reply->errorString();
        } else if (status != 200) {
            fetch->error = QStringLiteral("HTTP request failed, statusCode: %1, %2").arg(status).arg(finalUrl);
        } else if (reply->error() != QNetworkReply::NoError) {
            // A body cut short is no picture: what arrived would show, and be kept, as if whole.
            fetch->error = QStringLiteral("Picture transfer failed: %1: %2").arg(reply->errorString(), finalUrl);
        } else {
            take(); // whatever came with the end
        }
        if (fetch->error.isEmpty() && !refused->isEmpty()) {
            fetch->error = *refused + QStringLiteral(": ") + finalUrl;
        } else if (fetch->error.isEmpty()) {
            // The length announced is that of the body as sent: only an unencoded body is
            // compared with it.
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
            if (*received == 0) {
                fetch->error = QStringLiteral("NetworkImage is an empty file: ") + finalUrl;
            } else if (length.isValid() && (encoding.isEmpty() || encoding == "identity")
                && length.toLongLong() != *received) {
                fetch->error = QStringLiteral("Picture transfer cut short: %1 of %2 bytes: %3")
                                   .arg(*received)
                                   .arg(length.toLongLong())
                                   .arg(finalUrl);
            } else if (file && !file->flush()) {
                fetch->error = QStringLiteral("Picture not written: %1").arg(file->errorString());
            } else if (file) {
                // From here the picture's file is its waiters' to remove (or to keep).
                file->setAutoRemove(false);
                file->close();
                fetch->picture = PendingPicture::inFile(file->fileName());
            } else {
                fetch->picture = PendingPicture::inMemory(*inMemory);
            }
        }
        inMemory->clear();
        if (m_fetches.value(url) == fetch) {
            m_fetches.remove(url);
        }
        fetch->finish();
    });
    return fetch;
}

QCoro::Task<std::shared_ptr<const PendingPicture>> ImageFetchCoalescer::fetch(QString url)
{
    std::shared_ptr<Fetch> fetch = m_fetches.value(url);
    if (!fetch) {
        fetch = startFetch(url);
    }
    FetchDone done { fetch };
    co_await done;
    if (!fetch->error.isEmpty()) {
        throw NetworkImageError(fetch->error, fetch->statusCode);
    }
    // Held by the waiters only: the file goes with the last of them.
    std::shared_ptr<const PendingPicture> picture = fetch->picture;
    co_return picture;
}

QCoro::Task<QByteArray> ImageFetchCoalescer::fetchBytes(QString url)
{
    QCoro::Task<std::shared_ptr<const PendingPicture>> fetching = fetch(url);
    const std::shared_ptr<const PendingPicture> picture = co_await std::move(fetching);
    std::optional<QByteArray> bytes = picture->read();
    if (!bytes) {
        throw NetworkImageError(QStringLiteral("Picture file gone: ") + url);
    }
    co_return *bytes;
}
