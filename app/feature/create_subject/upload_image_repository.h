#pragma once

#include "common/base/new_base_repository.h"
#include "model/user/agreement_beans.h"

#include <QByteArray>
#include <QString>

// Turns a picked picture into the address of an uploaded image: recompresses it into a per-user
// working folder and posts it to the common upload endpoint as the multipart part "file". The
// working copy is removed once the upload has answered (or failed).
class UploadImageRepository : public NewBaseRepository<UploadImageBean>
{
public:
    using NewBaseRepository::NewBaseRepository;

    // The picture to upload, set before each run.
    QString file;

    // `params`: optional extra query values (the form passes none).
    QCoro::Task<BaseResponse<UploadImageBean>> getNetData(nlohmann::ordered_json params) override;

    // The working folder: the user's cache folder + "/tmp/images" (never the shared /tmp).
    static QCoro::Task<QString> getDirPath();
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
