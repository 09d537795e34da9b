#include "common/net/net_api.h"

#include "common/net/base_request_params.h"
#include "common/net/json_reply.h"
#include "common/net/request_sig_util.h"
#include "common/session/user_model.h"

#include <QUrl>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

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
    // Built before any wait: the address is this client's and the headers this call's, whatever
    // another caller obtains while this one waits.
    HttpRequest request = m_endpoint.request(std::move(method), path);
    request.headers = BaseRequestParams::getBaseHeader();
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
        }
    }
    HttpResponse response = co_await m_endpoint.client->send(std::move(request));
    if (!JsonReply::withinDepth(response.body)) {
        throw ReplyFormatError {
            QStringLiteral("reply of %1 is nested deeper than %2 levels").arg(path).arg(JsonReply::kMaxDepth), false
        };
    }
    ordered_json decoded = ordered_json::parse(response.body.constData(),
        response.body.constData() + response.body.size(), nullptr, /*allow_exceptions=*/false);
    if (decoded.is_discarded()) {
        throw ReplyFormatError { QStringLiteral("reply of %1 is not JSON").arg(path), false };
    }
    if (!decoded.is_object()) {
        throw ReplyFormatError { QStringLiteral("reply of %1 is not a JSON object").arg(path), true };
    }
    co_return decoded;
}
