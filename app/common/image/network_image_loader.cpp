#include "common/image/network_image_loader.h"

#include "common/image/qz_cache_file_image.h"
#include "common/net/http_client.h"
#include "common/net/net_manager.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QtConcurrent>
#include <coroutine>
#include <qcorofuture.h>
#include <vector>

// One download of an address, shared by every load that asks for it while it runs.
struct NetworkImageLoader::Fetch {
    bool done = false;
    QByteArray bytes;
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
    std::shared_ptr<NetworkImageLoader::Fetch> fetch;
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept { }
};

// What the worker found in the file cache: no file, a decoded image, or bytes it could not decode.
struct FileLookup {
    bool found = false;
    QImage image;
};

FileLookup decodeFromFile(QString url, QSize size)
{
    FileLookup result;
    std::optional<QByteArray> bytes;
    try {
        bytes = QZCacheFileImage::readSync(url);
    } catch (const std::exception &) {
        return result; // no usable cache folder: go to the network
    }
    if (!bytes) {
        return result;
    }
    result.found = true;
    result.image = NetworkImageLoader::decode(*bytes, size);
    if (result.image.isNull()) {
        QZCacheFileImage::removeFile(url); // unreadable bytes are not served again
    }
    return result;
}

struct Stored {
    QImage image;
    QString error;
};

// Bytes that do not decode are never stored. A failed store fails the load even though the
// bytes arrived, so the next load tries again.
Stored storeAndDecode(QString url, QByteArray bytes, QSize size)
{
    Stored result;
    result.image = NetworkImageLoader::decode(bytes, size);
    if (result.image.isNull()) {
        result.error = QStringLiteral("Cannot decode the image");
        return result;
    }
    try {
        QZCacheFileImage::writeSync(url, bytes);
    } catch (const std::exception &e) {
        result.error = QString::fromUtf8(e.what());
        result.image = QImage();
    }
    return result;
}
} // namespace

bool FetchDone::await_ready() const noexcept
{
    return fetch->done;
}

void FetchDone::await_suspend(std::coroutine_handle<> h) const
{
    fetch->waiters.push_back(h);
}

NetworkImageLoader::NetworkImageLoader(QObject *parent)
    : QObject(parent)
{
}

NetworkImageLoader *NetworkImageLoader::instance()
{
    static NetworkImageLoader *loader = [] {
        auto *created = new NetworkImageLoader;
        // The first caller may be the image reader's thread; network work belongs to the UI thread.
        created->moveToThread(QCoreApplication::instance()->thread());
        return created;
    }();
    return loader;
}

bool NetworkImageLoader::isFetchable(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QImage NetworkImageLoader::decode(const QByteArray &bytes, QSize requestedSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    if (original.isValid() && original.width() > 0 && original.height() > 0
        && (requestedSize.width() > 0 || requestedSize.height() > 0)) {
        // Scale so the image still covers the box; never scale up.
        const double sx = requestedSize.width() > 0 ? double(requestedSize.width()) / original.width() : 0.0;
        const double sy = requestedSize.height() > 0 ? double(requestedSize.height()) / original.height() : 0.0;
        const double s = std::max(sx, sy);
        if (s > 0.0 && s < 1.0) {
            reader.setScaledSize(
                QSize(std::max(1, qRound(original.width() * s)), std::max(1, qRound(original.height() * s))));
        }
    }
    return reader.read();
}

QString NetworkImageLoader::memoryKey(const QString &url, QSize size)
{
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) + QLatin1Char(' ') + url;
}

std::optional<QImage> NetworkImageLoader::lookup(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_index.find(key);
    if (it == m_index.end()) {
        return std::nullopt;
    }
    m_lru.splice(m_lru.begin(), m_lru, it.value());
    return m_lru.front().image;
}

void NetworkImageLoader::insert(const QString &url, const QString &key, const QImage &image)
{
    QMutexLocker lock(&m_mutex);
    if (const auto it = m_index.find(key); it != m_index.end()) {
        m_bytes -= it.value()->bytes;
        m_lru.erase(it.value());
        m_index.erase(it);
    }
    m_lru.push_front(Entry { key, url, image, image.sizeInBytes() });
    m_index.insert(key, m_lru.begin());
    m_bytes += m_lru.front().bytes;
    trimLocked();
}

