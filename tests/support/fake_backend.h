#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QHttpServerResponder;

// A loopback HTTPS back end for tests and local runs. It serves scripted replies per endpoint,
// logs every request and checks each request's "sig" with the configured salt.
class FakeBackend : public QAbstractHttpServer
{
    Q_OBJECT
public:
    enum class Certificate { Trusted, Untrusted };

    struct Received {
        QString method;
        QString path;
        QList<QPair<QString, QString>> query; // in the order sent, decoded
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool sigValid = false;

        QString queryValue(const QString &key) const;
        QByteArray header(const QByteArray &name) const; // empty when absent
        bool hasHeader(const QByteArray &name) const;
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        int delayMs = 0;
        bool hang = false; // never answer (time-out tests)
        bool reset = false; // close the connection without answering
        // Answered only once this holds (looked at every few milliseconds): orders replies by
        // what the test waits for instead of by a guessed delay.
        std::function<bool()> heldUntil;
        // The body goes out in pieces of `chunkBytes`, one every `chunkDelayMs` (a reply that
        // trickles); without `announceLength` it carries no Content-Length and goes out chunked.
        int chunkDelayMs = 0;
        int chunkBytes = 1;
        bool announceLength = true;
        // When set, sent on the socket as it is (status line, headers, body) in place of all the
        // above, and the connection closed after it: the replies no sound server sends.
        QByteArray raw;

        static Reply json(const QByteArray &body, int status = 200) { return Reply { status, body, {}, 0, false }; }
        static Reply connectionReset()
        {
            Reply r;
            r.reset = true;
            return r;
        }
        // The back end's envelope: {"status": status, "data": data, "message": message}.
        static Reply envelope(const QByteArray &dataJson, int status = 200, const QString &message = {});
    };

    using Handler = std::function<Reply(const Received &)>;

    explicit FakeBackend(Certificate certificate = Certificate::Trusted, QObject *parent = nullptr);
    ~FakeBackend() override;

    // Listens on 127.0.0.1 (port 0 picks a free port); returns the port, 0 on failure.
    quint16 start(quint16 port = 0);
    QString baseUrl() const;

    void route(const QString &method, const QString &path, Reply reply);
    void route(const QString &method, const QString &path, Handler handler);
    // Every path that starts with `prefix` and has no route of its own (the longest prefix wins).
    void routePrefix(const QString &method, const QString &prefix, Handler handler);

    // Answers requests without a route from files: <dir>/<METHOD><path>.json (for example
    // <dir>/GET/tarvo/api/v1/user/info.json); without that file, a path segment of digits matches
    // "{id}" (<dir>/GET/tarvo/api/v1/topics/{id}.json) and "{id}" in the file becomes the number.
    // "{base}" in a file becomes this server's address; pictures: GET "/static/<file>" serves
    // <dir>/static/<file> (png, jpg, webp, gif, svg, html, apk) as is, unsigned ("{base}/static/..." in a
    // fixture). Local runs use this; tests may too.
    void serveFixtures(const QString &dir) { m_fixtureDir = dir; }

    // Runs over every reply to an accepted request before it goes out, a route's and a fixture's
    // alike; the sample back end lays what a run changed over its fixtures this way.
    using ReplyFilter = std::function<void(const Received &, Reply &)>;
    void setReplyFilter(ReplyFilter filter) { m_replyFilter = std::move(filter); }

    // Requests whose signature does not verify get the envelope {"status": 400} unless this is off.
    void setRejectBadSignature(bool reject) { m_rejectBadSig = reject; }
    // Endpoints the client does not sign (the analytics upload), by path prefix.
    void setUnsignedPathPrefixes(QStringList prefixes) { m_unsignedPrefixes = std::move(prefixes); }
    // Whether requests to `path` come without a signature by design: the prefixes above and the
    // fixtures' pictures and scripts (GET "/static/...").
    bool isUnsignedPath(const QString &path) const;

    const QList<Received> &requests() const { return m_requests; }
    QList<Received> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // The authority the client must trust (tests point network/extra_ca_file at it). It vouches
    // for 127.0.0.1 and localhost only.
    static QString caFile();
    // Made by tests/support/certs/make_certs.sh: the build folder's own, unless a run names another
    // (the sample back end takes the user's). Set before the first server is made.
    static QString certificateDir();
    static void setCertificateDir(const QString &dir);

    // Whether a received request carries a valid "sig" for the configured salt.
    static bool verifySignature(const Received &request);

    // The phone number a request body carries: the value under the configured key name, decrypted
    // with the configured phone key (Base64 of IV + AES-128-CBC). Nothing when absent or unreadable.
    static std::optional<QString> decryptPhone(const QByteArray &body);
    static std::optional<QString> decryptPhoneText(const QString &encrypted);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void respond(std::shared_ptr<QHttpServerResponder> responder, const Reply &reply);
    void trickle(std::shared_ptr<QHttpServerResponder> responder, const Reply &reply);
    QByteArray fixtureFile(const QString &method, const QString &path) const;
    // Pictures of the fixtures ("<dir>/static/..."), unsigned GETs: true when one was sent.
    bool servePicture(const std::shared_ptr<QHttpServerResponder> &responder, const Received &r);

    QHash<QString, Handler> m_routes; // "METHOD path"
    QHash<QString, Handler> m_prefixRoutes; // "METHOD prefix"
    QList<Received> m_requests;
    std::vector<std::shared_ptr<QHttpServerResponder>> m_held;
    bool m_rejectBadSig = true;
    QString m_fixtureDir;
    QStringList m_unsignedPrefixes;
    ReplyFilter m_replyFilter;
};
