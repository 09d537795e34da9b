#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

class QNetworkReply;

// Downloads files over the process's one network manager into a per-user download folder:
// file downloads with progress, start and completion callbacks and cancellation by address
// (one running download per address), and one-shot downloads returned as text.
class DownloadManager : public QObject
{
    Q_OBJECT
public:
    using ProgressCallback = std::function<void(qint64 received, qint64 total, QString fileName)>;
    using StartCallback = std::function<void(QString fileName)>;
    using DoneCallback = std::function<void(QString path)>;
    // (success, the file's text, the file's path or none when there is no download folder)
    using TextCallback = std::function<void(bool success, QString text, std::optional<QString> path)>;

    static DownloadManager *_getInstance();
    static DownloadManager *instance() { return _getInstance(); }

    // The download folder (not created here); empty when the platform offers none.
    QCoro::Task<QString> getPlatformDownloadDirPath();

    // The last path segment of the address, without query or fragment, made safe as a file
    // name; never empty, "." or "..".
    static QString _getFileName(const QString &url);
    static QString sanitizeFileName(const QString &name);

    // Completes when the transfer has ended in any way. Failures and cancellations are logged,
    // never reported to the callbacks. A second call for a running address is ignored.
    QCoro::Task<void> downLoadFile(
        QString url, ProgressCallback onProgress, StartCallback onStart, DoneCallback onDone);
    void cancelDownload(const QString &url);
    bool isDownloading(const QString &url) const { return _cancelTokenMap.contains(url); }

    // Fetches `url` (redirects not followed) and replaces the folder's `fileName` with the
    // complete reply only; a failed fetch leaves an earlier file untouched.
    QCoro::Task<void> download2SysDownloadDir(QString url, QString fileName, TextCallback callback);

    // Deletes the download folder, unless a file download runs.
    QCoro::Task<void> deleteAllDownloads();

private:
    explicit DownloadManager(QObject *parent = nullptr);

    QString _downloadDirPath;
    QHash<QString, QPointer<QNetworkReply>> _cancelTokenMap;
};