void NetworkImageLoader::trimLocked()
{
    while (!m_lru.empty() && (int(m_lru.size()) > m_maxCount || m_bytes > m_maxBytes)) {
        m_bytes -= m_lru.back().bytes;
        m_index.remove(m_lru.back().key);
        m_lru.pop_back();
    }
}

void NetworkImageLoader::setMaximumSize(int count)
{
    QMutexLocker lock(&m_mutex);
    m_maxCount = std::max(0, count);
    trimLocked();
}

void NetworkImageLoader::setMaximumSizeBytes(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    m_maxBytes = std::max<qint64>(0, bytes);
    trimLocked();
}

int NetworkImageLoader::maximumSize() const
{
    QMutexLocker lock(&m_mutex);
    return m_maxCount;
}

qint64 NetworkImageLoader::maximumSizeBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_maxBytes;
}

int NetworkImageLoader::cachedCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_lru.size());
}

qint64 NetworkImageLoader::cachedBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_bytes;
}

bool NetworkImageLoader::isCached(const QString &url, QSize requestedSize) const
{
    QMutexLocker lock(&m_mutex);
    return m_index.contains(memoryKey(url, requestedSize));
}

void NetworkImageLoader::evict(const QString &url)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_lru.begin(); it != m_lru.end();) {
        if (it->url == url) {
            m_bytes -= it->bytes;
            m_index.remove(it->key);
            it = m_lru.erase(it);
        } else {
            ++it;
        }
    }
}

void NetworkImageLoader::clearMemoryCache()
{
    QMutexLocker lock(&m_mutex);
    m_lru.clear();
    m_index.clear();
    m_bytes = 0;
}

std::shared_ptr<NetworkImageLoader::Fetch> NetworkImageLoader::startFetch(const QString &url)
{
    auto fetch = std::make_shared<Fetch>();
    m_fetches.insert(url, fetch);

    QNetworkRequest request { QUrl(url) };
    request.setSslConfiguration(HttpClient::sslConfiguration());
    // Only the request's own headers: the session's "Authorization" never goes to image hosts.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    QNetworkReply *reply = NetManager::getHttpClient()->networkAccessManager()->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, fetch, url] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        fetch->statusCode = status;
        const QString finalUrl = reply->url().toString();
        if (status == 0 && reply->error() != QNetworkReply::NoError) {
            fetch->error = reply->errorString();
        } else if (status != 200) {
            fetch->error = QStringLiteral("HTTP request failed, statusCode: %1, %2").arg(status).arg(finalUrl);
        } else {
            fetch->bytes = reply->readAll();
            if (fetch->bytes.isEmpty()) {
                fetch->error = QStringLiteral("NetworkImage is an empty file: ") + finalUrl;
            }
        }
        if (m_fetches.value(url) == fetch) {
            m_fetches.remove(url);
        }
        fetch->finish();
    });
    return fetch;
}

QCoro::Task<QByteArray> NetworkImageLoader::fetchBytes(QString url)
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
    QByteArray bytes = fetch->bytes;
    co_return bytes;
}

QCoro::Task<QImage> NetworkImageLoader::load(QString url, QSize requestedSize)
{
    if (!isFetchable(url)) {
        throw NetworkImageError(QStringLiteral("Unsupported image address"));
    }
    const QString key = memoryKey(url, requestedSize);
    if (auto hit = lookup(key)) {
        co_return *hit;
    }
    try {
        QFuture<FileLookup> fromFile = QtConcurrent::run(decodeFromFile, url, requestedSize);
        FileLookup cached = co_await fromFile;
        if (cached.found) {
            if (cached.image.isNull()) {
                throw NetworkImageError(QStringLiteral("Cannot decode the cached image"));
            }
            insert(url, key, cached.image);
            co_return cached.image;
        }
        QCoro::Task<QByteArray> fetching = fetchBytes(url);
        QByteArray bytes = co_await std::move(fetching);
        QFuture<Stored> decoding = QtConcurrent::run(storeAndDecode, url, bytes, requestedSize);
        Stored stored = co_await decoding;
        if (!stored.error.isEmpty()) {
            throw NetworkImageError(stored.error);
        }
        insert(url, key, stored.image);
        co_return stored.image;
    } catch (const NetworkImageError &) {
        evict(url);
        throw;
    } catch (const std::exception &e) {
        evict(url);
        throw NetworkImageError(QString::fromUtf8(e.what()));
    }
}
