#include "common/net/http_client.h"

#include "common/net/redirect_rule.h"

#include "common/config/build_settings.h"
#include "common/utils/app_quit.h"
#include "common/utils/log.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFutureWatcher>
#include <QIODevice>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QtConcurrent/qtconcurrenttask.h>
#include <algorithm>
#include <atomic>
#include <coroutine>
#include <cstring>
#include <utility>
#include <zlib.h>

namespace {

constexpr int kMaxRedirects = 5;

QString watchdogText(HttpClientError::Kind kind, const HttpClient::Timeouts &t, qint64 maxBytes);

} // namespace

// One origin's requests (through one proxy) and the manager of their own they go out on. A
// connection that never reached the host (a lookup or a TLS handshake that does not end) stays in
// Qt's hands after its request has gone, and Qt would queue the origin's next requests behind it;
// so a request that runs into the connect limit, or ends some other way before its connection
// reached the host, gives its lane up: later requests go out on a new manager, and the old one is
// deleted (closing its connections) once its last request has ended.
struct HttpHostLink {
    ClosableNetworkManager *manager = nullptr; // owned by the client's m_lanes
    int reached = 0; // requests in flight whose connection reached the host
    int inFlight = 0; // replies made on the manager and not yet deleted
    bool givenUp = false; // no new request goes out on it
    quint64 lastUsed = 0;
};

namespace {

// The rule for an origin that stops answering, the same for every request the client makes (its
// own sends and the raw transfers alike). The connect limit runs from the request handed to Qt
// until its connection reaches the host (name lookup, TCP connect, TLS handshake). Qt keeps a few
// connections per host and queues the requests beyond them: a request still without a connection
// of its own when its limit runs out, while the origin's other requests hold connections that
// reached it, is queued behind them and waits (the owner bounds that wait); a connection given to
// it later has the connect limit again. Any other request that runs into the limit gives its lane
// up, and so does one that ends before its own connection reached the host (cut by its caller's
// own limit, say), as that connection may go on with its handshake for ever.
class LaneWatch : public QObject
{
public:
    // `limitReached(queued)` runs when the connect limit runs out: the lane has been given up
    // unless the request is known to be queued. `leave` runs once the reply is gone.
    LaneWatch(QNetworkReply *reply, int connectMs, std::shared_ptr<HttpHostLink> lane,
        std::function<void(bool queued)> limitReached, std::function<void()> leave)
        : QObject(reply)
        , m_connectMs(connectMs)
        , m_lane(std::move(lane))
        , m_limitReached(std::move(limitReached))
        , m_leave(std::move(leave))
    {
        m_connect.setSingleShot(true);
        connect(&m_connect, &QTimer::timeout, this, [this] {
            m_queued = !m_ownConnection && m_lane->reached > 0;
            if (!m_queued) {
                m_lane->givenUp = true;
            }
            m_limitReached(m_queued);
        });
        m_connect.start(m_connectMs);
        // Qt opens a connection for this request: a queued one that gets it connects under the
        // connect limit from here.
        connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] {
            m_ownConnection = true;
            if (m_queued) {
                m_queued = false;
                m_connect.start(m_connectMs);
            }
        });
        connect(reply, &QNetworkReply::encrypted, this, &LaneWatch::reached);
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
            if (sent > 0) {
                reached();
            }
        });
        connect(reply, &QNetworkReply::requestSent, this, &LaneWatch::reached);
        connect(reply, &QNetworkReply::metaDataChanged, this, &LaneWatch::reached);
        connect(reply, &QNetworkReply::finished, this, [this] {
            m_connect.stop();
            if (!m_reached && (m_ownConnection || m_lane->reached == 0)) {
                m_lane->givenUp = true;
            }
            leaveHost();
        });
    }
    ~LaneWatch() override
    {
        leaveHost();
        m_leave();
    }

    // The request's connection is up: connecting is over, for it and as a sign the host answers.
    void reached()
    {
        m_connect.stop();
        m_queued = false;
        if (!m_reached) {
            m_reached = true;
            m_counted = true;
            ++m_lane->reached;
        }
    }
    bool isQueued() const { return m_queued; }

private:
    void leaveHost()
    {
        if (m_counted) {
            m_counted = false;
            --m_lane->reached;
        }
    }

    const int m_connectMs;
    const std::shared_ptr<HttpHostLink> m_lane;
    const std::function<void(bool)> m_limitReached;
    const std::function<void()> m_leave;
    QTimer m_connect;
    bool m_ownConnection = false; // Qt opened a connection for it
    bool m_queued = false; // past the connect limit, behind connections that reached the host
    bool m_reached = false;
    bool m_counted = false; // counted in the lane's `reached`
};

} // namespace

