#pragma once

#include "common/image/image_decode_queue.h"
#include "common/image/image_limits.h"
#include "common/image/image_memory_cache.h"
#include "common/image/network_image_error.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <qcorotask.h>

class ImageFetchCoalescer;

// Loads remote images for the views: the in-memory cache of decoded images first, then the
// image file cache, then the network (one shared download per address). Only http(s) addresses
// are fetched. Decoding runs on worker threads; the loader lives on the UI thread.
class NetworkImageLoader : public QObject
{
    Q_OBJECT
public:
    static NetworkImageLoader *instance();

    // The decoded image of `url`, scaled down to cover `requestedSize` (an invalid or empty
    // size keeps the image's own size). Throws NetworkImageError, also when the picture does not
    // fit within the memory bound beside the pictures shown, and when `wanted` (asked before the
    // download and before the decode) says the picture is no longer wanted: its decode is
    // dropped, and the file of a download it started is not kept (other loads of it still use it).
    // Its decode waits for a thread behind those of pictures better placed on screen (see
    // NetworkImageElement), and behind those that asked before it in the same place.
    QCoro::Task<QImage> load(QString url, QSize requestedSize, std::function<bool()> wanted = {});

    // Limits of the decoded pictures in memory (100 kept, 50 MiB with those shown, unless set).
    void setMaximumSize(int count) { m_memory.setMaximumSize(count); }
    void setMaximumSizeBytes(qint64 bytes) { m_memory.setMaximumSizeBytes(bytes); }
    int maximumSize() const { return m_memory.maximumSize(); }
    qint64 maximumSizeBytes() const { return m_memory.maximumSizeBytes(); }
    // The decoded pictures in memory: every one shown, and those kept for a next showing.
    int cachedCount() const { return m_memory.count(); }
    qint64 cachedBytes() const { return m_memory.bytes(); }
    // The most `cachedBytes` has been since the last call.
    qint64 takePeakCachedBytes() { return m_memory.takePeakBytes(); }
    bool isCached(const QString &url, QSize requestedSize) const;
    // Drops every decoded size of `url` that is not shown, so the next request loads it again.
    void evict(const QString &url) { m_memory.evict(url); }
    // Drops every decoded picture that is not shown, and forgets the pictures refused for their size.
    void clearMemoryCache()
    {
        m_memory.clear();
        m_refused.clear();
    }
    // A picture refused at every size (too many pixels, or more memory than a decode may take
    // whatever the size shown): known from an earlier load, so its elements ask for it no more.
    bool isRefused(const QString &url) const { return m_refused.contains(url); }

    // The looks into the file cache and decodes that hold a decode thread or wait for one.
    int decodesUnderWay() const
    {
        return m_sharedTurns.running() + m_sharedTurns.waiting() + m_largeTurns.running() + m_largeTurns.waiting();
    }

    static bool isFetchable(const QString &url);

    // What one picture may cost (download size and time, decoded pixels); tests make them small.
    void setLimits(const ImageLimits &limits);
    ImageLimits limits() const { return m_limits; }

    static constexpr int kDefaultMaxCount = ImageMemoryCache::kDefaultMaxCount;
    static constexpr qint64 kDefaultMaxBytes = ImageMemoryCache::kDefaultMaxBytes;

    struct Decoding; // one decode under way, shared by the loads of its address and size

private:
    explicit NetworkImageLoader(QObject *parent = nullptr);

    // One load's way from the file cache or the network to the decoded picture.
    QCoro::Task<QImage> decodeOnce(QString url, QString key, QSize requestedSize, std::function<bool()> wanted);

    // `decode(lane)` on a shared decode thread once its turn comes, then, where it comes back marked
    // `largeLane`, on the large lane once its turn comes there; each turn is held until its decode
    // ends, and `dropIfGone` is asked as each turn starts.
    template <typename Result, typename Decode>
    QCoro::Task<Result> decodeOnLanes(ImageDecodeQueue::Place place, std::function<void()> dropIfGone, Decode decode);

    // A verdict on a picture's size is kept for the run (it follows from the bytes and the limits),
    // under the address when it holds at every size, else under the memory cache's key: the
    // picture is not decoded (nor downloaded) again each time an element showing it is made.
    void refuse(const QString &key, const QString &error);

    ImageMemoryCache m_memory;
    ImageFetchCoalescer *m_fetcher;
    // The decodes waiting for a thread of each lane, best placed first.
    ImageDecodeQueue m_sharedTurns;
    ImageDecodeQueue m_largeTurns;
    ImageLimits m_limits;
    QHash<QString, QString> m_refused;
    // The decodes under way, by the memory cache's key.
    QHash<QString, std::shared_ptr<Decoding>> m_decoding;
};
