#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <qcorotask.h>

// A failed transfer as the HTTP client reports it. Callers turn it into a NetException.
struct HttpClientError {
    enum Kind {
        ConnectTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadResponse,
        BadCertificate,
        Connection,
        Cancel,
        Other,
        Deadline, // the whole request took longer than Timeouts::totalMs
        TooLarge // the reply announced or sent more than the client's maximum
    };
    Kind kind = Other;
    int statusCode = 0; // for BadResponse: the HTTP status outside 200..299
    QString message; // the transport's own description
    QByteArray body; // for BadResponse: the reply body, for diagnostics

    QString toString() const;
};

using QueryList = QList<QPair<QString, QString>>;

struct HttpRequest {
    QString method = QStringLiteral("GET");
    QString path; // relative to the base address, or an absolute http(s) address
    QueryList query; // sent in this order
    QByteArray body; // sent only for POST
    QList<QPair<QByteArray, QByteArray>> headers;
    // When set, the transfer is aborted as this object is destroyed (the send fails with Cancel
    // before the destructor returns), so its owner can end a wait no reply would end.
    QPointer<QObject> abortWith;
};

struct HttpResponse {
    int statusCode = 0;
    QByteArray body;
    QUrl url; // after redirects
};

// The one HTTP client of the process. Base address and headers are process-wide state that the
// getters of NetManager reset before each call; a request takes them in when it is sent.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    explicit HttpClient(QObject *parent = nullptr);

    QString baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }
    QList<QPair<QByteArray, QByteArray>> headers() const { return m_headers; }
    void setHeaders(QList<QPair<QByteArray, QByteArray>> headers) { m_headers = std::move(headers); }

    // Routes every later connection through an HTTP proxy; certificates are still verified.
    void setProxy(const QString &host, quint16 port);
    QString proxyHost() const;

    // Connect, send and receive are idle limits of their phase; a reply that keeps trickling in
    // resets the receive one for ever, so the whole request also has a deadline.
    struct Timeouts {
        int connectMs = 10000;
        int sendMs = 30000;
        int receiveMs = 30000;
        int totalMs = 60000;
    };
    void setTimeouts(Timeouts t) { m_timeouts = t; }
    Timeouts timeouts() const { return m_timeouts; }

    // A reply is held whole in memory and decoded on the UI thread: one that announces or sends
    // more than this fails (TooLarge) and its transfer ends there. The back end's largest pages
    // are a few hundred KiB.
    static constexpr qint64 kMaxReplyBytes = 32 * 1024 * 1024;
    void setMaxReplyBytes(qint64 bytes) { m_maxReplyBytes = bytes; }

    // Builds the full address of a request from the current base address.
    QUrl resolve(const QString &path, const QueryList &query) const;

    // Sends with the client's current base address and headers (taken at this call) plus the
    // request's own headers. Fails with HttpClientError on a transport error, a time-out or a
    // status outside 200..299. Redirects are followed; "Authorization" never goes to another origin.
    QCoro::Task<HttpResponse> send(HttpRequest request);

    // Sends to an absolute address, for downloads and uploads that are not back-end calls.
    QNetworkAccessManager *networkAccessManager() { return &m_nam; }

    // The TLS set-up every request uses: system authorities plus network/extra_ca_file.
    static QSslConfiguration sslConfiguration();

    static QByteArray encodeQuery(const QueryList &query);

    // Ends every transfer in flight (its caller fails with Cancel) and fails every later send
    // the same way at once. Runs when the program quits: a reply that went with the client
    // unfinished would leave its caller suspended for ever.
    void close();

private:
    QNetworkAccessManager m_nam;
    bool m_closed = false;
    QString m_baseUrl;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    Timeouts m_timeouts;
    qint64 m_maxReplyBytes = kMaxReplyBytes;
};
