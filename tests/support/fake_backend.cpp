#include "fake_backend.h"

#include "common/net/request_sig_util.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSslKey>
#include <QTimer>
#include <QUrlQuery>
#include <nlohmann/json.hpp>

namespace {

QString methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    default: return QStringLiteral("OTHER");
    }
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QString FakeBackend::Received::queryValue(const QString &key) const
{
    for (const auto &[k, v] : query) {
        if (k == key) {
            return v;
        }
    }
    return {};
}

QByteArray FakeBackend::Received::header(const QByteArray &name) const
{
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

QString FakeBackend::certificateDir()
{
    return QStringLiteral(LUMO_FAKE_BACKEND_CERTS);
}

QString FakeBackend::caFile()
{
    return certificateDir() + QStringLiteral("/test-ca.pem");
}

FakeBackend::FakeBackend(Certificate certificate, QObject *parent)
    : QAbstractHttpServer(parent)
{
    const QString stem = certificate == Certificate::Trusted ? QStringLiteral("server") : QStringLiteral("untrusted");
    const QSslCertificate cert(readFile(certificateDir() + '/' + stem + ".pem"), QSsl::Pem);
    const QSslKey key(readFile(certificateDir() + '/' + stem + ".key"), QSsl::Rsa, QSsl::Pem);
    sslSetup(cert, key);
}

FakeBackend::~FakeBackend() = default;

quint16 FakeBackend::start(quint16 port)
{
    return listen(QHostAddress::LocalHost, port);
}

QString FakeBackend::baseUrl() const
{
    const auto ports = const_cast<FakeBackend *>(this)->serverPorts();
    return ports.isEmpty() ? QString() : QStringLiteral("https://127.0.0.1:%1").arg(ports.first());
}

void FakeBackend::route(const QString &method, const QString &path, Reply reply)
{
    route(method, path, Handler([reply](const Received &) { return reply; }));
}

void FakeBackend::route(const QString &method, const QString &path, Handler handler)
{
    m_routes.insert(method + QLatin1Char(' ') + path, std::move(handler));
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
    nlohmann::ordered_json query = nlohmann::ordered_json::object();
    QString sig;
    for (const auto &[k, v] : request.query) {
        if (k == QLatin1String("sig")) {
            sig = v;
        } else {
            query[k.toStdString()] = v.toStdString();
        }
    }
    // The signature covers the body text exactly as it was sent; a bodiless POST signs "{}".
    QByteArray bodyText = request.body;
    if (bodyText.isEmpty() && request.method == QLatin1String("POST")) {
        bodyText = "{}";
    }
    return !sig.isEmpty() && RequestSigUtil::signRaw(query, bodyText) == sig;
}

bool FakeBackend::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Received r;
    r.method = methodName(request.method());
    r.path = request.url().path();
    for (const auto &[k, v] : QUrlQuery(request.url()).queryItems(QUrl::FullyDecoded)) {
        r.query.append({k, v});
    }
    r.headers = request.headers();
    r.body = request.body();
    r.sigValid = verifySignature(r);
    m_requests.append(r);

    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    const auto it = m_routes.constFind(r.method + QLatin1Char(' ') + r.path);
    if (it == m_routes.constEnd() && servePicture(responder, r)) {
        return true;
    }
    QByteArray fixture;
    if (it == m_routes.constEnd() && !m_fixtureDir.isEmpty() && !r.path.contains(QLatin1String(".."))) {
        QString file = m_fixtureDir + QLatin1Char('/') + r.method + r.path;
        if (file.endsWith(QLatin1Char('/'))) {
            file.chop(1);
        }
        fixture = readFile(file + QStringLiteral(".json"));
        // Fixtures name the pictures they show by "{{base}}/static/...", this server's own address.
        fixture.replace("{{base}}", baseUrl().toUtf8());
    }
    if (it == m_routes.constEnd() && fixture.isEmpty()) {
        respond(responder, Reply::json("{\"error\":\"no such endpoint\"}", 404));
        return true;
    }
    const bool unsignedPath = std::any_of(m_unsignedPrefixes.cbegin(), m_unsignedPrefixes.cend(),
                                          [&r](const QString &prefix) { return r.path.startsWith(prefix); });
    if (!r.sigValid && m_rejectBadSig && !unsignedPath) {
        respond(responder, Reply::envelope({}, 400, QStringLiteral("签名错误")));
        return true;
    }
    respond(responder, it != m_routes.constEnd() ? it.value()(r) : Reply::json(fixture));
    return true;
}

bool FakeBackend::servePicture(const std::shared_ptr<QHttpServerResponder> &responder, const Received &r)
{
    static const QHash<QString, QByteArray> types = { { QStringLiteral("png"), "image/png" },
        { QStringLiteral("jpg"), "image/jpeg" }, { QStringLiteral("svg"), "image/svg+xml" } };
    if (m_fixtureDir.isEmpty() || r.method != QLatin1String("GET") || !r.path.startsWith(QLatin1String("/static/"))
        || r.path.contains(QLatin1String(".."))) {
        return false;
    }
    const QByteArray type = types.value(QFileInfo(r.path).suffix().toLower());
    const QByteArray bytes = type.isEmpty() ? QByteArray() : readFile(m_fixtureDir + r.path);
    if (bytes.isEmpty()) {
        return false;
    }
    responder->writeStatusLine(QHttpServerResponder::StatusCode::Ok);
    responder->writeHeader("Content-Type", type);
    responder->writeHeader("Content-Length", QByteArray::number(bytes.size()));
    responder->writeBody(bytes);
    return true;
}

void FakeBackend::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

void FakeBackend::respond(std::shared_ptr<QHttpServerResponder> responder, const Reply &reply)
{
    if (reply.hang) {
        m_held.push_back(std::move(responder));
        return;
    }
    const auto send = [responder, reply] {
        responder->writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
        responder->writeHeader("Content-Type", "application/json; charset=utf-8");
        for (const auto &[name, value] : reply.headers) {
            responder->writeHeader(name, value);
        }
        responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        responder->writeBody(reply.body);
    };
    if (reply.delayMs > 0) {
        QTimer::singleShot(reply.delayMs, this, send);
    } else {
        send();
    }
}
