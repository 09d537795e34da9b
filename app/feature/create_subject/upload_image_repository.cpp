#include "feature/create_subject/upload_image_repository.h"

#include "common/net/base_request_params.h"
#include "common/net/base_response_impl.h"
#include "common/net/json_reply.h"
#include "common/net/net_api.h"
#include "common/net/net_manager.h"
#include "common/utils/log.h"
#include "feature/create_subject/upload_image_compress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtConcurrent>
#include <qcorofuture.h>

using nlohmann::ordered_json;

namespace {

struct Prepared {
    QString name;
    QByteArray content;
    QString copyPath; // the working copy, empty when none was written
    bool readable = true;
};

// Runs on a worker thread: decoding and encoding a large photo takes long enough to freeze the window.
Prepared prepare(const QString &path, const QString &dir)
{
    Prepared prepared;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    prepared.name = absolute.mid(absolute.lastIndexOf(QLatin1Char('/')) + 1);
    const auto format = UploadImageCompress::formatForPath(absolute);
    if (format != UploadImageCompress::Format::none) {
        if (auto bytes = UploadImageCompress::compress(absolute, format)) {
            prepared.content = std::move(*bytes);
            // The copy keeps the picture's own name; what is sent is the encoded bytes held here,
            // so two pictures of one name uploading at once never mix.
            const QString copy = dir + QLatin1Char('/') + prepared.name;
            QFile out(copy);
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)
                && out.write(prepared.content) == prepared.content.size()) {
                prepared.copyPath = copy;
            }
            return prepared;
        }
    }
    QFile in(absolute);
    if (!in.open(QIODevice::ReadOnly)) {
        prepared.readable = false;
        return prepared;
    }
    prepared.content = in.readAll();
    return prepared;
}

QByteArray quotedFileName(const QString &name)
{
    QByteArray out = name.toUtf8();
    out.replace('\\', "\\\\");
    out.replace('"', "\\\"");
    out.replace('\r', ' ');
    out.replace('\n', ' ');
    return out;
}

} // namespace

QCoro::Task<QString> UploadImageRepository::getDirPath()
{
    co_return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tmp/images");
}

QCoro::Task<void> UploadImageRepository::folderExists(QString path)
{
    if (!QFileInfo::exists(path)) {
        // The cache folder itself may not exist yet on a fresh account.
        if (!QDir().mkpath(path)) {
            qCInfo(lcApp).noquote() << "upload folder could not be made:" << path;
        }
    }
    co_return;
}

UploadImageRepository::Multipart UploadImageRepository::multipartBody(
    const QString &fileName, const QByteArray &content)
{
    QByteArray boundary = "--lumo-boundary-";
    boundary += QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    Multipart part;
    part.contentType = "multipart/form-data; boundary=" + boundary;
    part.body.reserve(content.size() + 256);
    part.body += "--" + boundary + "\r\n";
    part.body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + quotedFileName(fileName) + "\"\r\n";
    part.body += "Content-Type: application/octet-stream\r\n\r\n";
    part.body += content;
    part.body += "\r\n--" + boundary + "--\r\n";
    return part;
}

QCoro::Task<BaseResponse<UploadImageBean>> UploadImageRepository::uploadImage(
    QString fileName, QByteArray content, ordered_json query)
{
    const Multipart form = multipartBody(fileName, content);
    HttpRequest request;
    request.method = QStringLiteral("POST");
    request.path = QStringLiteral("/tarvo/api/v1/common/file_upload/");
    request.query = toQueryList(query);
    request.body = form.body;
    request.headers.append({ QByteArrayLiteral("Content-Type"), form.contentType });
    HttpClient *client = NetManager::getHttpClient();
    const HttpResponse response = co_await client->send(request);
    const ordered_json decoded = JsonReply::parse(response.body);
    if (decoded.is_discarded() || !decoded.is_object()) {
        throw ReplyFormatError { QStringLiteral("reply of the image upload is not a JSON object"),
            !decoded.is_discarded() };
    }
    co_return BaseResponse<UploadImageBean>::fromJson(decoded);
}

QCoro::Task<BaseResponse<UploadImageBean>> UploadImageRepository::getNetData(ordered_json params)
{
    // Taken first: a second upload may set another picture while this one runs.
    const QString path = file;
    const QString dir = co_await getDirPath();
    co_await folderExists(dir);
    const Prepared prepared = co_await QtConcurrent::run(prepare, path, dir);
    if (!prepared.readable) {
        throw ReplyFormatError { QStringLiteral("the picture cannot be read: %1").arg(prepared.name), false };
    }
    const ordered_json query = BaseRequestParams().makeSignMap(params.is_object() ? &params : nullptr);
    std::exception_ptr failure;
    std::optional<BaseResponse<UploadImageBean>> reply;
    try {
        reply = co_await uploadImage(prepared.name, prepared.content, query);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!prepared.copyPath.isEmpty()) {
        QFile::remove(prepared.copyPath);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return std::move(*reply);
}
