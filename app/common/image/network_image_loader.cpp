#include "common/image/network_image_loader.h"

#include "common/image/image_decoder.h"
#include "common/image/image_fetch_coalescer.h"

#include <QCoreApplication>
#include <QUrl>
#include <QtConcurrent>
#include <qcorofuture.h>

NetworkImageLoader::NetworkImageLoader(QObject *parent)
    : QObject(parent)
    , m_fetcher(new ImageFetchCoalescer(this))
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

void NetworkImageLoader::setLimits(const ImageLimits &limits)
{
    m_limits = limits;
    m_fetcher->setLimits(limits);
}

bool NetworkImageLoader::isFetchable(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool NetworkImageLoader::isCached(const QString &url, QSize requestedSize) const
{
    return m_memory.contains(ImageMemoryCache::key(url, requestedSize));
}

QCoro::Task<QImage> NetworkImageLoader::load(QString url, QSize requestedSize)
{
    if (!isFetchable(url)) {
        throw NetworkImageError(QStringLiteral("Unsupported image address"));
    }
    const QString key = ImageMemoryCache::key(url, requestedSize);
    if (auto hit = m_memory.lookup(key)) {
        co_return *hit;
    }
    try {
        QFuture<ImageDecoder::FileLookup> fromFile
            = QtConcurrent::run(ImageDecoder::decodeFromFile, url, requestedSize, m_limits.maxPixels);
        ImageDecoder::FileLookup cached = co_await fromFile;
        if (cached.found) {
            if (cached.image.isNull()) {
                throw NetworkImageError(QStringLiteral("Cannot decode the cached image"));
            }
            m_memory.insert(url, key, cached.image);
            co_return cached.image;
        }
        QCoro::Task<QByteArray> fetching = m_fetcher->fetchBytes(url);
        QByteArray bytes = co_await std::move(fetching);
        QFuture<ImageDecoder::Stored> decoding
            = QtConcurrent::run(ImageDecoder::storeAndDecode, url, bytes, requestedSize, m_limits.maxPixels);
        ImageDecoder::Stored stored = co_await decoding;
        if (!stored.error.isEmpty()) {
            throw NetworkImageError(stored.error);
        }
        m_memory.insert(url, key, stored.image);
        co_return stored.image;
    } catch (const NetworkImageError &) {
        m_memory.evict(url);
        throw;
    } catch (const std::exception &e) {
        m_memory.evict(url);
        throw NetworkImageError(QString::fromUtf8(e.what()));
    }
}