namespace {

// Enforces the time-outs Qt does not have, each with a timer of its own: connect (the lane's
// rule, see LaneWatch), send (inactivity while the request is written), receive (inactivity while
// the answer arrives) and the deadline of the answer, from the request sent to its end; and the
// maximum reply size, from the announced length and from the bytes as they arrive, so an
// oversized reply is never read to its end. A request queued behind the host's other requests
// waits for a connection within its deadline, which also counts that wait.
class Watchdog : public QObject
{
public:
    Watchdog(QNetworkReply *reply, HttpClient::Timeouts t, qint64 maxBytes, int deadlineMs)
        : QObject(reply)
        , m_reply(reply)
        , m_t(t)
        , m_maxBytes(maxBytes)
        , m_deadlineMs(std::max(0, deadlineMs))
    {
        m_handedOver.start();
        for (QTimer *timer : { &m_queue, &m_sendIdle, &m_receiveIdle, &m_deadline }) {
            timer->setSingleShot(true);
        }
        connect(&m_queue, &QTimer::timeout, this, [this] {
            fail(HttpClientError::Deadline,
                QStringLiteral("No connection to the host was free within the request's deadline [%1ms]")
                    .arg(m_t.totalMs));
        });
        connect(&m_sendIdle, &QTimer::timeout, this, [this] { fail(HttpClientError::SendTimeout); });
        connect(&m_receiveIdle, &QTimer::timeout, this, [this] { fail(HttpClientError::ReceiveTimeout); });
        connect(&m_deadline, &QTimer::timeout, this, [this] { fail(HttpClientError::Deadline); });

        connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] {
            gotConnection();
            m_queue.stop(); // the lane's connect limit runs again
        });
        connect(reply, &QNetworkReply::encrypted, this, [this] {
            reached();
            if (!m_sent) {
                m_sendIdle.start(m_t.sendMs);
            }
        });
        // A body going out on a connection: the send limit is one of inactivity.
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
            if (sent > 0 && !m_sent) {
                reached();
                m_sendIdle.start(m_t.sendMs);
            }
        });
        // The deadline bounds the answer, not the upload: a large body on a slow link is bounded by
        // the send time-out's inactivity rule instead.
        connect(reply, &QNetworkReply::requestSent, this, [this] { answerAwaited(); });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            answerAwaited(); // also where Qt said nothing of the sending
            const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > m_maxBytes) {
                fail(HttpClientError::TooLarge);
            }
        });
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
            if (received > m_maxBytes) {
                fail(HttpClientError::TooLarge);
                return;
            }
            if (m_sent && !m_failure) {
                m_receiveIdle.start(m_t.receiveMs);
            }
        });
        connect(reply, &QNetworkReply::finished, this, [this] { stopTimers(); });
    }

    // The lane's connect limit ran out: a request queued behind the host's other requests waits
    // for a connection within its deadline; any other fails.
    void connectLimitReached(bool queued)
    {
        if (queued) {
            m_queue.start(int(std::max<qint64>(0, m_deadlineMs - m_handedOver.elapsed())));
            return;
        }
        fail(HttpClientError::ConnectTimeout);
    }

    // Why the watchdog ended the transfer, if it did.
    const std::optional<HttpClientError> &failure() const { return m_failure; }

private:
    // The first connection Qt gives the request: what it waited until then counts against the
    // deadline of its answer.
    void gotConnection()
    {
        if (m_waitedForConnection < 0) {
            m_waitedForConnection = m_handedOver.elapsed();
        }
    }
    void reached()
    {
        gotConnection();
        m_queue.stop();
    }
    // The request has gone out (or its answer begun): from here the answer's deadline runs and
    // the receive limit bounds each silence.
    void answerAwaited()
    {
        reached();
        m_sent = true;
        m_sendIdle.stop();
        if (m_failure) {
            return;
        }
        if (!m_deadline.isActive()) {
            m_deadline.start(int(std::max<qint64>(0, m_deadlineMs - m_waitedForConnection)));
        }
        m_receiveIdle.start(m_t.receiveMs);
    }
    void stopTimers()
    {
        for (QTimer *timer : { &m_queue, &m_sendIdle, &m_receiveIdle, &m_deadline }) {
            timer->stop();
        }
    }
    void fail(HttpClientError::Kind why, QString message = {})
    {
        if (m_failure) {
            return;
        }
        // Also when the reply has just finished: its last bytes may be the ones over the limit.
        m_failure = HttpClientError { why, 0, message.isEmpty() ? watchdogText(why, m_t, m_maxBytes) : message, {} };
        stopTimers();
        if (!m_reply->isFinished()) {
            m_reply->abort();
        }
    }

    QNetworkReply *m_reply;
    const HttpClient::Timeouts m_t;
    const qint64 m_maxBytes;
    const int m_deadlineMs;
    QElapsedTimer m_handedOver; // since the request was handed to Qt
    qint64 m_waitedForConnection = -1;
    QTimer m_queue; // a request known to be queued: its wait for a connection
    QTimer m_sendIdle;
    QTimer m_receiveIdle;
    QTimer m_deadline; // of the answer
    bool m_sent = false;
    std::optional<HttpClientError> m_failure;
};

