/*
 * Plays the back end for tests: an HTTPS server on the loopback address that records what it
 * receives and answers from routes, pictures or fixture files. handleRequest stores the request
 * with the result of its signature check, then looks for an answer in this order: exact route,
 * longest prefix route, picture, fixture, 404. A reply from a route or fixture passes through the
 * reply filter, and respond then sends it at once, later, in pieces through trickle, or not at
 * all. The certificate folder is shared by all instances and read in the constructor, so it has to
 * be set before a server is built.
 */
#include "fake_backend.h"

#include "common/config/build_settings.h"
#include "common/net/qz_aes_encrypt.h"
#include "source_folder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QSslKey>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <memory>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

namespace {

QString methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    default:
        return QStringLiteral("OTHER");
    }
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing, unreadable or empty file gives the same empty array, which the callers take as
    // "nothing there".
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pictures, the page script, plus the developer pages' test web page and test installation package.
QByteArray staticFileType(const QString &path)
{
    static const QList<QPair<QString, QByteArray>> types { { QStringLiteral(".png"), "image/png" },
        { QStringLiteral(".jpg"), "image/jpeg" }, { QStringLiteral(".jpeg"), "image/jpeg" },
        { QStringLiteral(".webp"), "image/webp" }, { QStringLiteral(".gif"), "image/gif" },
        { QStringLiteral(".svg"), "image/svg+xml" }, { QStringLiteral(".html"), "text/html; charset=utf-8" },
        { QStringLiteral(".js"), "text/javascript; charset=utf-8" },
        { QStringLiteral(".apk"), "application/vnd.android.package-archive" } };
    for (const auto &[suffix, type] : types) {
        if (path.endsWith(suffix, Qt::CaseInsensitive)) {
            return type;
        }
    }
    return {};
}

// Fixtures name this server's own address "{base}", so pictures load on any port.
QByteArray withBase(QByteArray fixture, const QByteArray &base)
{
    return fixture.replace("{base}", base);
}

} // namespace

QByteArray FakeBackend::fixtureFile(const QString &method, const QString &path) const
{
    // The path brings its own leading slash, so a GET of "/a/b" reads "GET/a/b.json" in the
    // fixture folder. A trailing slash is dropped, which lets "/a/b/" share that file.
    QString file = m_fixtureDir + QLatin1Char('/') + method + path;
    if (file.endsWith(QLatin1Char('/'))) {
        file.chop(1);
    }
    // Empty until the server listens, so "{base}" is filled in per request and not when fixtures
    // are chosen.
    const QByteArray base = baseUrl().toLatin1();
    QByteArray fixture = readFile(file + QStringLiteral(".json"));
    if (!fixture.isEmpty()) {
        return withBase(fixture, base);
    }
    // One file serves every id: a path segment of digits matches the segment "{id}", and "{id}"
    // in the file becomes that number ("GET/tarvo/api/v1/topics/{id}.json").
    QStringList segments = path.split(QLatin1Char('/'));
    QString id;
    for (QString &segment : segments) {
        bool isNumber = false;
        segment.toLongLong(&isNumber);
        if (isNumber) {
            // With several numbers the last one wins: "/a/12/b/34" looks for
            // "/a/{id}/b/{id}.json", and each "{id}" in that file becomes 34.
            id = segment;
            segment = QStringLiteral("{id}");
        }
    }
    // Without a number the pattern would be the file already tried above.
    if (id.isEmpty()) {
        return {};
    }
    QString pattern = m_fixtureDir + QLatin1Char('/') + method + segments.join(QLatin1Char('/'));
    if (pattern.endsWith(QLatin1Char('/'))) {
        pattern.chop(1);
    }
    fixture = readFile(pattern + QStringLiteral(".json"));
    fixture.replace("{id}", id.toLatin1());
    return withBase(fixture, base);
}

QString FakeBackend::Received::queryValue(const QString &key) const
{
    // The first match wins when a key is repeated. A missing key and an empty value both give an
    // empty string.
    for (const auto &[k, v] : query) {
        if (k == key) {
            return v;
        }
    }
    return {};
}

