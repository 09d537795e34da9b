#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

// The on-disk cache of downloaded image bytes: one file per address, named by the MD5 of the
// address, in a per-user cache folder. There is no index; a file's existence is the lookup.
//
// A file is written under a temporary name and renamed into place, so a reader never sees a
// partly written image; an empty file is treated as missing. The sweep ages entries by their
// modification time, which a cache hit refreshes (access times are often not kept on Linux).
class QZCacheFileImage
{
public:
    // Entries unused for more than this many whole days are removed by the sweep.
    static constexpr int kMaxAgeDays = 3;

    // The cache folder (ends in "/"), created without parents when missing. Throws
    // std::runtime_error when it cannot be created.
    static QCoro::Task<QString> getCacheDir();
    // Phone builds would prefer external storage; this host has none, so the same folder.
    static QCoro::Task<QString> getAndroidCacheDir();
    static QString getUrlMd5(const QString &url);
    static QCoro::Task<QFileInfo> getFile(QString url);

    // Stores `bytes` unless they are empty or a non-empty file exists already.
    static QCoro::Task<void> saveBytesToFile(QString url, QByteArray bytes);
    // The stored bytes, or none when there is no (non-empty) file.
    static QCoro::Task<std::optional<QByteArray>> getFileBytes(QString url);
    // Removes the stored file of `url`, if any (a load found it unusable).
    static void removeFile(const QString &url);

    // Removes the legacy folder and every entry unused for more than three whole days. Never throws.
    static QCoro::Task<void> manageClear();

    // Synchronous forms for the image loader's worker threads and benchmarks.
    static QString cacheDirSync();
    static std::optional<QByteArray> readSync(const QString &url);
    // The entry open for reading, not yet read; none when there is no (non-empty) file.
    static std::unique_ptr<QFile> openSync(const QString &url);
    static void writeSync(const QString &url, const QByteArray &bytes);
    // Makes the complete file at `path`, in the cache folder, the entry of `url` (renamed into
    // place), unless a non-empty entry exists already; the file is then left where it is. Throws
    // std::runtime_error when it cannot be moved.
    static void adoptSync(const QString &url, const QString &path);

    // The name pattern (for QTemporaryFile) of a download's file in the cache folder, marked as
    // this client's: while it runs it holds a lock file there, and a start of the client sweeps
    // the download files of every client that holds none (one that quit or crashed with pictures
    // waiting), never another running client's. Empty when no lock can be held there (a full or
    // read-only folder): downloads then wait in memory. Throws std::runtime_error as
    // cacheDirSync() does.
    static QString downloadFileTemplate();

    static QString legacyDir();

    // Tests: replace the wall clock used for last-use stamps and the sweep.
    static void setClockForTest(std::function<QDateTime()> clock);
    static QDateTime now();
};