// A compressed body (gzip or zlib), inflated as its pieces arrive into at most `maxBytes`: a small
// reply that would expand to gigabytes stops at the bound like a plain one that large.
class Inflater
{
public:
    Inflater()
    {
        // 32 added to the window bits: a gzip or a zlib header, whichever the stream has.
        m_ok = inflateInit2(&m_stream, MAX_WBITS + 32) == Z_OK;
    }
    ~Inflater() { inflateEnd(&m_stream); }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    enum Result { More, Failed, TooLarge };

    // Appends what `input` inflates to to `out`, which never grows past `maxBytes`. Stops early,
    // with nothing more to say, once `abandoned` is set.
    Result feed(const QByteArray &input, QByteArray &out, qint64 maxBytes, const std::atomic_bool &abandoned)
    {
        if (!m_ok) {
            return Failed;
        }
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
        m_stream.avail_in = uInt(input.size());
        while (m_stream.avail_in > 0 && !abandoned.load(std::memory_order_relaxed)) {
            if (m_ended) {
                // Another gzip member may follow (gzip allows several, one after the other).
                if (inflateReset(&m_stream) != Z_OK) {
                    return Failed;
                }
                m_ended = false;
            }
            char buffer[64 * 1024];
            m_stream.next_out = reinterpret_cast<Bytef *>(buffer);
            m_stream.avail_out = sizeof buffer;
            const int rc = inflate(&m_stream, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                return Failed;
            }
            const qint64 produced = qint64(sizeof buffer - m_stream.avail_out);
            if (out.size() + produced > maxBytes) {
                return TooLarge;
            }
            out.append(buffer, produced);
            m_ended = rc == Z_STREAM_END;
            if (rc == Z_BUF_ERROR && produced == 0) {
                break; // nothing more can come of the input given so far
            }
        }
        return More;
    }
    // Whether the stream came to its end: a body cut inside it is no whole body.
    bool ended() const { return m_ended; }

private:
    z_stream m_stream {};
    bool m_ok = false;
    bool m_ended = false;
};

// The body as it is put together, on the pool's threads: appending megabytes (each growth copies
// all that came before) and inflating a thousandfold held the window for hundreds of milliseconds.
// One piece at a time is given to it, and nothing else touches it meanwhile; it holds no object of
// the window's thread, so a job still running when its reply has gone only finishes its piece.
struct BodySink {
    BodySink(bool compressed, qint64 expectedLength, qint64 maxBytes)
        : inflater(compressed ? std::make_unique<Inflater>() : nullptr)
        , maxBytes(maxBytes)
    {
        if (!compressed && expectedLength > 0 && expectedLength <= maxBytes) {
            body.reserve(expectedLength);
        }
    }

    Inflater::Result add(const QByteArray &piece)
    {
        Inflater::Result result = Inflater::More;
        if (inflater) {
            result = inflater->feed(piece, body, maxBytes, abandoned);
        } else if (body.size() + piece.size() > maxBytes) {
            result = Inflater::TooLarge;
        } else {
            body += piece;
        }
        if (result != Inflater::More) {
            body = {}; // freed here rather than on the window's thread
        }
        return result;
    }

    const std::unique_ptr<Inflater> inflater;
    const qint64 maxBytes;
    QByteArray body;
    std::atomic_bool abandoned { false };
};

// The reply's body, taken as it comes. Qt hands over at most kChunkBytes at a time (and waits for
// it to be read); each piece is added to the body on the pool while the window goes on, and the
// next is read when that is done, so a sender faster than the pool waits in Qt's buffer.
class BodyReader : public QObject
{
public:
    static constexpr qint64 kChunkBytes = 256 * 1024;

