#include "common/image/network_image_loader.h"

#include "common/image/image_decoder.h"
#include "common/image/image_fetch_coalescer.h"
#include "common/image/network_image_element.h"
#include "common/utils/log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QUrl>
#include <QtConcurrent>
#include <algorithm>
#include <coroutine>
#include <qcorofuture.h>
#include <vector>

NetworkImageLoader::NetworkImageLoader(QObject *parent)
    : QObject(parent)
    , m_fetcher(new ImageFetchCoalescer(this))
    , m_sharedTurns(this, ImageDecoder::pool()->maxThreadCount())
    , m_largeTurns(this, ImageDecoder::largePool()->maxThreadCount())
{
}

// One decode of an address at one size, shared by the loads that ask for it while it runs; it is
// wanted while one of them wants it.
struct NetworkImageLoader::Decoding {
    QImage image;
    QString error;
    // None of the loads that had joined wanted it when last asked: a decode that failed so was
    // dropped.
    bool dropped = false;
    std::vector<std::coroutine_handle<>> waiters;

    void join(std::function<bool()> wanted)
    {
        QMutexLocker lock(&m_mutex);
        m_wanted.push_back(std::move(wanted));
    }
    // Asked on the decode threads too.
    bool wanted()
    {
        QMutexLocker lock(&m_mutex);
        const bool any = std::any_of(m_wanted.cbegin(), m_wanted.cend(), [](const auto &w) { return !w || w(); });
        dropped = !any;
        return any;
    }
    void finish()
    {
        const auto resume = std::move(waiters);
        for (auto h : resume) {
            h.resume();
        }
    }

private:
    QMutex m_mutex;
    std::vector<std::function<bool()>> m_wanted;
};

namespace {
struct DecodingDone {
    std::shared_ptr<NetworkImageLoader::Decoding> decoding;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { decoding->waiters.push_back(h); }
    void await_resume() const noexcept { }
};
} // namespace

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
    // A list shows one icon on many rows: their loads of one size share one decode.
    const std::shared_ptr<Decoding> running = m_decoding.value(key);
    if (running) {
        running->join(wanted);
        // Named: the compiler keeps a named awaiter across the suspension, not always a temporary.
        DecodingDone done { running };
        co_await done;
        if (running->error.isEmpty()) {
            // A copy: QCoro moves from any lvalue given to co_return, and the others read it too.
            co_return QImage(running->image);
        }
        if (!running->dropped || (wanted && !wanted())) {
            throw NetworkImageError(running->error);
        }
        // Dropped for the loads before this one, which had all gone: asked again.
        QCoro::Task<QImage> again = load(url, requestedSize, wanted);
        QImage image = co_await std::move(again);
        co_return image;
    }
    const auto decoding = std::make_shared<Decoding>();
    decoding->join(wanted);
    m_decoding.insert(key, decoding);
    try {
        QCoro::Task<QImage> once = decodeOnce(url, key, requestedSize, [decoding] { return decoding->wanted(); });
        decoding->image = co_await std::move(once);
    } catch (const NetworkImageError &e) {
        decoding->error = e.message();
    }
    m_decoding.remove(key);
    decoding->finish();
    if (!decoding->error.isEmpty()) {
        throw NetworkImageError(decoding->error);
    }
    co_return QImage(decoding->image);
}

template <typename Result, typename Decode>
QCoro::Task<Result> NetworkImageLoader::decodeOnLanes(
    ImageDecodeQueue::Place place, std::function<void()> dropIfGone, Decode decode)
{
    ImageDecoder::Lane lane = ImageDecoder::Lane::Shared;
    for (;;) {
        const bool large = lane == ImageDecoder::Lane::Large;
        ImageDecodeQueue::Awaiter waiting = (large ? m_largeTurns : m_sharedTurns).turn(place);
        const ImageDecodeQueue::Turn turn = co_await waiting;
        dropIfGone();
        QFuture<Result> decoding
            = QtConcurrent::run(large ? ImageDecoder::largePool() : ImageDecoder::pool(), decode, lane);
        Result result = co_await decoding;
        if (large || !result.largeLane) {
            co_return result;
        }
        // The shared turn ends here, before the large lane is asked for one.
        lane = ImageDecoder::Lane::Large;
    }
}

QCoro::Task<QImage> NetworkImageLoader::decodeOnce(
    QString url, QString key, QSize requestedSize, std::function<bool()> wanted)
{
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
    const ImageDecodeQueue::Place place
        = [stillWanted, url] { return stillWanted && !stillWanted() ? -1 : int(NetworkImageElement::placeOf(url)); };
    try {
        dropIfGone();
        // On the shared decode threads first; a picture that needs more memory than they share
        // goes to the large lane, where it waits as an address or a file, not as a thread.
        QCoro::Task<ImageDecoder::FileLookup> lookingUp = decodeOnLanes<ImageDecoder::FileLookup>(
            place, dropIfGone, [url, requestedSize, limits, stillWanted](ImageDecoder::Lane lane) {
                return ImageDecoder::decodeFromFile(
                    url, requestedSize, limits.maxPixels, limits.maxDecodeBytes, lane, stillWanted);
            });
        ImageDecoder::FileLookup cached = co_await std::move(lookingUp);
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
            ImageDecoder::Stored stored;
            // A download whose file went before its decode (the cache folder emptied or removed
            // under it) is fetched once more.
            for (int download = 0; download == 0 || (stored.gone && download < 2); ++download) {
                dropIfGone();
                QCoro::Task<std::shared_ptr<const PendingPicture>> fetching = m_fetcher->fetch(url);
                std::shared_ptr<const PendingPicture> picture = co_await std::move(fetching);
                dropIfGone();
                QCoro::Task<ImageDecoder::Stored> decoding = decodeOnLanes<ImageDecoder::Stored>(
                    place, dropIfGone, [url, picture, requestedSize, limits, stillWanted](ImageDecoder::Lane lane) {
                        return ImageDecoder::storeAndDecode(
                            url, picture, requestedSize, limits.maxPixels, limits.maxDecodeBytes, lane, stillWanted);
                    });
                stored = co_await std::move(decoding);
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
