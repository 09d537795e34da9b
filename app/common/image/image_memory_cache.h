#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>
#include <list>
#include <optional>

// The in-memory cache of decoded images, and the bound on every decoded picture the loader hands
// out: a picture reaches a view only through this cache, and a picture still held outside it (an
// element shows it, a load is passing it on) is never dropped, so the bytes counted here are all
// the decoded pictures in memory. Pictures no longer held go first, the least recently seen first.
// The byte bound is never passed: a picture that does not fit beside those held is refused. The
// count bounds the entries kept; pictures held are kept even past it. Each decoded size of an
// address is its own entry. Thread-safe.
class ImageMemoryCache
{
public:
    static constexpr int kDefaultMaxCount = 100;
    static constexpr qint64 kDefaultMaxBytes = 52428800;

    static QString key(const QString &url, QSize size);

    std::optional<QImage> lookup(const QString &key);
    // False, and nothing kept, when the image does not fit within the byte bound even with every
    // picture not held dropped. An entry already under `key` stays (it may be shown) and
    // `image` is replaced by it.
    bool insert(const QString &url, const QString &key, QImage &image);
    bool contains(const QString &key) const;
    // Drops the decoded sizes of `url` that nothing holds.
    void evict(const QString &url);
    // Drops every entry that nothing holds.
    void clear();

    void setMaximumSize(int count);
    void setMaximumSizeBytes(qint64 bytes);
    int maximumSize() const;
    qint64 maximumSizeBytes() const;
    int count() const;
    qint64 bytes() const;
    // The largest total the entries have reached since the last call (for tests and benchmarks).
    qint64 takePeakBytes();

private:
    struct Entry {
        QString key;
        QString url;
        QImage image;
        qint64 bytes = 0;
    };

    // Whether something besides the cache holds the entry's pixels.
    static bool held(const Entry &entry) { return !entry.image.isDetached(); }
    void eraseLocked(std::list<Entry>::iterator it);
    // Drops entries nothing holds, least recently seen first, until `count` entries and `bytes`
    // bytes are within the bounds; false when the entries held alone are over them.
    bool trimLocked(int count, qint64 bytes);

    mutable QMutex m_mutex;
    std::list<Entry> m_lru; // most recently seen first
    QHash<QString, std::list<Entry>::iterator> m_index;
    qint64 m_bytes = 0;
    qint64 m_peakBytes = 0;
    int m_maxCount = kDefaultMaxCount;
    qint64 m_maxBytes = kDefaultMaxBytes;
};