    BodyReader(QNetworkReply *reply, qint64 maxBytes)
        : QObject(reply)
        , m_reply(reply)
        , m_maxBytes(maxBytes)
    {
        // Qt's network thread then hands over at most this much at a time (and waits for it to
        // be read), where it would otherwise pass on all it read from the socket at once.
        reply->setReadBufferSize(kChunkBytes);
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            if (m_sink) {
                return; // the body has begun: what it is was settled by the first headers
            }
            const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
            if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate") {
                m_compressed = true;
                return;
            }
            if (!encoding.isEmpty() && encoding != "identity") {
                fail({ HttpClientError::BadResponse, 0,
                    QStringLiteral("Reply in an encoding that was not asked for: %1")
                        .arg(QString::fromLatin1(encoding.left(32))),
                    {} });
                return;
            }
            m_expectedLength = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        });
        connect(reply, &QIODevice::readyRead, this, [this] { readPiece(); });
        connect(reply, &QNetworkReply::finished, this, [this] {
            readPiece();
            settle();
        });
        connect(&m_piece, &QFutureWatcherBase::finished, this, [this] { pieceAdded(); });
    }
    ~BodyReader() override
    {
        if (m_sink) {
            m_sink->abandoned = true;
        }
    }

    // Whether the reply has finished and its body is whole or will never be: an abort ends the
    // wait at once, whatever piece the pool is still adding.
    bool isDone() const
    {
        return m_reply->isFinished()
            && (m_failure || m_reply->error() == QNetworkReply::OperationCanceledError
                || (!m_adding && m_reply->bytesAvailable() == 0));
    }
    // Runs `resume` once isDone() holds (not yet: it is asked first), unless this reader goes
    // first.
    void whenDone(std::coroutine_handle<> resume) { m_waiting = resume; }

    // Ends the transfer, and the wait for its body, as cancelled: its caller has gone or the
    // client is closing. The wait ends before this returns.
    void cancel()
    {
        if (!m_failure) {
            fail({ HttpClientError::Cancel, 0, QStringLiteral("Operation canceled"), {} });
        }
        settle();
    }

    // Set when the body could not be taken; the transfer has been aborted then.
    const std::optional<HttpClientError> &failure() const { return m_failure; }

    // The whole body, once isDone() holds and the reply had no transport error.
    QByteArray take()
    {
        if (m_adding && !m_failure) {
            // Only an abort ends the wait with a piece still being added, and its send fails
            // before it takes the body; the pool's piece is never read under its hands.
            fail({ HttpClientError::Cancel, 0, QStringLiteral("Operation canceled"), {} });
        }
        // A compressed reply with no byte at all (a 204, an error status) has an empty body; one
        // whose stream began must have ended.
        if (m_compressed && !m_failure && m_sink && !m_sink->inflater->ended()) {
            fail({ HttpClientError::BadResponse, 0, QStringLiteral("Compressed reply cut short"), {} });
        }
        if (m_failure) {
            throw *m_failure;
        }
        return m_sink ? std::exchange(m_sink->body, {}) : QByteArray();
    }

private:
    void readPiece()
    {
        // An aborted reply is closed: nothing more can be read of it.
        if (m_failure || m_adding || !m_reply->isOpen()) {
            return;
        }
        const QByteArray piece = m_reply->readAll();
        if (piece.isEmpty()) {
            return;
        }
        if (!m_sink) {
            m_sink = std::make_shared<BodySink>(m_compressed, m_expectedLength, m_maxBytes);
        }
        m_adding = true;
        // Ahead of queued picture decodes: a reply's caller (often a whole screen) waits for it.
        m_piece.setFuture(
            QtConcurrent::task([sink = m_sink, piece] { return sink->add(piece); }).withPriority(1).spawn());
    }
    void pieceAdded()
    {
        m_adding = false;
        switch (m_failure ? Inflater::More : m_piece.result()) {
        case Inflater::More:
            break;
        case Inflater::Failed:
            fail({ HttpClientError::BadResponse, 0, QStringLiteral("Compressed reply could not be inflated"), {} });
            break;
        case Inflater::TooLarge:
            fail({ HttpClientError::TooLarge, 0, watchdogText(HttpClientError::TooLarge, {}, m_maxBytes), {} });
            break;
        }
        readPiece();
        settle();
    }
    void fail(HttpClientError error)
    {
        m_failure = std::move(error);
        if (m_sink) {
            m_sink->abandoned = true;
        }
        if (!m_reply->isFinished()) {
            m_reply->abort();
        }
    }
    // Resumes the waiting send once the body is done: the last thing each handler does, as the
    // send goes on from here to its caller.
    void settle()
    {
        if (m_waiting && isDone()) {
            std::exchange(m_waiting, {}).resume();
        }
    }

    QNetworkReply *m_reply;
    qint64 m_maxBytes;
    bool m_compressed = false;
    qint64 m_expectedLength = 0;
    std::shared_ptr<BodySink> m_sink; // made with the first piece
    QFutureWatcher<Inflater::Result> m_piece; // the piece being added, if m_adding
    bool m_adding = false;
    std::coroutine_handle<> m_waiting;
    std::optional<HttpClientError> m_failure;
};

