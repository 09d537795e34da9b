#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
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
using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// The HTTP proxy a request goes through; an empty host means a direct connection.
struct HttpProxy {
    QString host;
    quint16 port = 0;

    bool isDirect() const { return host.isEmpty(); }
    bool operator==(const HttpProxy &) const = default;
};

// Everything a request needs travels with it: nothing is read from the client when it is sent, so
// a request that waited (for the session, say) still goes where and as whom it was made.
struct HttpRequest {
    QString method = QStringLiteral("GET");
    QString path; // relative to `baseUrl`, or an absolute http(s) address
    QueryList query; // sent in this order
    QByteArray body; // sent only for POST
    HeaderList headers;
    // When set, the transfer is aborted as this object is destroyed (the send fails with Cancel
    // before the destructor returns), so its owner can end a wait no reply would end.
    QPointer<QObject> abortWith;
    QString baseUrl; // an absolute address without a trailing slash
    HttpProxy proxy;
};

struct HttpResponse {
    int statusCode = 0;
    QByteArray body;
    QUrl url; // after redirects
    // Whether the answer came from the host the request's "Authorization" went to, on a hop that
    // carried it: only such an answer speaks of that session. A request without one may be
    // redirected to another origin; the answer is then that host's.
    bool answeredWithCredentials = false;
};

class HttpClient;
struct HttpHostLink;

// The manager of one lane of transfers. Once the client is closed it answers every new transfer
// with a cancellation at once, so nothing starts Qt's network thread again after the client ended
// it. It never fetches anything but an http(s) address: a "file:" or "data:" address taken from a
// reply would otherwise have Qt read a local file or hand back whatever the address holds.
class ClosableNetworkManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;
    void refuseNewTransfers() { m_refusing = true; }

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *outgoingData) override;

private:
    bool m_refusing = false;
};

// The shared client as one caller obtained it: the base address and proxy of that moment, copied.
// Typed clients and raw transfers keep one, so what another caller obtains later (another host,
// another proxy) never changes where their requests go.
struct HttpEndpoint {
    HttpClient *client = nullptr;
    QString baseUrl;
    HttpProxy proxy;

    // A request to `path` under this endpoint's base address, through its proxy, with no header yet.
    HttpRequest request(QString method, QString path) const;
    // A raw transfer (a download, a picture) through this endpoint's proxy: HttpClient::get.
    QNetworkReply *get(const QNetworkRequest &request) const;
};

class HttpClient : public QObject
{
    Q_OBJECT
public:
    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    // Send and receive are idle limits of their phase; a reply that keeps trickling in resets the
    // receive one for ever, so the whole request also has a deadline. The connect limit bounds the
    // time from the request handed over until its host is reached (name lookup, TCP connect, TLS
    // handshake). A request that waits in Qt's queue for one of the host's few connections, all
    // busy with requests the host is answering, waits for a connection instead: that wait is
    // bounded by the deadline, and counts against it.
    struct Timeouts {
        int connectMs = 10000;
        int sendMs = 30000;
        int receiveMs = 30000;
        int totalMs = 60000;
    };
    void setTimeouts(Timeouts t) { m_timeouts = t; }
    Timeouts timeouts() const { return m_timeouts; }

    // A reply is held whole in memory: one that announces or sends (or inflates to) more than
    // this fails (TooLarge) and its transfer ends there. The back end's largest pages are a few
    // hundred KiB.
    static constexpr qint64 kMaxReplyBytes = 32 * 1024 * 1024;
    void setMaxReplyBytes(qint64 bytes) { m_maxReplyBytes = bytes; }

    // The full address of a request: `path` under `baseUrl` unless it is absolute.
    static QUrl resolve(const QString &baseUrl, const QString &path, const QueryList &query);

    // Sends the request to its own address with its own headers, through its own proxy. Fails
    // with HttpClientError on a transport error, a time-out or a status outside 200..299.
    // Redirects are followed; a request with a body or with "Authorization" (the session) is never
    // sent to another origin: its redirect there fails it. Nor is a request other than a GET ever
    // sent on as a GET: a redirect that asks for that (303; 301 or 302 to a POST) fails it too.
    QCoro::Task<HttpResponse> send(HttpRequest request);

    // A raw transfer (a picture, a download, a saved picture): the caller reads the reply itself
    // and sets its own limits, redirect policy and headers. It goes out on the lane of its origin
    // under the same connect limit as send(): one that does not reach its host within it is
    // aborted (OperationCanceledError), and the origin's later requests, raw or not, go out on new
    // connections. The reply is the caller's to delete (deleteLater once it has finished); its
    // lane's connections are closed no sooner. Only http(s) addresses are fetched.
    QNetworkReply *get(const QNetworkRequest &request, const HttpProxy &proxy = {});

    // The TLS set-up every request uses: system authorities plus network/extra_ca_file.
    static QSslConfiguration sslConfiguration();

    static QByteArray encodeQuery(const QueryList &query);

    // Ends every transfer in flight (its caller fails with Cancel) and fails every later send
    // and raw transfer the same way at once. Runs when the program quits: a reply that went with
    // the client unfinished would leave its caller suspended for ever.
    void close();

Q_SIGNALS:
    // A transfer has finished (a send's or a raw one), whichever lane it went on.
    void transferFinished(QNetworkReply *reply);

private:
    // At quit, after close: Qt's network threads end while the application still exists, before
    // main returns. Left running, they went on with handshakes while the process's libraries were
    // torn down. The client itself stays: what holds it stays valid to the end.
    void endNetworkThreads();
    // The lane the requests to `url`'s origin through `proxy` go out on: a new one when there was
    // none or it was given up.
    std::shared_ptr<HttpHostLink> lane(const HttpProxy &proxy, const QUrl &url);
    // A request's end on its lane (its reply is gone): a lane given up goes with its last request.
    void leaveLane(const std::shared_ptr<HttpHostLink> &link);
    void dropIdleLanes(const QString &keep);
    void deleteLane(ClosableNetworkManager *manager);
    // Puts `reply`, just made on `link`'s manager, under the lane's rule (see LaneWatch): the
    // connect limit calls `limitReached`, and the lane is left once the reply is gone.
    void watchLane(
        QNetworkReply *reply, const std::shared_ptr<HttpHostLink> &link, std::function<void(bool queued)> limitReached);
    static constexpr size_t kMaxKeptLanes = 8;

    // Every transfer goes out on a lane: one manager for each origin (and proxy) in use. Qt keeps
    // a connection that never reached its host (a handshake that does not end) for as long as its
    // manager lives, with no way to close that one connection and queues the origin's later
    // requests behind it: the manager is the unit such a connection can be dropped with. Qt sets a
    // proxy per manager too, so a proxy is part of a lane's key.
    QNetworkCookieJar *m_cookies; // one jar for every lane; this client's child
    // The lane in use for each proxy and origin, and the manager of every lane (given up ones
    // too, until they are deleted).
    std::map<QString, std::shared_ptr<HttpHostLink>> m_hosts;
    std::map<ClosableNetworkManager *, std::unique_ptr<ClosableNetworkManager>> m_lanes;
    quint64 m_laneUses = 0;
    bool m_closed = false;
    bool m_tearingDown = false;
    Timeouts m_timeouts;
    qint64 m_maxReplyBytes = kMaxReplyBytes;
};
