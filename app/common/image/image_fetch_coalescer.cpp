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
#include <algorithm>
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
constexpr qint64 kReadBufferBytes = 256 * 1024;

// A download's file: written unbuffered, so a write that fails has left exactly the bytes before
// it in the file.
class DownloadFile : public QTemporaryFile
{
public:
    using QTemporaryFile::QTemporaryFile;
    bool openUnbuffered() { return open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
};

// Where a download's body goes as it arrives: a file beside the cache entries, named as this
// client's (so that a start of the client sweeps it only once no running client holds it), or
// memory where no file can be made or written there (a full disk, a folder read-only or gone):
// the picture is shown all the same, only not kept. The limit on a download bounds it.
class DownloadBody
{
public:
    DownloadBody()
    {
        try {
            const QString pattern = QZCacheFileImage::downloadFileTemplate();
            auto file = std::make_unique<DownloadFile>(pattern);
            if (!pattern.isEmpty() && file->openUnbuffered()) {
                m_file = std::move(file);
            }
        } catch (const std::exception &) {
            // No cache folder: in memory.
        }
    }

    qint64 size() const { return m_size; }
    const QString &error() const { return m_error; }

    // False when the bytes can be kept nowhere (what was written cannot be read back).
    bool add(const QByteArray &piece)
    {
        if (!m_file) {
            m_memory += piece;
            m_size += piece.size();
            return true;
        }
        const qint64 written = m_file->write(piece);
        if (written == piece.size()) {
            m_size += written;
            return true;
        }
        // The file takes no more: what it holds and the rest go on in memory.
        const qint64 inFile = m_size + std::max<qint64>(written, 0);
        if (m_file->seek(0)) {
            m_memory = m_file->read(inFile);
        }
        if (m_memory.size() != inFile) {
            m_error = m_file->errorString();
            return false;
        }
        m_memory += piece.mid(std::max<qint64>(written, 0));
        m_size = m_memory.size();
        m_file.reset();
        return true;
    }

    // The whole body, for its loads.
    std::shared_ptr<const PendingPicture> finish()
    {
        if (!m_file) {
            return PendingPicture::inMemory(std::exchange(m_memory, {}));
        }
        m_file->setAutoRemove(false);
        m_file->close();
        return PendingPicture::inFile(m_file->fileName());
    }

private:
    std::unique_ptr<DownloadFile> m_file;
    QByteArray m_memory;
    qint64 m_size = 0;
    QString m_error;
};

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
    // Qt holds at most this much of the body for it to be read (and reads no more from the
    // network meanwhile); unlimited, a fast link fills memory faster than the body goes to disk.
    reply->setReadBufferSize(kReadBufferBytes);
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
    auto body = std::make_shared<DownloadBody>();
    // Also counts the bytes after a content encoding is undone: a small compressed body cannot
    // grow past the limit.
    const auto take = [reply, body, refuse, tooLarge, limits] {
        const QByteArray piece = reply->readAll();
        if (body->size() + piece.size() > limits.maxDownloadBytes) {
            refuse(tooLarge);
        } else if (!body->add(piece)) {
            refuse(QStringLiteral("Picture not written: %1").arg(body->error()));
        }
    };
    connect(reply, &QNetworkReply::readyRead, reply, take);
    connect(reply, &QNetworkReply::finished, this, [this, reply, fetch, url, refused, take, body] {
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
            if (body->size() == 0) {
                fetch->error = QStringLiteral("NetworkImage is an empty file: ") + finalUrl;
            } else if (length.isValid() && (encoding.isEmpty() || encoding == "identity")
                && length.toLongLong() != body->size()) {
                fetch->error = QStringLiteral("Picture transfer cut short: %1 of %2 bytes: %3")
                                   .arg(body->size())
                                   .arg(length.toLongLong())
                                   .arg(finalUrl);
            } else {
                // From here a picture's file is its waiters' to remove (or to keep).
                fetch->picture = body->finish();
            }
        }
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
