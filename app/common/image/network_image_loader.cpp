#include "common/image/network_image_loader.h"

#include "common/image/image_decoder.h"
#include "common/image/image_fetch_coalescer.h"
#include "common/image/network_image_element.h"
#include "common/utils/log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <QtConcurrent>
#include <qcorofuture.h>

NetworkImageLoader::NetworkImageLoader(QObject *parent)
    : QObject(parent)
    , m_fetcher(new ImageFetchCoalescer(this))
    , m_sharedTurns(this, ImageDecoder::pool()->maxThreadCount())
    , m_largeTurns(this, ImageDecoder::largePool()->maxThreadCount())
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

QCoro::Task<QImage> NetworkImageLoader::load(QString url, QSize requestedSize, std::function<bool()> wanted)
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
    QElapsedTimer asked;
    asked.start();
    const ImageDecoder::Wanted stillWanted = wanted;
    bool dropped = false;
    const auto dropIfGone = [&stillWanted, &dropped] {
        if (stillWanted && !stillWanted()) {
            dropped = true;
            throw NetworkImageError(QStringLiteral("Picture not decoded: no longer shown"));
        }
    };
    // Where its elements show the picture now, asked at each turn of the decode queues: pictures
    // on screen go before those of pages hidden or out of view.
    const ImageDecodeQueue::Place place = [stillWanted, url] {
        return stillWanted && !stillWanted() ? -1 : int(NetworkImageElement::placeOf(url));
    };
    try {
        dropIfGone();
        // On the shared decode threads first; a picture that needs more memory than they share
        // goes to the large lane, where it waits as an address or a file, not as a thread.
        ImageDecoder::FileLookup cached;
        {
            const ImageDecodeQueue::Turn turn = co_await m_sharedTurns.turn(place);
            dropIfGone();
            QFuture<ImageDecoder::FileLookup> fromFile = QtConcurrent::run(ImageDecoder::pool(),
                ImageDecoder::decodeFromFile, url, requestedSize, limits.maxPixels, limits.maxDecodeBytes,
                ImageDecoder::Lane::Shared, stillWanted);
            cached = co_await fromFile;
        }
        if (cached.largeLane) {
            const ImageDecodeQueue::Turn turn = co_await m_largeTurns.turn(place);
            dropIfGone();
            QFuture<ImageDecoder::FileLookup> large = QtConcurrent::run(ImageDecoder::largePool(),
                ImageDecoder::decodeFromFile, url, requestedSize, limits.maxPixels, limits.maxDecodeBytes,
                ImageDecoder::Lane::Large, stillWanted);
            cached = co_await large;
        }
        QImage image;
        if (cached.dropped) {
            dropped = true;
            throw NetworkImageError(cached.error);
        }
        if (cached.found) {
            if (cached.image.isNull()) {
                if (cached.tooLarge) {
                    refuse(cached.atAnySize ? url : key, cached.error);
                }
                throw NetworkImageError(cached.error);
            }
            image = std::move(cached.image);
        } else {
            dropIfGone();
            QCoro::Task<std::shared_ptr<const PendingPicture>> fetching = m_fetcher->fetch(url);
            std::shared_ptr<const PendingPicture> picture = co_await std::move(fetching);
            dropIfGone();
            ImageDecoder::Stored stored;
            {
                const ImageDecodeQueue::Turn turn = co_await m_sharedTurns.turn(place);
                dropIfGone();
                QFuture<ImageDecoder::Stored> decoding
                    = QtConcurrent::run(ImageDecoder::pool(), ImageDecoder::storeAndDecode, url, picture, requestedSize,
                        limits.maxPixels, limits.maxDecodeBytes, ImageDecoder::Lane::Shared, stillWanted);
                stored = co_await decoding;
            }
            if (stored.largeLane) {
                const ImageDecodeQueue::Turn turn = co_await m_largeTurns.turn(place);
                dropIfGone();
                QFuture<ImageDecoder::Stored> large
                    = QtConcurrent::run(ImageDecoder::largePool(), ImageDecoder::storeAndDecode, url, picture,
                        requestedSize, limits.maxPixels, limits.maxDecodeBytes, ImageDecoder::Lane::Large, stillWanted);
                stored = co_await large;
            }
            dropped = stored.dropped;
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
        qCDebug(lcApp).nospace() << "picture shown after " << asked.elapsed() << " ms at " << image.width() << "x"
                                 << image.height() << ", " << NetworkImageElement::placeName(url) << ": " << url;
        co_return image;
    } catch (const NetworkImageError &) {
        // A load dropped for its element says nothing of the picture's other sizes.
        if (!dropped) {
            m_memory.evict(url);
        }
        throw;
    } catch (const std::exception &e) {
        m_memory.evict(url);
        throw NetworkImageError(QString::fromUtf8(e.what()));
    }
}
