/*
 * Prepares a picked picture for upload, sends it as a signed multipart request and clears up the
 * files this needed. getNetData drives the run: it copies its inputs, makes the working folder,
 * lets prepare load or recompress the picture on a worker thread, then hands name and bytes to
 * uploadImage, which builds the form and checks the reply. The bytes travel in memory through
 * Prepared, so the copy on disk is not what gets sent. File removal hangs on a local object in the
 * coroutine, and the start-up sweep catches files whose run never got that far.
 */
#include "feature/create_subject/upload_image_repository.h"

#include "common/net/base_request_params.h"
#include "common/net/base_response_impl.h"
#include "common/net/json_reply.h"
#include "common/net/net_api.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/session/user_model.h"
#include "common/utils/log.h"
#include "feature/create_subject/upload_image_compress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtConcurrent>
#include <qcorofuture.h>
#include <stdexcept>

using nlohmann::ordered_json;

namespace {

// Outcome of prepare. With tooLarge set or readable cleared, content is empty and must not be
// sent, so getNetData tests both flags before it uses the bytes.
struct Prepared {
    QString name;
    QByteArray content;
    QString copyPath; // the working copy, empty when none was written
    bool readable = true;
    bool tooLarge = false;
};

// Runs on a worker thread: decoding and encoding a large photo takes long enough to freeze the window.
Prepared prepare(const QString &path, const QString &dir)
{
    Prepared prepared;
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    prepared.name = absolute.mid(absolute.lastIndexOf(QLatin1Char('/')) + 1);
    const qint64 size = info.size();
    const auto format = UploadImageCompress::formatForPath(absolute);
    // The reading limit is above the sending limit because recompression may shrink a picture
    // enough: a 30 MiB JPEG is tried here, while a 70 MiB one skips this block and is refused by
    // the size check below.
    if (format != UploadImageCompress::Format::none && size <= UploadImageRepository::kMaxPictureBytes) {
        // An empty result is no error; control falls through and the picked file is sent unchanged
        // if it fits.
        if (auto bytes = UploadImageCompress::compress(absolute, format, UploadImageRepository::kMaxPictureBytes)) {
            if (bytes->size() > UploadImageRepository::kMaxUploadBytes) {
                prepared.tooLarge = true;
                return prepared;
            }
            prepared.content = std::move(*bytes);
            // The copy keeps the picture's own name; what is sent is the encoded bytes held here,
            // so two pictures of one name uploading at once never mix.
            const QString copy = dir + QLatin1Char('/') + prepared.name;
            QFile out(copy);
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)
                && out.write(prepared.content) == prepared.content.size()) {
                prepared.copyPath = copy;
            } else {
                // A copy that could not be written in full is dropped, and copyPath stays empty.
                // The upload still goes ahead from the bytes in memory.
                out.remove();
            }
            return prepared;
        }
    }
    // Sent as it is: never read past the limit, even when the file grows meanwhile.
    if (size > UploadImageRepository::kMaxUploadBytes) {
        prepared.tooLarge = true;
        return prepared;
    }
    QFile in(absolute);
    if (!in.open(QIODevice::ReadOnly)) {
        prepared.readable = false;
        return prepared;
    }
    // Asking for one byte more than allowed tells a file at the limit from one over it: 20971520
    // bytes pass, while 20971521 show that the file grew after its size was taken.
    prepared.content = in.read(UploadImageRepository::kMaxUploadBytes + 1);
    if (prepared.content.size() > UploadImageRepository::kMaxUploadBytes) {
        prepared.content.clear();
        prepared.tooLarge = true;
    }
    return prepared;
}

// Removes the files it holds when the run ends, however it ends.
struct RemoveWhenDone {
    // Paths are added as the run comes to own them, so a failure midway removes just what exists
    // by then.
    QStringList paths;
    ~RemoveWhenDone()
    {
        for (const QString &path : std::as_const(paths)) {
            QFile::remove(path);
        }
    }
};

QString tempRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/tmp");
}

// Makes the name fit inside the quoted filename of the part header. Backslashes are doubled first,
// or those added for the quotes would be doubled as well: a"b becomes a\"b. Line breaks turn into
// spaces because a raw one would end the header line.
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

QString UploadImageRepository::tooLargeText()
{
    return QStringLiteral("图片不能超过20M");
}

QCoro::Task<QString> UploadImageRepository::getDirPath()
{
    co_return tempRoot() + QStringLiteral("/images");
}

QString UploadImageRepository::cameraDirPath()
{
    return tempRoot() + QStringLiteral("/camera");
}

