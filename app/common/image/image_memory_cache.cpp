/*
 * Keeps decoded pictures in one list ordered by last use, with a hash from key to list position;
 * splicing moves an entry without breaking the iterators the hash stores. List, hash and byte
 * total change together under one mutex, and the methods ending in Locked need it already taken.
 * Trimming runs only on an insert or when a bound is set, so letting go of a picture frees nothing
 * by itself.
 */
#include "common/image/image_memory_cache.h"

#include <algorithm>

QString ImageMemoryCache::key(const QString &url, QSize size)
{
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) + QLatin1Char(' ') + url;
}

std::optional<QImage> ImageMemoryCache::lookup(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_index.find(key);
    if (it == m_index.end()) {
        return std::nullopt;
    }
    m_lru.splice(m_lru.begin(), m_lru, it.value());
    // The copy shares the entry's pixels and is made before the lock goes, so the entry already
    // counts as held when another thread can trim.
    return m_lru.front().image;
}

bool ImageMemoryCache::insert(const QString &url, const QString &key, QImage &image)
{
    QMutexLocker lock(&m_mutex);
    if (const auto it = m_index.find(key); it != m_index.end()) {
        // Two loads of one size met: the picture kept may be on screen already, and replacing it
        // would leave those pixels outside the count.
        m_lru.splice(m_lru.begin(), m_lru, it.value());
        image = m_lru.front().image;
        return true;
    }
    const qint64 size = image.sizeInBytes();
    if (size > m_maxBytes) {
        return false;
    }
    // With a bound of 100 bytes, 70 held and 20 free, a picture of 40 trims towards 60: the free
    // 20 go, 70 + 40 is still over, and the picture is refused with those 20 already dropped.
    trimLocked(m_maxCount - 1, m_maxBytes - size);
    if (m_bytes + size > m_maxBytes) {
        return false;
    }
    m_lru.push_front(Entry { key, url, image, size });
    m_index.insert(key, m_lru.begin());
    m_bytes += size;
    m_peakBytes = std::max(m_peakBytes, m_bytes);
    return true;
}

bool ImageMemoryCache::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_index.contains(key);
}

void ImageMemoryCache::evict(const QString &url)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_lru.begin(); it != m_lru.end();) {
        const auto next = std::next(it);
        if (it->url == url && !held(*it)) {
            eraseLocked(it);
        }
        it = next;
    }
}

void ImageMemoryCache::clear()
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_lru.begin(); it != m_lru.end();) {
        const auto next = std::next(it);
        if (!held(*it)) {
            eraseLocked(it);
        }
        it = next;
    }
}

void ImageMemoryCache::eraseLocked(std::list<Entry>::iterator it)
{
    m_bytes -= it->bytes;
    m_index.remove(it->key);
    m_lru.erase(it);
}

bool ImageMemoryCache::trimLocked(int count, qint64 bytes)
{
    const auto over = [&] { return int(m_lru.size()) > count || m_bytes > bytes; };
    if (!over()) {
        return true;
    }
    // The pictures held now are being seen now: they move before the others, in their order, so
    // that once let go they are the last to go.
    auto firstFree = m_lru.begin();
    // With A free, B held, C free and D held, B and then D move before A, giving B D A C. The next
    // entry is saved first because a splice changes what follows.
    for (auto it = m_lru.begin(); it != m_lru.end();) {
        const auto next = std::next(it);
        if (held(*it)) {
            if (it == firstFree) {
                ++firstFree;
            } else {
                m_lru.splice(firstFree, m_lru, it);
            }
        }
        it = next;
    }
    for (auto it = m_lru.end(); over() && it != m_lru.begin();) {
        --it;
        if (held(*it)) {
            continue;
        }
        // Stepping on before the erase keeps the iterator valid; the next --it lands on the entry
        // before the victim.
        const auto victim = it++;
        eraseLocked(victim);
    }
    // Only bytes decide the answer: held entries past the count still give true.
    return m_bytes <= bytes;
}

void ImageMemoryCache::setMaximumSize(int count)
{
    QMutexLocker lock(&m_mutex);
    m_maxCount = std::max(0, count);
    trimLocked(m_maxCount, m_maxBytes);
}

void ImageMemoryCache::setMaximumSizeBytes(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    m_maxBytes = std::max<qint64>(0, bytes);
    trimLocked(m_maxCount, m_maxBytes);
}

int ImageMemoryCache::maximumSize() const
{
    QMutexLocker lock(&m_mutex);
    return m_maxCount;
}

qint64 ImageMemoryCache::maximumSizeBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_maxBytes;
}

int ImageMemoryCache::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_lru.size());
}

qint64 ImageMemoryCache::bytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_bytes;
}

qint64 ImageMemoryCache::takePeakBytes()
{
    QMutexLocker lock(&m_mutex);
    const qint64 peak = m_peakBytes;
    // The next peak starts from what is still kept, not from zero.
    m_peakBytes = m_bytes;
    return peak;
}
