#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>
#include <list>
#include <optional>

// The in-memory cache of decoded images: least recently used first out, bounded by a number of
// images and a number of bytes. Each decoded size of an address is its own entry. Thread-safe.
class ImageMemoryCache
{
public:
    static constexpr int kDefaultMaxCount = 100;
    static constexpr qint64 kDefaultMaxBytes = 52428800;

    static QString key(const QString &url, QSize size);

    std::optional<QImage> lookup(const QString &key);
    void insert(const QString &url, const QString &key, const QImage &image);
    bool contains(const QString &key) const;
    // Drops every decoded size of `url`.
    void evict(const QString &url);
    void clear();

    void setMaximumSize(int count);
    void setMaximumSizeBytes(qint64 bytes);
    int maximumSize() const;
    qint64 maximumSizeBytes() const;
    int count() const;
    qint64 bytes() const;

private:
    struct Entry {
        QString key;
        QString url;
        QImage image;
        qint64 bytes = 0;
    };

    void trimLocked();

    mutable QMutex m_mutex;
    std::list<Entry> m_lru; // most recent first
    QHash<QString, std::list<Entry>::iterator> m_index;
    qint64 m_bytes = 0;
    int m_maxCount = kDefaultMaxCount;
    qint64 m_maxBytes = kDefaultMaxBytes;
};