// Waits for the reply to finish and its body to be put together (or to fail). Use it as a named
// local, like the awaitables of common/utils/coro_utils.h.
struct BodyDone {
    BodyReader *reader;

    bool await_ready() const { return reader->isDone(); }
    void await_suspend(std::coroutine_handle<> h) const { reader->whenDone(h); }
    void await_resume() const noexcept { }
};

// The body of one attempt, readable once. Qt's HTTP/1 channel sends a request again by itself
// when the server closes the connection before answering, up to three times in all; for a POST that
// is a request the caller never made (one analytics batch stored several times, every retry of the
// push id tripled). Qt resends only if it can rewind the body, so a body that cannot be rewound
// fails the reply instead, and the caller's own retry rules stay the only ones. (Qt never rewinds
// it for the first sending; redirects are followed by hand, with a new body.)
class OneShotBody : public QIODevice
{
public:
    explicit OneShotBody(QByteArray data)
        : m_data(std::move(data))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    qint64 size() const override { return m_data.size(); }
    bool reset() override { return false; }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 n = std::min(max, qint64(m_data.size()) - pos());
        if (n <= 0) {
            return 0;
        }
        std::memcpy(out, m_data.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
};

QString watchdogText(HttpClientError::Kind kind, const HttpClient::Timeouts &t, qint64 maxBytes)
{
    switch (kind) {
    case HttpClientError::ConnectTimeout:
        return QStringLiteral("Connecting timed out [%1ms]").arg(t.connectMs);
    case HttpClientError::SendTimeout:
        return QStringLiteral("Sending timed out [%1ms]").arg(t.sendMs);
    case HttpClientError::Deadline:
        return QStringLiteral("Request took longer than its deadline [%1ms]").arg(t.totalMs);
    case HttpClientError::TooLarge:
        return QStringLiteral("Reply larger than the maximum [%1 bytes]").arg(maxBytes);
    default:
        return QStringLiteral("Receiving data timeout[%1ms]").arg(t.receiveMs);
    }
}

QList<QSslCertificate> loadExtraAuthorities()
{
    const QString path = BuildSettings::string(QString::fromLatin1(SettingKeys::extraCaFile));
    if (path.isEmpty()) {
        return {};
    }
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(path, QSsl::Pem);
    if (certs.isEmpty()) {
        qCCritical(lcNet) << "no certificate could be read from network/extra_ca_file" << path;
    }
    return certs;
}

bool isHeaderSafe(const QByteArray &name, const QByteArray &value)
{
    const auto control = [](char c) { return (uchar(c) < 0x20 && c != '\t') || uchar(c) == 0x7f; };
    return !name.isEmpty()
        && std::none_of(name.cbegin(), name.cend(), [&](char c) { return control(c) || c == ':' || c == ' '; })
        && std::none_of(value.cbegin(), value.cend(), control);
}

// What a lane's manager answers a transfer it does not make with (the client closed, an address
// that is not http(s)): the error, reported as a transfer's failure is (after the caller had the
// reply in hand), and nothing sent anywhere.
class RefusedReply : public QNetworkReply
{
public:
    RefusedReply(const QNetworkRequest &request, QNetworkAccessManager::Operation operation, NetworkError error,
        const QString &text, QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        setError(error, text);
        open(QIODevice::ReadOnly);
        setFinished(true);
        QMetaObject::invokeMethod(
            this,
            [this, error] {
                emit errorOccurred(error);
                emit finished();
            },
            Qt::QueuedConnection);
    }
    void abort() override { }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

} // namespace

QNetworkReply *ClosableNetworkManager::createRequest(
    Operation operation, const QNetworkRequest &request, QIODevice *outgoingData)
{
    if (m_refusing) {
        return new RefusedReply(
            request, operation, QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"), this);
    }
    const QString scheme = request.url().scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) {
        return new RefusedReply(request, operation, QNetworkReply::ProtocolUnknownError,
            QStringLiteral("Unsupported address: %1").arg(scheme.left(32)), this);
    }
    return QNetworkAccessManager::createRequest(operation, request, outgoingData);
}

QString HttpClientError::toString() const
{
    switch (kind) {
    case BadResponse:
        return QStringLiteral("Http status error [%1]").arg(statusCode);
    case Cancel:
        return QStringLiteral("Request cancelled");
    default:
        return message;
    }
}

HttpClient::HttpClient(QObject *parent)
    : QObject(parent)
    , m_cookies(new QNetworkCookieJar(this))
{
    AppQuit::whenQuitting([self = QPointer<HttpClient>(this)] {
        if (self) {
            self->close();
            self->endNetworkThreads();
        }
    });
}

HttpClient::~HttpClient()
{
    // The lanes' replies go with their managers, each telling its lane it has ended: while this
    // client is still whole, and with no lane left to be deleted later.
    m_tearingDown = true;
    m_hosts.clear();
    m_lanes.clear();
}

void HttpClient::close()
{
    m_closed = true;
    for (const auto &[key, manager] : m_lanes) {
        manager->refuseNewTransfers();
    }
    // Aborting resumes the caller at once, and its error path may send or drop other replies.
    QList<QPointer<QNetworkReply>> open;
    for (const auto &[key, manager] : m_lanes) {
        for (QNetworkReply *reply : manager->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
            open.append(reply);
        }
    }
    for (const QPointer<QNetworkReply> &reply : open) {
        if (!reply) {
            continue;
        }
        // A reply that has finished may still have its body put together; its send ends too.
        const QObjectList children = reply->children();
        const auto body = std::find_if(children.cbegin(), children.cend(),
            [](QObject *child) { return dynamic_cast<BodyReader *>(child) != nullptr; });
        if (body != children.cend()) {
            static_cast<BodyReader *>(*body)->cancel();
        } else if (!reply->isFinished()) {
            reply->abort();
        }
    }
}

void HttpClient::endNetworkThreads()
{
    // Every reply has finished (close), and its owner has had its end. One left would still be the
    // receiver of Qt's network thread at a point where that thread waits for this one (a
    // handshake that has just completed): the thread could not end while this one waits for it.
    // Gone, it is no receiver.
    QList<QPointer<QNetworkReply>> left;
    for (const auto &[key, manager] : m_lanes) {
        for (QNetworkReply *reply : manager->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
            left.append(reply);
        }
    }
    for (const QPointer<QNetworkReply> &reply : left) {
        delete reply.data();
    }
    for (const auto &[key, manager] : m_lanes) {
        // Ends the manager's network thread and waits for it, closing its connections there.
        manager->clearConnectionCache();
    }
}

std::shared_ptr<HttpHostLink> HttpClient::lane(const HttpProxy &proxy, const QUrl &url)
{
    const QString key = proxy.host + QLatin1Char(':') + QString::number(proxy.port) + QLatin1Char(' ')
        + url.scheme().toLower() + QLatin1String("://") + url.host().toLower() + QLatin1Char(':')
        + QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
    std::shared_ptr<HttpHostLink> &link = m_hosts[key];
    if (!link || link->givenUp) {
        link = std::make_shared<HttpHostLink>();
        auto manager = std::make_unique<ClosableNetworkManager>();
        if (m_closed) {
            manager->refuseNewTransfers();
        }
        // Redirects are followed by hand (send) or by the caller's own policy (raw transfers).
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        manager->setProxy(proxy.isDirect() ? QNetworkProxy(QNetworkProxy::NoProxy)
                                           : QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host, proxy.port));
        manager->setCookieJar(m_cookies);
        m_cookies->setParent(this); // the manager takes the jar for its own otherwise
        connect(manager.get(), &QNetworkAccessManager::finished, this, &HttpClient::transferFinished);
        link->manager = manager.get();
        m_lanes[manager.get()] = std::move(manager);
        link->lastUsed = ++m_laneUses;
        std::shared_ptr<HttpHostLink> made = link;
        dropIdleLanes(key);
        return made;
    }
    link->lastUsed = ++m_laneUses;
    return link;
}

