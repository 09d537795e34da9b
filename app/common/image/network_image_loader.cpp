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
    m_refused.clear();
    m_fetcher->setLimits(limits);
}

bool NetworkImageLoader::isFetchable(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void NetworkImageLoader::refuse(const QString &key, const QString &error)
{
    // Bounded: a long run through many refused pictures starts the count again.
    constexpr qsizetype kMaxVerdicts = 1000;
    if (m_refused.size() >= kMaxVerdicts) {
        m_refused.clear();
    }
    m_refused.insert(key, error);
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
    for (const QString &refused : { url, key }) {
        if (const auto verdict = m_refused.constFind(refused); verdict != m_refused.cend()) {
            throw NetworkImageError(*verdict);
        }
    }
    const ImageLimits limits = m_limits;
    try {
        QFuture<ImageDecoder::FileLookup> fromFile = QtConcurrent::run(ImageDecoder::pool(),
            ImageDecoder::decodeFromFile, url, requestedSize, limits.maxPixels, limits.maxDecodeBytes);
        ImageDecoder::FileLookup cached = co_await fromFile;
        QImage image;
        if (cached.found) {
            if (cached.image.isNull()) {
                if (cached.tooLarge) {
                    refuse(cached.atAnySize ? url : key, cached.error);
                }
                throw NetworkImageError(cached.error);
            }
            image = std::move(cached.image);
        } else {
            QCoro::Task<QByteArray> fetching = m_fetcher->fetchBytes(url);
            QByteArray bytes = co_await std::move(fetching);
            QFuture<ImageDecoder::Stored> decoding = QtConcurrent::run(ImageDecoder::pool(),
                ImageDecoder::storeAndDecode, url, bytes, requestedSize, limits.maxPixels, limits.maxDecodeBytes);
            ImageDecoder::Stored stored = co_await decoding;
            if (!stored.error.isEmpty()) {
                if (stored.tooLarge) {
                    refuse(stored.atAnySize ? url : key, stored.error);
                }
                throw NetworkImageError(stored.error);
            }
            image = std::move(stored.image);
        }
        // Every picture handed to a view is counted: one that does not fit beside those shown is
        // not shown.
        if (!m_memory.insert(url, key, image)) {
            throw NetworkImageError(QStringLiteral("Picture too large to keep in memory: %1 x %2, %3 bytes")
                                        .arg(image.width())
                                        .arg(image.height())
                                        .arg(image.sizeInBytes()));
        }
        co_return image;
    } catch (const NetworkImageError &) {
        m_memory.evict(url);
        throw;
    } catch (const std::exception &e) {
        m_memory.evict(url);
        throw NetworkImageError(QString::fromUtf8(e.what()));
    }
}
