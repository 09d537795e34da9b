#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>

enum class HttpRequestType { get, post };
QString toText(HttpRequestType type);

// A query value that cannot be signed (null): the request must not be sent.
struct SignError {
    QString message;
};

// The request signature "sig": MD5 over the sorted query text, the body text and the shared salt.
class RequestSigUtil
{
public:
    // `query` is a JSON object (its "sig" entry is ignored); `body` may be null for "no body".
    static QString createSig(HttpRequestType requestType, const nlohmann::ordered_json &query,
                             const nlohmann::ordered_json *body);

    // The exact text a body is signed and sent as: compact, insertion order, non-ASCII unescaped.
    static QByteArray bodyText(const nlohmann::ordered_json &body);

    // The text form of one query value as it is signed and sent.
    static QString valueText(const nlohmann::ordered_json &value);

    // The signature of a query and an already written body text (what a server recomputes).
    static QString signRaw(const nlohmann::ordered_json &query, const QByteArray &bodyText);

    static QString _generateMd5(const QByteArray &utf8);
};