void HttpClient::dropIdleLanes(const QString &keep)
{
    for (auto it = m_hosts.begin(); it != m_hosts.end();) {
        // Already on its way out (see leaveLane).
        it = it->first != keep && it->second->givenUp && it->second->inFlight == 0 ? m_hosts.erase(it) : std::next(it);
    }
    // Each origin a request went to (a redirect's too) has a lane: beyond a few, the idle ones
    // least used of late go, their connections with them.
    while (m_hosts.size() > kMaxKeptLanes) {
        auto oldest = m_hosts.end();
        for (auto it = m_hosts.begin(); it != m_hosts.end(); ++it) {
            if (it->first != keep && it->second->inFlight == 0 && !it->second->givenUp
                && (oldest == m_hosts.end() || it->second->lastUsed < oldest->second->lastUsed)) {
                oldest = it;
            }
        }
        if (oldest == m_hosts.end()) {
            return;
        }
        ClosableNetworkManager *manager = oldest->second->manager;
        m_hosts.erase(oldest);
        deleteLane(manager);
    }
}

void HttpClient::leaveLane(const std::shared_ptr<HttpHostLink> &link)
{
    if (--link->inFlight == 0 && link->givenUp && !m_tearingDown) {
        deleteLane(link->manager);
    }
}

void HttpClient::deleteLane(ClosableNetworkManager *manager)
{
    // Not at once: this may run inside a signal of one of its replies. Deleting the manager
    // frees all it holds, its connections among them.
    QMetaObject::invokeMethod(
        this,
        [this, manager, alive = QPointer<ClosableNetworkManager>(manager)] {
            if (alive) {
                m_lanes.erase(manager);
            }
        },
        Qt::QueuedConnection);
}

