#include "common/image/qz_cache_file_image.h"

#include "common/utils/log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <stdexcept>

namespace {
// A hit refreshes the stamp only when it is older than this, so reads stay read-only most of the time.
constexpr qint64 kStampRefreshSecs = 3600;

QMutex g_clockMutex;
std::function<QDateTime()> g_clock;

QString cacheRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

// Deletes `path` with its content; a symbolic link is removed itself and never followed.
bool removeTree(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir()) {
        return QFile::remove(path);
    }
    return QDir(path).removeRecursively();
}
} // namespace

QDateTime QZCacheFileImage::now()
{
    QMutexLocker lock(&g_clockMutex);
    return g_clock ? g_clock() : QDateTime::currentDateTimeUtc();
}

void QZCacheFileImage::setClockForTest(std::function<QDateTime()> clock)
{
    QMutexLocker lock(&g_clockMutex);
    g_clock = std::move(clock);
}

QString QZCacheFileImage::legacyDir()
{
    return cacheRoot() + QStringLiteral("/qzimagecache/");
}

QString QZCacheFileImage::cacheDirSync()
{
    const QString dir = cacheRoot() + QStringLiteral("/newZolImageCache/");
    if (!QFileInfo::exists(dir) && !QDir().mkpath(dir)) {
        throw std::runtime_error("cannot create the image cache folder");
    }
    return dir;
}

QCoro::Task<QString> QZCacheFileImage::getCacheDir()
{
    co_return cacheDirSync();
}

QCoro::Task<QString> QZCacheFileImage::getAndroidCacheDir()
{
    co_return cacheDirSync();
}

QString QZCacheFileImage::getUrlMd5(const QString &url)
{
    return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex());
}

QCoro::Task<QFileInfo> QZCacheFileImage::getFile(QString url)
{
    co_return QFileInfo(cacheDirSync() + getUrlMd5(url));
}

std::optional<QByteArray> QZCacheFileImage::readSync(const QString &url)
{
    QFile file(cacheDirSync() + getUrlMd5(url));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt; // missing (or unreadable: fetched again and rewritten)
    }
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    const QDateTime stamp = now();
    if (file.fileTime(QFileDevice::FileModificationTime).secsTo(stamp) > kStampRefreshSecs) {
        file.setFileTime(stamp, QFileDevice::FileModificationTime);
    }
    return bytes;
}

void QZCacheFileImage::writeSync(const QString &url, const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        return;
    }
    const QString path = cacheDirSync() + getUrlMd5(url);
    if (QFileInfo(path).size() > 0) {
        return; // never overwrite a complete entry
    }
    // Written beside the target and renamed into place: a crash leaves no truncated entry.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw std::runtime_error("cannot write the image cache file");
    }
    QFile stamped(path);
    if (stamped.open(QIODevice::ReadOnly)) {
        stamped.setFileTime(now(), QFileDevice::FileModificationTime);
    }
}

void QZCacheFileImage::adoptSync(const QString &url, const QString &path)
{
    const QString target = cacheDirSync() + getUrlMd5(url);
    // Loads of one download (several sizes, several elements) finish on several threads: one
    // moves the file, the others find the entry there.
    static QMutex adopting;
    QMutexLocker lock(&adopting);
    if (QFileInfo(target).size() > 0 || !QFileInfo::exists(path)) {
        return; // never overwrite a complete entry; the file is the entry already
    }
    QFile::remove(target); // an empty one is a miss
    if (!QFile::rename(path, target)) {
        throw std::runtime_error("cannot move the image into the cache");
    }
    QFile stamped(target);
    if (stamped.open(QIODevice::ReadOnly)) {
        stamped.setFileTime(now(), QFileDevice::FileModificationTime);
    }
}

void QZCacheFileImage::removeFile(const QString &url)
{
    QFile::remove(cacheRoot() + QStringLiteral("/newZolImageCache/") + getUrlMd5(url));
}

QCoro::Task<void> QZCacheFileImage::saveBytesToFile(QString url, QByteArray bytes)
{
    writeSync(url, bytes);
    co_return;
}

QCoro::Task<std::optional<QByteArray>> QZCacheFileImage::getFileBytes(QString url)
{
    co_return readSync(url);
}

QCoro::Task<void> QZCacheFileImage::manageClear()
{
    try {
        const QString legacy = legacyDir().chopped(1);
        if (QFileInfo(legacy).exists() || QFileInfo(legacy).isSymLink()) {
            removeTree(legacy);
        }
        const QString dir = cacheDirSync();
        const QDateTime stamp = now();
        constexpr qint64 kDayMs = 86400000;
        QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            const qint64 ageMs = info.fileTime(QFileDevice::FileModificationTime).msecsTo(stamp);
            // A download's file outlives its load when the program ends before the load lets go
            // of it (a quit while it waits for its decode, a crash); one still being written or
            // waiting in this run is younger than an hour.
            constexpr qint64 kHourMs = 3600000;
            const bool leftDownload = info.fileName().startsWith(QLatin1String(".download-")) && ageMs > kHourMs;
            if (leftDownload || ageMs / kDayMs > kMaxAgeDays) {
                // Entries are files; anything else is removed itself, never descended into.
                if (info.isDir() && !info.isSymLink()) {
                    QDir().rmdir(info.filePath());
                } else {
                    QFile::remove(info.filePath());
                }
            }
        }
    } catch (const std::exception &e) {
        qCCritical(lcApp) << "image cache sweep failed:" << e.what();
    }
    co_return;
}