bool UploadImageRepository::isCameraCapture(const QString &path)
{
    if (path.isEmpty()) {
        return false;
    }
    // Compares the parent folder alone, so a file in a subfolder of the camera folder does not
    // count as a capture. Both sides are cleaned so that redundant separators or dots make no
    // difference.
    return QDir::cleanPath(QFileInfo(path).absolutePath()) == QDir::cleanPath(cameraDirPath());
}

void UploadImageRepository::sweepLeftovers(const QDateTime &before)
{
    int removed = 0;
    for (const QString &dir : { tempRoot() + QStringLiteral("/images"), cameraDirPath() }) {
        const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo &info : files) {
            // The comparison is strict: a file written at exactly the given moment is kept. Failed
            // removals are neither counted nor reported.
            if (info.lastModified() < before && QFile::remove(info.absoluteFilePath())) {
                ++removed;
            }
        }
    }
    if (removed > 0) {
        qCInfo(lcApp) << "upload: removed" << removed << "picture copies left by an earlier run";
    }
}

void UploadImageRepository::startSweep()
{
    // Whatever is written after this moment belongs to this run's uploads.
    (void)QtConcurrent::run([before = QDateTime::currentDateTime()] { sweepLeftovers(before); });
}

QCoro::Task<void> UploadImageRepository::folderExists(QString path)
{
    if (!QFileInfo::exists(path)) {
        // The cache folder itself may not exist yet on a fresh account.
        if (!QDir().mkpath(path)) {
            // Logging is enough here, since prepare copes with a copy it cannot write.
            qCInfo(lcApp).noquote() << "upload folder could not be made:" << path;
        }
    }
    co_return;
}

UploadImageRepository::Multipart UploadImageRepository::multipartBody(
    const QString &fileName, const QByteArray &content)
{
    // These leading dashes belong to the boundary itself; the delimiter lines below put two more
    // in front, and the closing one adds two at the end. The content is not searched for the
    // boundary, so uniqueness rests on the 64 random bits.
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
    const HttpEndpoint endpoint = NetManager::getHttpClient();
    HttpRequest request = endpoint.request(QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/common/file_upload/"));
    request.query = toQueryList(query);
    request.body = form.body;
    request.headers = BaseRequestParams::getBaseHeader();
    // Read before the wait, so the reply is matched with the session that sent the request even if
    // the login changes meanwhile.
    quint64 session = UserModel::get().sessionTag();
    request.headers.append({ QByteArrayLiteral("Content-Type"), form.contentType });
    const HttpResponse response = co_await endpoint.client->send(std::move(request));
    if (!response.answeredWithCredentials) {
        session = 0; // another origin answered after a redirect: not the session's refusal
    }
    const ordered_json decoded = JsonReply::parse(response.body);
    // The flag in the error tells the two cases apart: true for valid JSON of another kind, such
    // as an array, false for text that does not parse.
    if (decoded.is_discarded() || !decoded.is_object()) {
        throw ReplyFormatError { QStringLiteral("reply of the image upload is not a JSON object"),
            !decoded.is_discarded() };
    }
    NetException::replyRead(decoded, session);
    co_return BaseResponse<UploadImageBean>::fromReply(NetReply { decoded, session });
}

QCoro::Task<BaseResponse<UploadImageBean>> UploadImageRepository::getNetData(ordered_json params)
{
    // Taken first: a second upload may set another picture while this one runs.
    const QString path = file;
    const auto onRefused = refused;
    // The repository may be destroyed during any wait below. After the first one, the code uses
    // locals and static functions, and reaches the object through this pointer alone.
    QPointer<UploadImageRepository> self(this);
    RemoveWhenDone done;
    if (isCameraCapture(path)) {
        // A capture was taken for this upload alone.
        done.paths << path;
    }
    const QString dir = co_await getDirPath();
    co_await folderExists(dir);
    const Prepared prepared = co_await QtConcurrent::run(prepare, path, dir);
    if (!prepared.copyPath.isEmpty()) {
        done.paths << prepared.copyPath;
    }
    if (prepared.tooLarge) {
        // The message is held back once the repository is gone or disposed, but the exception
        // follows either way, so the awaiting caller always sees a failure.
        if (self && !self->isDisposed() && onRefused) {
            onRefused(tooLargeText());
        }
        throw std::runtime_error("the picture is over the upload limit");
    }
    if (!prepared.readable) {
        throw ReplyFormatError { QStringLiteral("the picture cannot be read: %1").arg(prepared.name), false };
    }
    const ordered_json query = BaseRequestParams().makeSignMap(params.is_object() ? &params : nullptr);
    // Awaiting here, instead of passing the task on, keeps this coroutine and its cleanup object
    // alive until the upload has answered or thrown.
    co_return co_await uploadImage(prepared.name, prepared.content, query);
}