void HttpClient::watchLane(
    QNetworkReply *reply, const std::shared_ptr<HttpHostLink> &link, std::function<void(bool queued)> limitReached)
{
    ++link->inFlight;
    new LaneWatch(
        reply, m_timeouts.connectMs, link, std::move(limitReached), [self = QPointer<HttpClient>(this), link] {
            if (self) {
                self->leaveLane(link);
            }
        });
}

QNetworkReply *HttpClient::get(const QNetworkRequest &request, const HttpProxy &proxy)
{
    const std::shared_ptr<HttpHostLink> link = lane(proxy, request.url());
    QNetworkReply *reply = link->manager->get(request);
    const QPointer<QNetworkReply> ended(reply);
    watchLane(reply, link, [ended](bool queued) {
        // Queued behind the origin's answered requests, it waits: the caller's own limits bound that.
        if (!queued && ended && !ended->isFinished()) {
            ended->abort();
        }
    });
    return reply;
}

HttpRequest HttpEndpoint::request(QString method, QString path) const
{
    HttpRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.baseUrl = baseUrl;
    request.proxy = proxy;
    return request;
}

QNetworkReply *HttpEndpoint::get(const QNetworkRequest &request) const
{
    return client->get(request, proxy);
}

QSslConfiguration HttpClient::sslConfiguration()
{
    // Never destroyed: its certificates belong to the TLS back end, which may be gone by the time
    // the static destructors run.
    static const auto *config = [] {
        auto *c = new QSslConfiguration(QSslConfiguration::defaultConfiguration());
        c->addCaCertificates(loadExtraAuthorities());
        return c;
    }();
    return *config;
}

