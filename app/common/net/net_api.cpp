#include "common/net/net_api.h"

#include "common/net/base_request_params.h"
#include "common/net/json_reply.h"
#include "common/net/net_exception.h"
#include "common/net/net_reply.h"
#include "common/net/request_activity.h"
#include "common/net/request_sig_util.h"
#include "common/session/user_model.h"

#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <nlohmann/json.hpp>
#include <qcorofuture.h>

using nlohmann::ordered_json;

namespace {
constexpr qsizetype kDecodeInPlaceBytes = 256 * 1024;
}

QueryList toQueryList(const ordered_json &query)
{
    QueryList list;
    for (const auto &[key, value] : query.items()) {
        list.append({ QString::fromStdString(key), RequestSigUtil::valueText(value) });
    }
    return list;
}

QString pathSegment(const QString &value)
{
    // Dots too: a segment of dots alone would climb the path.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArray(), QByteArray(".")));
}

QCoro::Task<ordered_json> NetApi::fetchJson(QString method, QString path, ordered_json query, ordered_json body)
{
    NetReply reply = co_await fetchReply(std::move(method), std::move(path), std::move(query), std::move(body));
    co_return std::move(reply.json);
}

QCoro::Task<NetReply> NetApi::fetchReply(
    QString method, QString path, ordered_json query, ordered_json body, JsonReply::WholeKeys whole)
{
    // In flight until this request's answer is read or it failed: what waits for the requests a
    // piece of work began (a blank view's retry) waits for this one.
    const RequestActivity::Scope inFlight;
    // Built before any wait: the address is this client's and the headers this call's, whatever
    // another caller obtains while this one waits.
    HttpRequest request = m_endpoint.request(std::move(method), path);
    request.headers = BaseRequestParams::getBaseHeader();
    quint64 session = UserModel::get().sessionTag();
    request.query = toQueryList(query);
    if (request.method.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0) {
        request.body = body.is_null() || body.empty() ? QByteArray("{}") : RequestSigUtil::bodyText(body);
    }
    // A request made while the stored session is still being read (the first screen comes up
    // before it) waits for it, so it goes out as the user's own; the read is bounded.
    if (UserModel::get().isLoading()) {
        co_await UserModel::get().waitUntilLoaded();
        if (UserModel::get().isTokenNotEmpty()) {
            request.query = toQueryList(BaseRequestParams::withSessionUser(query, request.body));
            request.headers = BaseRequestParams::getBaseHeader();
            session = UserModel::get().sessionTag();
        }
    }
    HttpResponse response = co_await m_endpoint.client->send(std::move(request));
    // An answer from a host the token did not go to (a redirect to another origin) speaks for no
    // session: its refusal is that request's failure alone.
    if (!response.answeredWithCredentials) {
        session = 0;
    }
    struct Decoded {
        ordered_json json;
        bool tooDeep = false;
    };
    const auto decode = [whole](const QByteArray &text) {
        Decoded d;
        d.json = JsonReply::parseBounded(text, &d.tooDeep, whole);
        return d;
    };
    // The service's replies are a few KiB. One far larger (a broken or hostile server) is decoded
    // away from the window, which would otherwise stand still while it is read.
    Decoded decoded;
    if (response.body.size() <= kDecodeInPlaceBytes) {
        decoded = decode(response.body);
    } else {
        decoded = co_await QtConcurrent::run(decode, response.body);
    }
    if (decoded.tooDeep) {
        throw ReplyFormatError {
            QStringLiteral("reply of %1 is nested deeper than %2 levels").arg(path).arg(JsonReply::kMaxDepth), false
        };
    }
    if (decoded.json.is_discarded()) {
        throw ReplyFormatError { QStringLiteral("reply of %1 is not JSON").arg(path), false };
    }
    if (!decoded.json.is_object()) {
        throw ReplyFormatError { QStringLiteral("reply of %1 is not a JSON object").arg(path), true };
    }
    NetException::replyRead(decoded.json, session);
    co_return NetReply { std::move(decoded.json), session };
}
