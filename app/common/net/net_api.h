#pragma once

#include "common/net/http_client.h"
#include "common/net/json_reply.h"

#include <QPointer>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>

// A reply that arrived but is not the JSON object every endpoint answers with.
struct ReplyFormatError {
    QString message;
    bool isJson = true; // false when the reply could not even be decoded as JSON
};

// A reply object as fetched (defined in common/net/net_reply.h).
struct NetReply;

// Base of the typed REST clients: one method per endpoint, each taking the signed query (and, for
// a POST with a body, the body) and returning the envelope. Reading the envelope is a template in
// common/net/base_response_impl.h; include that from the typed client's .cpp.
class NetApi
{
public:
    explicit NetApi(HttpEndpoint endpoint)
        : m_endpoint(std::move(endpoint))
    {
    }

    // Sends one request to this client's host (fixed when the client was made) with the session's
    // headers of this call, and returns the decoded reply object. A transfer failure, a status outside 200..299
    // (HttpClientError) or a reply that is not a JSON object (ReplyFormatError) fails the task. A GET sends no body; a
    // POST sends `body` as compact JSON ("{}" when it is empty).
    QCoro::Task<nlohmann::ordered_json> fetchJson(
        QString method, QString path, nlohmann::ordered_json query, nlohmann::ordered_json body);
    // fetchJson, with the session the request went out with: what an envelope needs to know
    // which session its failure speaks of. The texts under `whole` (static storage) are read whole.
    QCoro::Task<NetReply> fetchReply(QString method, QString path, nlohmann::ordered_json query,
        nlohmann::ordered_json body, JsonReply::WholeKeys whole = {});

    const HttpEndpoint &endpoint() const { return m_endpoint; }

private:
    HttpEndpoint m_endpoint;
};

// The query as sent: every value in its signed text form, in map order.
QueryList toQueryList(const nlohmann::ordered_json &query);

// A value placed inside a request path (an id), encoded as exactly one path segment: slashes,
// query and fragment marks and dots cannot change which endpoint the request reaches.
QString pathSegment(const QString &value);
