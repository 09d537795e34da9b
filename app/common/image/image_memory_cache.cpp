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
    return m_lru.front().image;
}

void ImageMemoryCache::insert(const QString &url, const QString &key, const QImage &image)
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

bool ImageMemoryCache::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_index.contains(key);
}

void ImageMemoryCache::evict(const QString &url)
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

void ImageMemoryCache::clear()
{
    QMutexLocker lock(&m_mutex);
    m_lru.clear();
    m_index.clear();
    m_bytes = 0;
}

void ImageMemoryCache::trimLocked()
{
    while (!m_lru.empty() && (int(m_lru.size()) > m_maxCount || m_bytes > m_maxBytes)) {
        m_bytes -= m_lru.back().bytes;
        m_index.remove(m_lru.back().key);
        m_lru.pop_back();
    }
}

void ImageMemoryCache::setMaximumSize(int count)
{
    QMutexLocker lock(&m_mutex);
    m_maxCount = std::max(0, count);
    trimLocked();
}

void ImageMemoryCache::setMaximumSizeBytes(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    m_maxBytes = std::max<qint64>(0, bytes);
    trimLocked();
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