QByteArray FakeBackend::Received::header(const QByteArray &name) const
{
    // HTTP header names ignore case, so "content-type" finds "Content-Type". Use hasHeader to tell
    // an absent header from an empty one.
    for (const auto &[k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0) {
            return v;
        }
    }
    return {};
}

bool FakeBackend::Received::hasHeader(const QByteArray &name) const
{
    for (const auto &[k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

FakeBackend::Reply FakeBackend::Reply::envelope(const QByteArray &dataJson, int status, const QString &message)
{
    // The status goes into the JSON body and isn't passed on as the HTTP status. dataJson is
    // inserted as it stands and must already be valid JSON, while the message is dumped as a JSON
    // string so that quotes are escaped. Data "[1]" with status 200 and no message gives
    // {"status":200,"data":[1]}.
    QByteArray body = "{\"status\":" + QByteArray::number(status);
    if (!message.isEmpty()) {
        body += ",\"message\":" + QByteArray::fromStdString(nlohmann::json(message.toStdString()).dump());
    }
    if (!dataJson.isEmpty()) {
        body += ",\"data\":" + dataJson;
    }
    body += '}';
    return json(body);
}

namespace {
// A function-local static is set up on first use, so it doesn't depend on the order in which
// globals start. The reference lets the getter and the setter share one string.
QString &certificateDirSetting()
{
    // The build folder's test certificates, beside the folder the programs are built into.
    static QString dir = QDir::cleanPath(SourceFolder::programDir() + QStringLiteral("/../test-certs"));
    return dir;
}
} // namespace

QString FakeBackend::certificateDir()
{
    return certificateDirSetting();
}

void FakeBackend::setCertificateDir(const QString &dir)
{
    // Servers already built keep the certificate they loaded; only later ones read from the new
    // folder.
    certificateDirSetting() = dir;
}

QString FakeBackend::caFile()
{
    return certificateDir() + QStringLiteral("/test-ca.pem");
}

FakeBackend::FakeBackend(Certificate certificate, QObject *parent)
    : QAbstractHttpServer(parent)
{
    // Both stems need a .pem and a .key file that belong together, the key being RSA. TLS is set
    // up here because it applies to the listen call that start makes later.
    const QString stem = certificate == Certificate::Trusted ? QStringLiteral("server") : QStringLiteral("untrusted");
    const QSslCertificate cert(readFile(certificateDir() + '/' + stem + ".pem"), QSsl::Pem);
    const QSslKey key(readFile(certificateDir() + '/' + stem + ".key"), QSsl::Rsa, QSsl::Pem);
    sslSetup(cert, key);
}

FakeBackend::~FakeBackend() = default;

quint16 FakeBackend::start(quint16 port)
{
    // Port 0 lets the system pick a free one; the return value is the port in use, or 0 if
    // listening failed.
    return listen(QHostAddress::LocalHost, port);
}

QString FakeBackend::baseUrl() const
{
    // serverPorts isn't a const method, hence the cast. Before start there is no port and the
    // address is empty.
    const auto ports = const_cast<FakeBackend *>(this)->serverPorts();
    return ports.isEmpty() ? QString() : QStringLiteral("https://127.0.0.1:%1").arg(ports.first());
}

void FakeBackend::route(const QString &method, const QString &path, Reply reply)
{
    // The reply is copied into the handler, so each request to this route starts from the same
    // one, whatever the filter changed before.
    route(method, path, Handler([reply](const Received &) { return reply; }));
}

void FakeBackend::route(const QString &method, const QString &path, Handler handler)
{
    // The key is method, space, path, as in "GET /a/b". The method must be spelled as methodName
    // gives it, in capitals, and the path carries no query.
    m_routes.insert(method + QLatin1Char(' ') + path, std::move(handler));
}

void FakeBackend::routePrefix(const QString &method, const QString &prefix, Handler handler)
{
    m_prefixRoutes.insert(method + QLatin1Char(' ') + prefix, std::move(handler));
}

QList<FakeBackend::Received> FakeBackend::requestsTo(const QString &path) const
{
    QList<Received> out;
    for (const auto &r : m_requests) {
        if (r.path == path) {
            out << r;
        }
    }
    return out;
}

bool FakeBackend::verifySignature(const Received &request)
{
    // Recomputed from the back end's rule with nothing of the client's signer, so that a fault in
    // the signer fails the tests: the pairs sorted by key, "key=value" run together, then the body
    // text, then the salt; the MD5 in lower-case hex.
    QList<QPair<QString, QString>> pairs;
    QString sig;
    for (const auto &[k, v] : request.query) {
        // The signature can't cover itself, so it is taken out of the pairs. A query of b=2, a=1
        // and a sig, with the body {}, is hashed as "a=1b=2{}" followed by the salt.
        if (k == QLatin1String("sig")) {
            sig = v;
        } else {
            pairs.append({ k, v });
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QByteArray text;
    for (const auto &[k, v] : pairs) {
        text += (k + QLatin1Char('=') + v).toUtf8();
    }
    // The signature covers the body text exactly as it was sent; a bodiless POST signs "{}". A
    // multipart upload signs its query alone.
    if (!request.header("content-type").startsWith("multipart/form-data")) {
        text += request.body.isEmpty() && request.method == QLatin1String("POST") ? QByteArray("{}") : request.body;
    }
    text += BuildSettings::string(QString::fromLatin1(SettingKeys::signSalt)).toUtf8();
    // A request without a signature is invalid. toHex gives lower case, so the same digest in
    // capitals fails too.
    return !sig.isEmpty() && QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex() == sig.toLatin1();
}

std::optional<QString> FakeBackend::decryptPhoneText(const QString &encrypted)
{
    const QByteArray key = BuildSettings::string(QString::fromLatin1(SettingKeys::phoneKey)).toUtf8();
    const QByteArray raw = QByteArray::fromBase64(encrypted.toLatin1());
    // The decoded bytes are a 16-byte initialisation vector followed by the ciphertext. At least
    // one cipher block must follow the vector, which makes 32 the minimum, and CBC data comes in
    // whole blocks of 16. AES-128 needs a key of exactly 16 bytes.
    if (key.size() != 16 || raw.size() < 32 || raw.size() % 16 != 0) {
        return std::nullopt;
    }
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // OpenSSL may write up to one block more than it is given; the vector's 16 bytes, counted in
    // raw.size() but not decrypted, provide that room.
    QByteArray plain(raw.size(), Qt::Uninitialized);
    int len = 0;
    int total = 0;
    const auto *in = reinterpret_cast<const unsigned char *>(raw.constData());
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    if (!ctx
        || EVP_DecryptInit_ex(
               ctx.get(), EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char *>(key.constData()), in)
            != 1
        || EVP_DecryptUpdate(ctx.get(), out, &len, in + 16, int(raw.size() - 16)) != 1) {
        return std::nullopt;
    }
    total = len;
    // The last block is held back until here, where its padding is checked and removed. For an
    // 11-character number the update yields 0 bytes and this call 11, so the text is cut to 11.
    // Bad padding, the usual result of a wrong key, gives nullopt.
    if (EVP_DecryptFinal_ex(ctx.get(), out + total, &len) != 1) {
        return std::nullopt;
    }
    total += len;
    plain.truncate(total);
    return QString::fromUtf8(plain);
}

std::optional<QString> FakeBackend::decryptPhone(const QByteArray &body)
{
    // The last argument turns off exceptions: malformed text gives a discarded value, which fails
    // the is_object test below.
    const auto json = nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    const std::string name = asciiAdd().toStdString();
    // The order matters: operator[] on a const object needs the key to exist, so contains is asked
    // first.
    if (!json.is_object() || !json.contains(name) || !json[name].is_string()) {
        return std::nullopt;
    }
    return decryptPhoneText(QString::fromStdString(json[name].get<std::string>()));
}

bool FakeBackend::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Received r;
    r.method = methodName(request.method());
    r.path = request.url().path();
    // Values are decoded before they are stored, so the signature is checked over the plain text:
    // "q=a%20b" counts as "q=a b".
    for (const auto &[k, v] : QUrlQuery(request.url()).queryItems(QUrl::FullyDecoded)) {
        r.query.append({ k, v });
    }
    r.headers = request.headers();
    r.body = request.body();
    r.sigValid = verifySignature(r);
    // Recorded before an answer is chosen, so requests that end in a 404 or a signature error show
    // up in requestsTo as well.
    m_requests.append(r);

    // Shared because a responder can't be copied, yet the callbacks that send a delayed or
    // piecemeal reply must keep it alive after this method returns.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    // A copy: a handler may add routes while it runs.
    Handler handler;
    if (const auto it = m_routes.constFind(r.method + QLatin1Char(' ') + r.path); it != m_routes.constEnd()) {
        handler = it.value();
    } else if (!r.path.contains(QLatin1String(".."))) {
        // The longest prefix that the path starts with.
        qsizetype longest = 0;
        for (auto it = m_prefixRoutes.constBegin(); it != m_prefixRoutes.constEnd(); ++it) {
            const QString &key = it.key();
            const qsizetype space = key.indexOf(QLatin1Char(' '));
            // Lengths include the method, but only keys with the same method compete, so the
            // longer key has the longer prefix. For "/a/b/c", "GET /a/b" (8) beats "GET /a" (6) in
            // whatever order they come.
            if (key.size() > longest && QStringView(key).left(space) == r.method
                && r.path.startsWith(QStringView(key).mid(space + 1))) {
                handler = it.value();
                longest = key.size();
            }
        }
    }
    // Pictures are answered ahead of the signature check and the reply filter; a route for the
    // same path goes first.
    if (!handler && servePicture(responder, r)) {
        return true;
    }
    QByteArray fixture;
    if (!handler && !m_fixtureDir.isEmpty() && !r.path.contains(QLatin1String(".."))) {
        fixture = fixtureFile(r.method, r.path);
    }
    // Checked before the signature, so an unknown endpoint shows as 404 even when the request is
    // badly signed.
    if (!handler && fixture.isEmpty()) {
        respond(responder, Reply::json("{\"error\":\"no such endpoint\"}", 404));
        return true;
    }
    if (!r.sigValid && m_rejectBadSig && !isUnsignedPath(r.path)) {
        respond(responder, Reply::envelope({}, 400, QStringLiteral("签名错误")));
        return true;
    }
    // The handler gets the recorded request, including sigValid, so it can judge the signature
    // itself when bad ones aren't rejected.
    Reply reply = handler ? handler(r) : Reply::json(fixture);
    if (m_replyFilter) {
        m_replyFilter(r, reply);
    }
    if (reply.reset) {
        // After the server has read the request, as a back end that fails mid-way does; queued so
        // that the server is done with the socket first.
        QTimer::singleShot(0, socket, [socket] { socket->abort(); });
        return true;
    }
    // Raw bytes replace the whole response, status line and headers included. disconnectFromHost
    // waits until they are written before it closes. With the socket as context, the timer does
    // nothing if the socket is destroyed first.
    if (!reply.raw.isEmpty()) {
        QTimer::singleShot(0, socket, [socket, raw = reply.raw] {
            socket->write(raw);
            socket->disconnectFromHost();
        });
        return true;
    }
    respond(responder, reply);
    // True tells the base class that the request is taken care of, even when the reply is still to
    // come.
    return true;
}

bool FakeBackend::isUnsignedPath(const QString &path) const
{
    // Holds for routes under "/static/" too, but only while a fixture folder is set.
    if (!m_fixtureDir.isEmpty() && path.startsWith(QLatin1String("/static/"))) {
        return true;
    }
    return std::any_of(m_unsignedPrefixes.cbegin(), m_unsignedPrefixes.cend(),
        [&path](const QString &prefix) { return path.startsWith(prefix); });
}

// Pictures of the fixtures are fetched like any web image: unsigned, served to anyone.
bool FakeBackend::servePicture(const std::shared_ptr<QHttpServerResponder> &responder, const Received &r)
{
    if (m_fixtureDir.isEmpty() || r.method != QLatin1String("GET") || !r.path.startsWith(QLatin1String("/static/"))
        || r.path.contains(QLatin1String(".."))) {
        return false;
    }
    const QByteArray type = staticFileType(r.path);
    // An unlisted file type is treated like a missing file. Both give a 404 and still count as
    // handled, so no fixture is looked up for them.
    const QByteArray bytes = type.isEmpty() ? QByteArray() : readFile(m_fixtureDir + r.path);
    respond(responder,
        bytes.isEmpty() ? Reply::json("{}", 404) : Reply { 200, bytes, { { "Content-Type", type } }, 0, false });
    return true;
}

void FakeBackend::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

void FakeBackend::respond(std::shared_ptr<QHttpServerResponder> responder, const Reply &reply)
{
    // Keeping the responder in m_held leaves the request unanswered with its connection open, so
    // the client runs into its own timeout.
    if (reply.hang) {
        m_held.push_back(std::move(responder));
        return;
    }
    // A reply sent later (held or delayed) may find that the client has given up and its
    // connection is gone.
    const QPointer<QTcpSocket> socket = responder->socket();
    const auto send = [this, responder, reply, socket] {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            return;
        }
        responder->writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
        // The JSON type is only a default; a reply that names its own type, in any letter case,
        // doesn't get a second header.
        const bool typed = std::any_of(reply.headers.cbegin(), reply.headers.cend(),
            [](const auto &header) { return header.first.compare("Content-Type", Qt::CaseInsensitive) == 0; });
        if (!typed) {
            responder->writeHeader("Content-Type", "application/json; charset=utf-8");
        }
        for (const auto &[name, value] : reply.headers) {
            responder->writeHeader(name, value);
        }
        // Without a length the client learns where the body ends from the closing chunk that
        // trickle writes.
        if (reply.announceLength) {
            responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        } else {
            responder->writeHeader("Transfer-Encoding", "chunked");
        }
        // Only a body with a known length can go out in one write. A chunked one goes through
        // trickle even without a delay, because the chunk framing is added there.
        if (reply.chunkDelayMs <= 0 && reply.announceLength) {
            responder->writeBody(reply.body);
            return;
        }
        trickle(responder, reply);
    };
    // A condition takes precedence over delayMs. It is asked every 5 ms, and the timer is stopped
    // before sending so that the reply goes out once.
    if (reply.heldUntil) {
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [poll, send, until = reply.heldUntil] {
            if (until()) {
                poll->deleteLater();
                poll->stop();
                send();
            }
        });
        poll->start(5);
    } else if (reply.delayMs > 0) {
        QTimer::singleShot(reply.delayMs, this, send);
    } else {
        send();
    }
}

void FakeBackend::trickle(std::shared_ptr<QHttpServerResponder> responder, const Reply &reply)
{
    auto *timer = new QTimer(this);
    // The lambda is copied when it is connected, so the offset lives behind a shared pointer: the
    // direct first call and the timer's calls then advance the same count.
    auto sent = std::make_shared<qint64>(0);
    const QPointer<QTcpSocket> socket = responder->socket();
    // At least one byte a time, as a piece of 0 would never reach the end.
    const qint64 piece = std::max(1, reply.chunkBytes);
    const bool chunked = !reply.announceLength;
    const auto next = [timer, sent, socket, piece, chunked, responder, body = reply.body] {
        // The client may have given up (the test's point): the socket is gone or closed.
        if (!socket || socket->state() != QAbstractSocket::ConnectedState || *sent >= body.size()) {
            // The tick after the last piece ends the reply; the zero-length chunk is written only
            // when the whole body has been sent, so a broken-off reply stays incomplete.
            if (socket && chunked && *sent >= body.size()) {
                responder->writeBody("0\r\n\r\n");
            }
            timer->stop();
            timer->deleteLater();
            return;
        }
        // A body of 10 bytes in pieces of 4 goes out as 4, 4 and 2.
        const qint64 n = std::min(piece, body.size() - *sent);
        const QByteArray part = body.mid(*sent, n);
        // Chunk sizes are hexadecimal: 26 bytes are framed as "1a", a line break, the bytes and
        // another line break.
        responder->writeBody(chunked ? QByteArray::number(n, 16) + "\r\n" + part + "\r\n" : part);
        *sent += n;
    };
    connect(timer, &QTimer::timeout, this, next);
    // The first piece follows the headers at once; the delay applies between pieces.
    next();
    timer->start(std::max(0, reply.chunkDelayMs));
}
