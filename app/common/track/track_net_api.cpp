/*
 * Packs serialized records into a multipart form, posts it and reduces the reply to true or false.
 * updateLog takes the body from buildForm, adds the base headers, suspends on the client, and then
 * checks the reply in stages: valid JSON, an object, NetException::replyRead, and finally the
 * envelope status. Nothing is kept between calls.
 */
#include "common/track/track_net_api.h"

#include "common/net/base_request_params.h"
#include "common/net/base_response.h"
#include "common/net/json_reply.h"
#include "common/net/net_api.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/session/user_model.h"

#include <QRandomGenerator>
#include <nlohmann/json.hpp>

namespace {

// The blank line ends the part's headers, and the closing line break lets the next delimiter
// follow directly. `name` goes unescaped into quoted header values, so it must hold no quotes or
// line breaks.
QByteArray filePart(
    const QByteArray &boundary, const QByteArray &name, const QByteArray &type, const QByteArray &content)
{
    return "--" + boundary + "\r\ncontent-type: " + type + "\r\ncontent-disposition: form-data; name=\"" + name
        + "\"; filename=\"" + name + "\"\r\n\r\n" + content + "\r\n";
}

} // namespace

TrackNetAPI::Multipart TrackNetAPI::buildForm(const QByteArray &records, const QString &debugText, bool withDebugData)
{
    // Four 32-bit words become 32 hex digits. Nothing searches the content for the boundary, so
    // its randomness is what keeps the two apart.
    quint32 random[4];
    QRandomGenerator::system()->fillRange(random);
    const QByteArray boundary
        = "lumo-boundary-" + QByteArray(reinterpret_cast<const char *>(random), sizeof(random)).toHex();
    QByteArray body = filePart(boundary, "message", "application/octet-stream", records);
    if (withDebugData) {
        body += filePart(boundary, "debugData", "text/plain; charset=utf-8", debugText.toUtf8());
    }
    body += "--" + boundary + "--\r\n";
    return { "multipart/form-data; boundary=" + boundary, body };
}

QCoro::Task<bool> TrackNetAPI::updateLog(QByteArray body, QString debugText, QObject *abortWith)
{
    const Multipart form = buildForm(body, debugText, AppConfig::forTest());
    // The default host with the client's usual headers; no query and no signature.
    const HttpEndpoint endpoint = NetManager::getHttpClient(std::nullopt, HostType::defaultHost);
    HttpRequest request = endpoint.request(QStringLiteral("POST"), QString::fromLatin1(kPath));
    request.body = form.body;
    request.headers = BaseRequestParams::getBaseHeader();
    request.headers.append({ QByteArrayLiteral("Content-Type"), form.contentType });
    request.abortWith = abortWith;
    // Read before the suspension, since the signed-in session may change while the request is
    // under way and the reply belongs to the one that sent it.
    quint64 session = UserModel::get().sessionTag();
    HttpResponse response = co_await endpoint.client->send(std::move(request));
    if (!response.answeredWithCredentials) {
        session = 0; // another origin answered after a redirect: not the session's refusal
    }

    const nlohmann::ordered_json json = JsonReply::parse(response.body);
    if (json.is_discarded()) {
        throw ReplyFormatError { QStringLiteral("the reply is no JSON or is nested too deep"), false };
    }
    if (!json.is_object()) {
        throw ReplyFormatError { QStringLiteral("the reply is not a JSON object") };
    }
    NetException::replyRead(json, session);
    EnvelopeHead head;
    head.readHead(json);
    co_return head.status == 200 || head.status == 1002;
}
