#include "common/image/qz_cache_file_image.h"

#include "common/utils/app_quit.h"
#include "common/utils/log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QRandomGenerator>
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

// A download's file is named ".download-<owner>-XXXXXX" after the client that writes it, which
// holds the lock file ".downloads-<owner>.lock" beside it while it runs. (A name without an owner
// comes from an earlier version.)
const QLatin1String kDownloadPrefix(".download-");
const QLatin1String kOwnerLockPrefix(".downloads-");
const QLatin1String kOwnerLockSuffix(".lock");

QString ownerLockPath(const QString &dir, const QString &owner)
{
    return dir + kOwnerLockPrefix + owner + kOwnerLockSuffix;
}

// The owner a download's file or an owner's lock file names, or none.
QString ownerOf(const QString &name)
{
    if (name.startsWith(kOwnerLockPrefix) && name.endsWith(kOwnerLockSuffix)) {
        return name.mid(kOwnerLockPrefix.size(), name.size() - kOwnerLockPrefix.size() - kOwnerLockSuffix.size());
    }
    if (name.startsWith(kDownloadPrefix)) {
        const qsizetype dash = name.indexOf(QLatin1Char('-'), kDownloadPrefix.size());
        return dash > 0 ? name.mid(kDownloadPrefix.size(), dash - kDownloadPrefix.size()) : QString();
    }
    return {};
}

// This client's lock in the cache folder, held for the whole run (let go at the program's end,
// which removes it; after a crash its process is gone, which makes it stale).
struct DownloadOwner {
    QMutex mutex;
    QString owner;
    std::unique_ptr<QLockFile> lock;
};

// Lets the lock go. A lock lets go by removing its file: where the folder was emptied under it,
// a file is put back for it to remove.
void letGo(DownloadOwner &held)
{
    if (held.lock && !QFileInfo::exists(held.lock->fileName())) {
        QFile(held.lock->fileName()).open(QIODevice::WriteOnly);
    }
    held.lock.reset();
}

DownloadOwner &downloadOwner()
{
    // Never destroyed: the lock goes at the program's end, on every way out, not with the
    // statics.
    static DownloadOwner *owner = [] {
        auto *held = new DownloadOwner;
        AppQuit::whenQuitting(
            [held] {
                QMutexLocker lock(&held->mutex);
                letGo(*held);
            },
            AppQuit::Step::closeStores);
        return held;
    }();
    return *owner;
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

QString QZCacheFileImage::downloadFileTemplate()
{
    const QString dir = cacheDirSync();
    DownloadOwner &held = downloadOwner();
    QMutexLocker lock(&held.mutex);
    if (AppQuit::quitting()) {
        // The lock has gone for good: no download starts any more.
        return {};
    }
    // Taken at the first download, and again when the folder was emptied or removed under it.
    if (!held.lock || !QFileInfo::exists(held.lock->fileName()) || !held.lock->fileName().startsWith(dir)) {
        letGo(held);
        for (int attempt = 0; attempt < 3 && !held.lock; ++attempt) {
            const QString owner = QString::number(QRandomGenerator::global()->generate64(), 36);
            auto ownerLock = std::make_unique<QLockFile>(ownerLockPath(dir, owner));
            // Held for as long as the client runs: never taken for stale by its age.
            ownerLock->setStaleLockTime(0);
            if (ownerLock->tryLock(0)) {
                held.owner = owner;
                held.lock = std::move(ownerLock);
            }
        }
        if (!held.lock) {
            return {};
        }
    }
    return dir + kDownloadPrefix + held.owner + QStringLiteral("-XXXXXX");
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

std::unique_ptr<QFile> QZCacheFileImage::openSync(const QString &url)
{
    auto file = std::make_unique<QFile>(cacheDirSync() + getUrlMd5(url));
    if (!file->open(QIODevice::ReadOnly) || file->size() == 0) {
        return nullptr; // missing (or unreadable: fetched again and rewritten)
    }
    const QDateTime stamp = now();
    if (file->fileTime(QFileDevice::FileModificationTime).secsTo(stamp) > kStampRefreshSecs) {
        file->setFileTime(stamp, QFileDevice::FileModificationTime);
    }
    return file;
}

std::optional<QByteArray> QZCacheFileImage::readSync(const QString &url)
{
    const std::unique_ptr<QFile> file = openSync(url);
    if (!file) {
        return std::nullopt;
    }
    QByteArray bytes = file->readAll();
    if (bytes.isEmpty()) {
        return std::nullopt;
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
    // Unbuffered, so that a write the disk refuses fails here: a buffered one fails only in
    // the commit's flush, which Qt's save file does not check, and an empty file became the entry.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size()
        || !file.commit()) {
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
        QString ownOwner;
        {
            QMutexLocker lock(&downloadOwner().mutex);
            ownOwner = downloadOwner().owner;
        }
        // The owners seen, each with its lock taken here when no running client holds it.
        QHash<QString, std::shared_ptr<QLockFile>> owners;
        const auto abandoned = [&](const QString &owner) {
            if (owner == ownOwner) {
                return false;
            }
            auto seen = owners.constFind(owner);
            if (seen == owners.cend()) {
                auto probe = std::make_shared<QLockFile>(ownerLockPath(dir, owner));
                probe->setStaleLockTime(0);
                seen = owners.insert(owner, probe->tryLock(0) ? probe : nullptr);
            }
            return *seen != nullptr;
        };
        QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            const qint64 ageMs = info.fileTime(QFileDevice::FileModificationTime).msecsTo(stamp);
            // A download's file outlives its load when the client ends before the load lets go
            // of it (a quit while it waits for its decode, a crash): it goes once no running
            // client holds its owner's lock. One an earlier version left, named without an
            // owner, goes an hour after it was written.
            const QString name = info.fileName();
            const QString owner = ownerOf(name);
            bool remove = ageMs / kDayMs > kMaxAgeDays;
            if (!owner.isEmpty()) {
                remove = abandoned(owner);
            } else if (name.startsWith(kDownloadPrefix)) {
                constexpr qint64 kHourMs = 3600000;
                remove = remove || ageMs > kHourMs;
            }
            if (remove && !name.startsWith(kOwnerLockPrefix)) {
                // Entries are files; anything else is removed itself, never descended into.
                if (info.isDir() && !info.isSymLink()) {
                    QDir().rmdir(info.filePath());
                } else {
                    QFile::remove(info.filePath());
                }
            }
        }
        // The locks taken here go (their files with them).
        owners.clear();
    } catch (const std::exception &e) {
        qCCritical(lcApp) << "image cache sweep failed:" << e.what();
    }
    co_return;
}
