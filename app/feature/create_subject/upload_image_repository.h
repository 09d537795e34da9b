#pragma once

#include "common/base/new_base_repository.h"
#include "model/user/agreement_beans.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

// Turns a picked picture into the address of an uploaded image: recompresses it into a per-user
// working folder and posts it to the common upload endpoint as the multipart part "file". The
// working copy, and a camera capture that was the picked file, are removed once the upload has
// answered (or failed); what an earlier run left behind is swept at start-up.
class UploadImageRepository : public NewBaseRepository<UploadImageBean>
{
public:
    using NewBaseRepository::NewBaseRepository;

    // At most this much is sent; a bigger file fails before anything is sent.
    static constexpr qint64 kMaxUploadBytes = 20 * 1024 * 1024;
    // A picture bigger than this is not read to be recompressed.
    static constexpr qint64 kMaxPictureBytes = 64 * 1024 * 1024;
    // What the user reads when a picture is refused for its size.
    static QString tooLargeText();

    // The picture to upload and who hears of its refusal, set before each run (a run takes both
    // when it starts, so the next run may set them at once).
    QString file;
    std::function<void(const QString &message)> refused;

    // `params`: optional extra query values (the form passes none).
    QCoro::Task<BaseResponse<UploadImageBean>> getNetData(nlohmann::ordered_json params) override;

    // The working folder: the user's cache folder + "/tmp/images" (never the shared /tmp).
    static QCoro::Task<QString> getDirPath();
    // Where camera captures wait for their upload: the user's cache folder + "/tmp/camera".
    static QString cameraDirPath();
    // Whether `path` is a capture of the camera folder (which an upload removes), never a file
    // of the user's own.
    static bool isCameraCapture(const QString &path);
    // Removes the working copies and captures last written before `before` (left by a run that
    // ended mid-upload). Safe to run on a worker thread.
    static void sweepLeftovers(const QDateTime &before);
    // The same on a worker thread, for what was written before this call; run at start-up.
    static void startSweep();
    // Makes sure the folder exists; errors are ignored.
    static QCoro::Task<void> folderExists(QString path);
    // POST "/tarvo/api/v1/common/file_upload/" with the query and a form of one file part "file".
    static QCoro::Task<BaseResponse<UploadImageBean>> uploadImage(
        QString fileName, QByteArray content, nlohmann::ordered_json query);

    // The multipart body and its content type (the boundary is fresh for each call).
    struct Multipart {
        QByteArray contentType;
        QByteArray body;
    };
    static Multipart multipartBody(const QString &fileName, const QByteArray &content);
};
