#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QString>
#include <list>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <stdexcept>

// Why a remote image did not load.
class NetworkImageError : public std::runtime_error
{
public:
    explicit NetworkImageError(const QString &message, int statusCode = 0)
        : std::runtime_error(message.toStdString())
        , m_statusCode(statusCode)
    {
    }
    int statusCode() const { return m_statusCode; }
    QString message() const { return QString::fromStdString(what()); }

private:
    int m_statusCode;
};

// Loads remote images for the views: the in-memory cache of decoded images first, then the
// image file cache, then the network. Loads of one address share a single download. Image
// requests go through the process's one network manager but carry none of the session's
// headers, and only http(s) addresses are fetched. Lives on the UI thread.
class NetworkImageLoader : public QObject
{
    Q_OBJECT
public:
    static NetworkImageLoader *instance();

    // The decoded image of `url`, scaled down to cover `requestedSize` (an invalid or empty
    // size keeps the image's own size). Throws NetworkImageError.
    QCoro::Task<QImage> load(QString url, QSize requestedSize);

    // Limits of the in-memory cache of decoded images (100 images, 50 MiB unless set).
    void setMaximumSize(int count);
    void setMaximumSizeBytes(qint64 bytes);
    int maximumSize() const;
    qint64 maximumSizeBytes() const;
    int cachedCount() const;
    qint64 cachedBytes() const;
    bool isCached(const QString &url, QSize requestedSize) const;
    // Drops every decoded size of `url`, so the next request loads it again.
    void evict(const QString &url);
    void clearMemoryCache();

    static bool isFetchable(const QString &url);
    // Decodes `bytes`, letting the decoder scale down to cover `requestedSize`.
    static QImage decode(const QByteArray &bytes, QSize requestedSize);

    static constexpr int kDefaultMaxCount = 100;
    static constexpr qint64 kDefaultMaxBytes = 52428800;

    struct Fetch;  // one running download, shared by its waiters

private:
    struct Entry {
        QString key;
        QString url;
        QImage image;
        qint64 bytes = 0;
    };

    explicit NetworkImageLoader(QObject *parent = nullptr);
    static QString memoryKey(const QString &url, QSize size);
    std::optional<QImage> lookup(const QString &key);
    void insert(const QString &url, const QString &key, const QImage &image);
    void trimLocked();
    std::shared_ptr<Fetch> startFetch(const QString &url);
    QCoro::Task<QByteArray> fetchBytes(QString url);

    mutable QMutex m_mutex;
    std::list<Entry> m_lru; // most recent first
    QHash<QString, std::list<Entry>::iterator> m_index;
    qint64 m_bytes = 0;
    int m_maxCount = kDefaultMaxCount;
    qint64 m_maxBytes = kDefaultMaxBytes;
    QHash<QString, std::shared_ptr<Fetch>> m_fetches; // downloads running, by address
};