QByteArray HttpClient::encodeQuery(const QueryList &query)
{
    QByteArray out;
    for (const auto &[key, value] : query) {
        if (!out.isEmpty()) {
            out += '&';
        }
        out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

QUrl HttpClient::resolve(const QString &baseUrl, const QString &path, const QueryList &query)
{
    QUrl url(path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"))
            ? path
            : baseUrl + (path.startsWith(QLatin1Char('/')) || path.isEmpty() ? path : QLatin1Char('/') + path));
    if (!query.isEmpty()) {
        url.setQuery(QString::fromLatin1(encodeQuery(query)), QUrl::StrictMode);
    }
    return url;
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    QUrl url = resolve(request.baseUrl, request.path, request.query);
    // QUrl turns "%2E" back into ".", so an id of dots taken from a link would climb to another
    // endpoint; no endpoint has such a segment, so the request is refused before it leaves.
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    if (segments.contains(QLatin1String(".")) || segments.contains(QLatin1String(".."))) {
        throw HttpClientError { HttpClientError::Other, 0, QStringLiteral("Unsupported address: dot segment in path"),
            {} };
    }
    const HeaderList headers = request.headers;
    // A line break in a header would end it and start another: such a request never leaves.
    for (const auto &[name, value] : headers) {
        if (!isHeaderSafe(name, value)) {
            throw HttpClientError { HttpClientError::Other, 0,
                QStringLiteral("Header refused: %1 holds control characters").arg(QString::fromLatin1(name.left(64))),
                {} };
        }
    }
    QString method = request.method.toUpper();
    QByteArray body = method == QLatin1String("POST") ? request.body : QByteArray();
    const QUrl origin = url;
    const bool bodyOrSession = !body.isEmpty() || std::any_of(headers.cbegin(), headers.cend(), [](const auto &header) {
        return RedirectRule::isCredentials(header.first);
    });
    const Timeouts timeouts = m_timeouts;
    const qint64 maxBytes = m_maxReplyBytes;
    const bool abortable = !request.abortWith.isNull();
    // One deadline for the request, redirects included.
    QElapsedTimer elapsed;
    elapsed.start();

    for (int hop = 0;; ++hop) {
        if (m_closed || (abortable && !request.abortWith)) {
            throw HttpClientError { HttpClientError::Cancel, 0, QStringLiteral("Operation canceled"), {} };
        }
        if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) {
            throw HttpClientError { HttpClientError::Other, 0,
                QStringLiteral("Unsupported address: %1").arg(url.scheme()), {} };
        }
        const std::shared_ptr<HttpHostLink> host = lane(request.proxy, url);
        QNetworkRequest req(url);
        req.setSslConfiguration(sslConfiguration());
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // Named here, Qt leaves the body as it comes and BodyReader inflates it within the bound;
        // Qt's own inflating, with the chunked reading, stalls on a body that expands a
        // thousandfold until the receive time-out.
        req.setRawHeader("Accept-Encoding", "gzip, deflate");
        bool sentCredentials = false;
        for (const auto &[name, value] : headers) {
            const bool credentials = RedirectRule::isCredentials(name);
            if (credentials && !RedirectRule::sameOrigin(url, origin)) {
                continue; // a second guard: a request with the session is not redirected there
            }
            sentCredentials = sentCredentials || credentials;
            req.setRawHeader(name, value);
        }
        QNetworkReply *reply = nullptr;
        if (method == QLatin1String("GET")) {
            reply = host->manager->get(req); // sending a GET again changes nothing on the server
        } else {
            auto *device = new OneShotBody(body);
            reply = host->manager->sendCustomRequest(req, method.toLatin1(), device);
            device->setParent(reply);
        }
        auto *watchdog = new Watchdog(reply, timeouts, maxBytes, timeouts.totalMs - int(elapsed.elapsed()));
        watchLane(reply, host, [watchdog](bool queued) { watchdog->connectLimitReached(queued); });
        auto *received = new BodyReader(reply, maxBytes);
        if (abortable) {
            // The wait below ends inside the owner's destructor, also while the body of a reply
            // that has finished is still being put together.
            connect(request.abortWith, &QObject::destroyed, received, [received] { received->cancel(); });
        }
        BodyDone done { received };
        co_await done;
        reply->deleteLater();

        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (const auto &expired = watchdog->failure()) {
            throw *expired;
        }
        if (const auto &failure = received->failure()) {
            throw *failure;
        }
        if (status >= 300 && status < 400 && reply->hasRawHeader("Location")) {
            if (hop >= kMaxRedirects) {
                throw HttpClientError { HttpClientError::Other, status, QStringLiteral("Redirect loop detected"), {} };
            }
            const QUrl next = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
            // Never from TLS down to plain text: the query carries the session's signature and a
            // 307 would even resend the body in the clear.
            if (url.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https")) {
                throw HttpClientError { HttpClientError::Other, status,
                    QStringLiteral("Redirect to a less safe address refused: %1").arg(next.scheme()), {} };
            }
            // The body and the session are the request's own: they never go to another origin, and
            // sent there without them it would be another request. It fails here, as itself, and
            // nothing reaches that origin.
            if (!RedirectRule::mayFollow(origin, next, bodyOrSession)) {
                throw HttpClientError { HttpClientError::Other, status,
                    QStringLiteral("Redirect to another origin refused: %1").arg(next.host()), {} };
            }
            // Sent on as a GET without its body (a 303, or a 301 or 302 to a POST, as browsers do),
            // it would be another request, and that one's answer would pass for this one's: an
            // upload counted as accepted though its body never arrived. Only 307 and 308, which
            // resend it whole, are followed.
            if (method != QLatin1String("GET")
                && (status == 303 || ((status == 301 || status == 302) && method == QLatin1String("POST")))) {
                throw HttpClientError { HttpClientError::Other, status,
                    QStringLiteral("Redirect that drops the request's body refused: %1").arg(status), {} };
            }
            url = next;
            continue;
        }
        const auto error = reply->error();
        // A transport error after a success status is a body cut short (its length not reached,
        // a chunk broken or its last one missing): whatever arrived is no reply.
        const bool answered = status != 0;
        if (error != QNetworkReply::NoError && (!answered || (status >= 200 && status <= 299))) {
            HttpClientError::Kind kind = HttpClientError::Connection;
            if (error == QNetworkReply::SslHandshakeFailedError) {
                kind = HttpClientError::BadCertificate;
            } else if (error == QNetworkReply::OperationCanceledError) {
                kind = HttpClientError::Cancel;
            }
            // The refused resend is the server closing the connection; Qt's own text for it would
            // send the reader to the upload. One text for both, so a retry logs the same reason.
            const bool closed
                = error == QNetworkReply::ContentReSendError || error == QNetworkReply::RemoteHostClosedError;
            const QString message = !closed ? reply->errorString()
                : answered                  ? QStringLiteral("Connection closed before the whole reply arrived")
                                            : QStringLiteral("Connection closed by the server before the reply");
            throw HttpClientError { kind, 0, message, {} };
        }
        QByteArray payload = received->take();
        if (status < 200 || status > 299) {
            throw HttpClientError { HttpClientError::BadResponse, status, reply->errorString(), payload };
        }
        HttpResponse response { status, std::move(payload), url, sentCredentials };
        co_return response;
    }
}
