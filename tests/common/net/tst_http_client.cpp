#include "common/net/http_client.h"
#include "common/net/net_api.h"
#include "common/net/net_manager.h"
#include "fake_backend.h"
#include "hostile_payloads.h"
#include "stalling_host.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <netdb.h>
#include <nlohmann/json.hpp>
#include <thread>

using nlohmann::ordered_json;
using TestSupport::awaitFor;

namespace {
// While set, a lookup of "localhost" waits (as a resolver that does not answer would), at most a
// minute; LUMO_TEST_LOOKUP_WAIT_MS makes a child process's lookups of it wait that long.
std::atomic_bool g_lookupsHang { false };
} // namespace

// Defined in the executable, this takes the place of the C library's for Qt's own lookups.
extern "C" __attribute__((visibility("default"))) int getaddrinfo(
    const char *node, const char *service, const struct addrinfo *hints, struct addrinfo **res)
{
    using Real = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node && qstrcmp(node, "localhost") == 0) {
        static const int childWaitMs = qEnvironmentVariableIntValue("LUMO_TEST_LOOKUP_WAIT_MS");
        std::this_thread::sleep_for(std::chrono::milliseconds(childWaitMs));
        for (int i = 0; i < 6000 && g_lookupsHang.load(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return real(node, service, hints, res);
}

namespace {
HttpClientError failureOf(QCoro::Task<HttpResponse> task, int timeoutMs = 30000)
{
    try {
        awaitFor(std::move(task), timeoutMs);
    } catch (const HttpClientError &e) {
        return e;
    }
    return HttpClientError { HttpClientError::Other, -1, QStringLiteral("did not fail"), {} };
}

// An HTTP proxy that tunnels each CONNECT to its target and keeps the request lines it got.
class TunnelProxy : public QTcpServer
{
public:
    QStringList connects;

    TunnelProxy()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = nextPendingConnection()) {
                tunnel(client);
            }
        });
    }

private:
    void tunnel(QTcpSocket *client)
    {
        auto head = std::make_shared<QByteArray>();
        auto upstream = std::make_shared<QPointer<QTcpSocket>>();
        connect(client, &QTcpSocket::readyRead, client, [this, client, head, upstream] {
            if (*upstream) {
                (*upstream)->write(client->readAll());
                return;
            }
            *head += client->readAll();
            if (!head->contains("\r\n\r\n")) {
                return;
            }
            const QString line = QString::fromLatin1(head->left(head->indexOf("\r\n")));
            connects << line;
            const QString target = line.section(QLatin1Char(' '), 1, 1);
            auto *up = new QTcpSocket(client);
            *upstream = up;
            connect(up, &QTcpSocket::connected, client,
                [client] { client->write("HTTP/1.1 200 Connection established\r\n\r\n"); });
            connect(up, &QTcpSocket::readyRead, client, [client, up] { client->write(up->readAll()); });
            connect(up, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            connect(client, &QTcpSocket::disconnected, up, &QTcpSocket::disconnectFromHost);
            up->connectToHost(target.section(QLatin1Char(':'), 0, 0), target.section(QLatin1Char(':'), 1).toUShort());
        });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }
};
} // namespace

class TestHttpClient : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    HttpClient *m_client = nullptr;
    QString m_base; // where the requests below go unless a test says otherwise
    HeaderList m_headers; // what they carry besides their own

    // The host is back: with the product's timeouts, the next request to it is answered.
    void answeredOnceBack()
    {
        m_client->setTimeouts({ 10000, 30000, 30000, 60000 });
        std::optional<HttpResponse> answer;
        try {
            answer = awaitFor(send(HttpRequest { "GET", "/x", {}, {}, {} }), 60000);
        } catch (const HttpClientError &e) {
            QFAIL(qPrintable(QStringLiteral("the host is back, the request failed: ") + e.toString()));
        }
        QVERIFY(answer);
        QCOMPARE(answer->body, QByteArray(R"({"x":1})"));
    }

    QCoro::Task<HttpResponse> send(HttpRequest request)
    {
        request.baseUrl = m_base;
        request.headers = m_headers + request.headers;
        return m_client->send(std::move(request));
    }

private Q_SLOTS:
    void init()
    {
        m_server = new FakeBackend;
        m_server->setRejectBadSignature(false);
        QVERIFY(m_server->start());
        m_client = new HttpClient(this);
        m_base = m_server->baseUrl();
        m_headers.clear();
    }

    void cleanup()
    {
        delete m_server;
        delete m_client;
    }

    void sendsQueryInOrderAndBodyOnlyForPost()
    {
        m_server->route("GET", "/a", FakeBackend::Reply::json(R"({"ok":1})"));
        m_server->route("POST", "/b", FakeBackend::Reply::json(R"({"ok":2})"));
        HttpRequest get { "GET", "/a", { { "z", "1" }, { "a", "中 文&=" } }, "ignored", {} };
        const auto r1 = awaitFor(send(get));
        QVERIFY(r1);
        QCOMPARE(r1->body, QByteArray(R"({"ok":1})"));
        HttpRequest post { "POST", "/b", {}, R"({"k":"值"})", {} };
        QVERIFY(awaitFor(send(post)));

        const auto &reqs = m_server->requests();
        QCOMPARE(reqs.size(), 2);
        QCOMPARE(reqs[0].query.size(), 2);
        QCOMPARE(reqs[0].query[0].first, QStringLiteral("z"));
        QCOMPARE(reqs[0].queryValue("a"), QStringLiteral("中 文&="));
        QVERIFY(reqs[0].body.isEmpty());
        QCOMPARE(reqs[1].body, QByteArray(R"({"k":"值"})"));
        QCOMPARE(reqs[1].header("Content-Type"), QByteArray("application/json"));
    }

    void statusOutside2xxFailsWhateverTheBody()
    {
        m_server->route("GET", "/x", FakeBackend::Reply::json(R"({"status":200})", 500));
        const HttpClientError e = failureOf(send(HttpRequest { "GET", "/x", {}, {}, {} }));
        QCOMPARE(e.kind, HttpClientError::BadResponse);
        QCOMPARE(e.statusCode, 500);
    }

    void receiveTimeoutFires()
    {
        FakeBackend::Reply hang;
        hang.hang = true;
        m_server->route("GET", "/slow", hang);
        m_client->setTimeouts({ 20000, 1000, 300 }); // the handshake is not what is measured
        const HttpClientError e = failureOf(send(HttpRequest { "GET", "/slow", {}, {}, {} }));
        QCOMPARE(e.kind, HttpClientError::ReceiveTimeout);
        // The client stays usable after a time-out.
        m_server->route("GET", "/fast", FakeBackend::Reply::json("{}"));
        QVERIFY(awaitFor(send(HttpRequest { "GET", "/fast", {}, {}, {} })));
    }

    // Replies over the maximum end as a failure, whether their length is announced or they just
    // keep coming.
    void oversizedReplyFails_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("announced length") << true;
        QTest::newRow("streamed without length") << false;
    }
    void oversizedReplyFails()
    {
        QFETCH(bool, announced);
        FakeBackend::Reply big = FakeBackend::Reply::json(QByteArray(64 * 1024 + 1, ' ') + "{}");
        big.announceLength = announced;
        big.chunkBytes = 8 * 1024;
        m_server->route("GET", "/big", big);
        m_client->setMaxReplyBytes(64 * 1024);
        const HttpClientError e = failureOf(send(HttpRequest { "GET", "/big", {}, {}, {} }));
        QVERIFY2(e.kind == HttpClientError::TooLarge, qPrintable(e.message));
        QVERIFY2(e.toString().contains(QLatin1String("65536")), qPrintable(e.toString()));
        // Just under the limit still arrives whole.
        m_server->route("GET", "/fits", FakeBackend::Reply::json(QByteArray(64 * 1024 - 2, ' ') + "{}"));
        const auto fits = awaitFor(send(HttpRequest { "GET", "/fits", {}, {}, {} }), 10000);
        QVERIFY(fits);
        QCOMPARE(fits->body.size(), 64 * 1024);
    }

    // A reply of megabytes is taken in chunks as it arrives, into room made for its announced
    // length or grown as it comes; either way every byte arrives, in order.
    void largeReplyArrivesWhole_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("announced length") << true;
        QTest::newRow("streamed without length") << false;
    }
    void largeReplyArrivesWhole()
    {
        QFETCH(bool, announced);
        QByteArray content(3 * 1024 * 1024 + 7, Qt::Uninitialized);
        for (qsizetype i = 0; i < content.size(); ++i) {
            content[i] = char('a' + (i * 7 + i / 4099) % 26);
        }
        FakeBackend::Reply big = FakeBackend::Reply::json(content);
        big.announceLength = announced;
        big.chunkBytes = 100 * 1024;
        m_server->route("GET", "/big", big);
        const auto r = awaitFor(send(HttpRequest { "GET", "/big", {}, {}, {} }), 20000);
        QVERIFY(r);
        QCOMPARE(r->body.size(), content.size());
        QVERIFY(r->body == content);
    }

    // A body cut short fails the transfer, whatever arrived before the cut: here what arrived is
    // even the envelope of a success. The typed call fails with it instead of decoding it.
    void cutBodyFails_data()
    {
        QTest::addColumn<QByteArray>("raw");
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        const QByteArray envelope = R"({"status":200})";
        QTest::newRow("short of its length") << head + "Content-Length: 100\r\n\r\n" + envelope;
        QTest::newRow("a chunk longer than what follows")
            << head + "Transfer-Encoding: chunked\r\n\r\n100\r\n" + envelope + "\r\n0\r\n\r\n";
        QTest::newRow("the last chunk missing") << head + "Transfer-Encoding: chunked\r\n\r\ne\r\n" + envelope + "\r\n";
        // Its length is all there, the compressed stream in it is not.
        const QByteArray gz = HostilePayloads::compressed(envelope + QByteArray(4000, ' '));
        QTest::newRow("a compressed body cut inside its stream")
            << head + "Content-Encoding: gzip\r\nContent-Length: 20\r\n\r\n" + gz.left(20);
        QTest::newRow("a compressed body that does not inflate")
            << head + "Content-Encoding: gzip\r\nContent-Length: 14\r\n\r\n" + envelope;
        QTest::newRow("an encoding not asked for")
            << head + "Content-Encoding: br\r\nContent-Length: 14\r\n\r\n" + envelope;
    }
    void cutBodyFails()
    {
        QFETCH(QByteArray, raw);
        FakeBackend::Reply cut;
        cut.raw = raw;
        m_server->route("GET", "/cut", cut);
        const HttpClientError e = failureOf(send(HttpRequest { "GET", "/cut", {}, {}, {} }));
        QVERIFY2(e.statusCode != -1, "the cut reply passed as whole");
        QVERIFY2(
            e.kind == HttpClientError::Connection || e.kind == HttpClientError::BadResponse, qPrintable(e.toString()));
        NetApi api(HttpEndpoint { m_client, m_base, {} });
        bool failed = false;
        try {
            awaitFor(api.fetchJson("GET", "/cut", ordered_json::object(), ordered_json::object()), 10000);
        } catch (const HttpClientError &) {
            failed = true;
        }
        QVERIFY(failed);
    }

    // A reply labelled compressed with no body at all is an empty body, not one cut short: a
    // success stays one, and a failed status keeps its code.
    void emptyCompressedBody_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("status");
        QTest::newRow("204") << QByteArray("HTTP/1.1 204 No Content\r\nContent-Encoding: gzip\r\n\r\n") << 204;
        QTest::newRow("200, length 0") << QByteArray(
            "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 0\r\n\r\n")
                                       << 200;
        QTest::newRow("503, length 0") << QByteArray(
            "HTTP/1.1 503 Service Unavailable\r\nContent-Encoding: gzip\r\nContent-Length: 0\r\n\r\n")
                                       << 503;
    }
    void emptyCompressedBody()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, status);
        FakeBackend::Reply empty;
        empty.raw = raw;
        m_server->route("GET", "/empty", empty);
        if (status < 300) {
            const auto r = awaitFor(send(HttpRequest { "GET", "/empty", {}, {}, {} }), 10000);
            QVERIFY(r);
            QVERIFY(r->body.isEmpty());
        } else {
            const HttpClientError e = failureOf(send(HttpRequest { "GET", "/empty", {}, {}, {} }));
            QVERIFY2(e.kind == HttpClientError::BadResponse, qPrintable(e.toString()));
            QCOMPARE(e.statusCode, status);
        }
    }

    // The client asks for the encodings it inflates, and a compressed body arrives as it was
    // before compression, however it is cut into chunks on the way.
    void compressedBodyArrivesInflated_data()
    {
        QTest::addColumn<bool>("gzip");
        QTest::addColumn<bool>("announced");
        QTest::newRow("gzip") << true << true;
        QTest::newRow("gzip, chunked") << true << false;
        QTest::newRow("deflate") << false << true;
    }
    void compressedBodyArrivesInflated()
    {
        QFETCH(bool, gzip);
        QFETCH(bool, announced);
        QByteArray content = "{\"status\":200,\"data\":[";
        for (int i = 0; i < 40000; ++i) {
            content += (i ? "," : "") + QByteArray::number(i * 7919 % 100003);
        }
        content += "]}";
        FakeBackend::Reply packed = FakeBackend::Reply::json(HostilePayloads::compressed(content, gzip));
        packed.headers = { { "Content-Encoding", gzip ? "gzip" : "deflate" } };
        packed.announceLength = announced;
        packed.chunkBytes = 1000;
        m_server->route("GET", "/packed", packed);
        const auto r = awaitFor(send(HttpRequest { "GET", "/packed", {}, {}, {} }), 10000);
        QVERIFY(r);
        QCOMPARE(r->body.size(), content.size());
        QVERIFY(r->body == content);
        QCOMPARE(m_server->requests().last().header("Accept-Encoding"), QByteArray("gzip, deflate"));
    }

    // A body of a megabyte that inflates to a gigabyte stops at the maximum a plain reply may
    // have, as it arrives: the receive time-out (30 s here) is never what ends it. Which of the two
    // ended it is told by the error, not by a clock, so however slow the machine, the wait outlasts
    // the request's own deadline.
    void compressionBombStopsAtTheBound()
    {
        const QByteArray bomb = HostilePayloads::gzipBomb(qint64(1) << 30);
        QVERIFY(bomb.size() < 2 * 1024 * 1024);
        FakeBackend::Reply reply = FakeBackend::Reply::json(bomb);
        reply.headers = { { "Content-Encoding", "gzip" } };
        m_server->route("GET", "/bomb", reply);
        m_client->setTimeouts({ 10000, 30000, 30000, 60000 });
        const HttpClientError e = failureOf(send(HttpRequest { "GET", "/bomb", {}, {}, {} }), 90000);
        QVERIFY2(e.kind == HttpClientError::TooLarge, qPrintable(e.toString()));
        QVERIFY2(e.toString().contains(QString::number(HttpClient::kMaxReplyBytes)), qPrintable(e.toString()));
        // The client goes on with the next request.
        m_server->route("GET", "/fast", FakeBackend::Reply::json("{}"));
        QVERIFY(awaitFor(send(HttpRequest { "GET", "/fast", {}, {}, {} })));
    }

    // The owner of a request going, or the client closing, ends its send before either returns,
    // whenever it happens: also after the whole reply has arrived while its body is still being
    // inflated away from this thread (30 MiB of zeros in 30 KiB keep the pool busy a while after
    // the last byte). The caller is never resumed later with what its owner can no longer take.
    void sendEndsWithItsOwner_data()
    {
        QTest::addColumn<bool>("closeClient");
        QTest::addColumn<int>("afterMs");
        for (int ms : { 0, 5, 10, 20, 40, 80 }) {
            QTest::addRow("owner goes after %d ms", ms) << false << ms;
            QTest::addRow("client closes after %d ms", ms) << true << ms;
        }
    }
    void sendEndsWithItsOwner()
    {
        QFETCH(bool, closeClient);
        QFETCH(int, afterMs);
        const qint64 unpacked = 30 << 20;
        static const QByteArray zeros = HostilePayloads::gzipBomb(unpacked);
        FakeBackend::Reply packed = FakeBackend::Reply::json(zeros);
        packed.headers = { { "Content-Encoding", "gzip" } };
        m_server->route("GET", "/packed", packed);
        auto owner = std::make_unique<QObject>();
        HttpRequest request { "GET", "/packed", {}, {}, {} };
        request.abortWith = owner.get();
        QCoro::Task<HttpResponse> task = send(request);
        QVERIFY(QTest::qWaitFor([&] { return !m_server->requests().isEmpty(); }, 5000));
        QTest::qWait(afterMs);
        const bool endedBefore = task.isReady();
        if (closeClient) {
            m_client->close();
        } else {
            owner.reset();
        }
        QVERIFY2(task.isReady(), "the send went on after its owner");
        if (endedBefore) {
            const auto r = awaitFor(std::move(task));
            QVERIFY(r);
            QCOMPARE(r->body.size(), unpacked);
        } else {
            QCOMPARE(failureOf(std::move(task)).kind, HttpClientError::Cancel);
        }
        if (!closeClient) {
            m_server->route("GET", "/fast", FakeBackend::Reply::json("{}"));
            QVERIFY(awaitFor(send(HttpRequest { "GET", "/fast", {}, {}, {} })));
        }
    }

    // A reply that sends a byte now and then keeps the idle limit from ever firing; the deadline
    // of the whole request still ends it.
    void tricklingReplyEndsAtTheDeadline()
    {
        FakeBackend::Reply trickle = FakeBackend::Reply::json(QByteArray(100000, ' ') + "{}");
        trickle.chunkDelayMs = 20;
        m_server->route("GET", "/trickle", trickle);
        // Connecting is not what is measured: on a busy machine the sanitized handshake alone takes
        // seconds.
        m_client->setTimeouts({ 20000, 1000, 300, 700 });
        QElapsedTimer clock;
        clock.start();
        const HttpClientError e = failureOf(send(HttpRequest { "GET", "/trickle", {}, {}, {} }));
        QCOMPARE(e.kind, HttpClientError::Deadline);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    // Qt opens at most six connections to one host and queues the requests beyond them. A request
    // waiting in that queue while the host answers the six is not failed by the connect limit; the
    // wait is bounded by the request's deadline alone. The connect limit still ends a connection
    // that never comes up.
    void connectLimitStartsWithTheConnection_data()
    {
        QTest::addColumn<bool>("sixHeld"); // six requests hold the host's connections meanwhile
        QTest::addColumn<bool>("silentHost"); // the last request goes to a host that never answers TLS
        QTest::addColumn<int>("lastTotalMs"); // the last request's deadline
        QTest::addColumn<int>("expected"); // -1: answered, else the HttpClientError kind
        QTest::newRow("seventh waits for a held connection") << true << false << 60000 << -1;
        QTest::newRow("seventh waits past its deadline") << true << false << 700 << int(HttpClientError::Deadline);
        QTest::newRow("connection never comes up") << false << true << 60000 << int(HttpClientError::ConnectTimeout);
    }

    void connectLimitStartsWithTheConnection()
    {
        QFETCH(bool, sixHeld);
        QFETCH(bool, silentHost);
        QFETCH(int, lastTotalMs);
        QFETCH(int, expected);
        constexpr int kConnectMs = 200;
        bool release = false;
        FakeBackend::Reply held = FakeBackend::Reply::json(R"({"held":1})");
        held.heldUntil = [&release] { return release; };
        m_server->route("GET", "/held", held);
        m_server->route("GET", "/quick", FakeBackend::Reply::json(R"({"quick":1})"));
        // The six connect under a limit of their own: on a busy machine six sanitized handshakes
        // take seconds.
        m_client->setTimeouts({ 60000, 30000, 30000, 120000 });
        std::vector<QCoro::Task<HttpResponse>> holding;
        if (sixHeld) {
            for (int i = 0; i < 6; ++i) {
                holding.push_back(send(HttpRequest { "GET", "/held", {}, {}, {} }));
            }
            QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo("/held").size(), 6, 60000);
        }
        QTcpServer silent; // takes the connection and never says a word
        if (silentHost) {
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            m_base = QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort());
        }
        m_client->setTimeouts({ kConnectMs, 30000, 30000, lastTotalMs });
        auto last = send(HttpRequest { "GET", "/quick", {}, {}, {} });
        if (sixHeld) {
            // Held well past the connect limit: the seventh is still in Qt's queue, unsent.
            QTest::qWait(5 * kConnectMs);
            QVERIFY(m_server->requestsTo("/quick").isEmpty());
        }
        if (expected < 0) {
            release = true;
            const auto answer = awaitFor(std::move(last), 30000);
            QVERIFY(answer);
            QCOMPARE(answer->body, QByteArray(R"({"quick":1})"));
            QCOMPARE(m_server->requestsTo("/quick").size(), 1);
        } else {
            const HttpClientError e = failureOf(std::move(last));
            QCOMPARE(int(e.kind), expected);
            if (sixHeld) {
                // Never reported as a connect failure: the request was never sent.
                QVERIFY2(
                    e.message.contains(QLatin1String("No connection to the host was free")), qPrintable(e.message));
                QVERIFY(m_server->requestsTo("/quick").isEmpty());
            }
            release = true;
        }
        for (auto &task : holding) {
            const auto answer = awaitFor(std::move(task), 30000);
            QVERIFY(answer);
            QCOMPARE(answer->body, QByteArray(R"({"held":1})"));
        }
    }

    // Until the host is reached (its name looked up, the connection made, TLS through), every
    // request for it fails at the connect limit with the connect message, however many there are
    // and whether or not Qt gave each a connection; the request's deadline is far away. Once the
    // host is back, the next request is answered.
    void unreachedHostFailsEveryRequestAtTheConnectLimit_data()
    {
        QTest::addColumn<bool>("lookupHangs"); // else the host takes the connection and never answers TLS
        QTest::newRow("name lookup hangs") << true;
        QTest::newRow("TLS handshake never completes") << false;
    }
    void unreachedHostFailsEveryRequestAtTheConnectLimit()
    {
        QFETCH(bool, lookupHangs);
        constexpr int kConnectMs = 500;
        constexpr int kTotalMs = 60000;
        m_server->route("GET", "/x", FakeBackend::Reply::json(R"({"x":1})"));
        const quint16 backendPort = QUrl(m_server->baseUrl()).port();
        StallingHost host;
        host.target = backendPort;
        if (lookupHangs) {
            g_lookupsHang = true;
            m_base = QStringLiteral("https://localhost:%1").arg(backendPort);
        } else {
            QVERIFY(host.listen(QHostAddress::LocalHost));
            m_base = QStringLiteral("https://127.0.0.1:%1").arg(host.serverPort());
        }
        const auto reopen = qScopeGuard([] { g_lookupsHang = false; });
        m_client->setTimeouts({ kConnectMs, 30000, 30000, kTotalMs });
        struct Outcome {
            std::optional<HttpClientError> failure;
            qint64 atMs = -1;
        };
        std::vector<Outcome> outcomes(6);
        QElapsedTimer clock;
        clock.start();
        const auto record = [&clock](QCoro::Task<HttpResponse> task, Outcome &into) -> QCoro::Task<> {
            try {
                co_await std::move(task);
            } catch (const HttpClientError &e) {
                into.failure = e;
            }
            into.atMs = clock.elapsed();
        };
        std::vector<QCoro::Task<>> tasks;
        for (Outcome &outcome : outcomes) {
            tasks.push_back(record(send(HttpRequest { "GET", "/x", {}, {}, {} }), outcome));
        }
        // Far inside the deadline: the old watchdog left all of them (or all but the first) to it.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(outcomes.cbegin(), outcomes.cend(), [](const Outcome &o) { return o.atMs >= 0; }),
            kTotalMs / 3);
        for (const Outcome &outcome : outcomes) {
            QVERIFY(outcome.failure);
            QVERIFY2(outcome.failure->kind == HttpClientError::ConnectTimeout, qPrintable(outcome.failure->toString()));
            QCOMPARE(outcome.failure->toString(), QStringLiteral("Connecting timed out [%1ms]").arg(kConnectMs));
            QVERIFY(outcome.atMs >= kConnectMs - 50);
        }
        QVERIFY(m_server->requestsTo("/x").isEmpty());

        // The host is back: the name resolves, new connections are answered (the ones it held
        // stay silent).
        g_lookupsHang = false;
        host.stalled = false;
        answeredOnceBack();
    }

    // However many tries in a row ran into the connect limit on a host whose handshakes hang, the
    // first request once the host is back is answered: no connection left hanging by an earlier
    // try stands in front of it, and those connections do not stay open. A request to another host
    // in flight meanwhile is answered too.
    void hostIsReachedAgainAfterHungTries_data()
    {
        QTest::addColumn<int>("hungTries");
        for (int tries : { 1, 2, 3, 5 }) {
            QTest::addRow("%d hung", tries) << tries;
        }
    }
    void hostIsReachedAgainAfterHungTries()
    {
        QFETCH(int, hungTries);
        constexpr int kConnectMs = 300;
        m_server->route("GET", "/x", FakeBackend::Reply::json(R"({"x":1})"));
        bool release = false;
        FakeBackend::Reply held = FakeBackend::Reply::json(R"({"held":1})");
        held.heldUntil = [&release] { return release; };
        m_server->route("GET", "/held", held);
        StallingHost host;
        host.target = QUrl(m_server->baseUrl()).port();
        QVERIFY(host.listen(QHostAddress::LocalHost));
        const QString hungBase = QStringLiteral("https://127.0.0.1:%1").arg(host.serverPort());

        // Another host's request, under a connect limit of its own: a sanitized handshake on a busy
        // machine takes seconds.
        m_client->setTimeouts({ 60000, 30000, 30000, 120000 });
        HttpRequest healthy { "GET", "/held", {}, {}, {} };
        healthy.baseUrl = m_server->baseUrl();
        QCoro::Task<HttpResponse> elsewhere = m_client->send(healthy);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo("/held").size(), 1, 60000);

        m_base = hungBase;
        m_client->setTimeouts({ kConnectMs, 30000, 30000, 60000 });
        int mostOpen = 0;
        for (int i = 0; i < hungTries; ++i) {
            const HttpClientError e = failureOf(send(HttpRequest { "GET", "/x", {}, {}, {} }));
            QVERIFY2(e.kind == HttpClientError::ConnectTimeout, qPrintable(e.toString()));
            mostOpen = std::max(mostOpen, host.openConnections());
        }
        QVERIFY(m_server->requestsTo("/x").isEmpty());

        host.stalled = false;
        answeredOnceBack();
        if (QTest::currentTestFailed()) {
            return;
        }
        // Each try's connection went with it (the one before may still be closing as a try ends);
        // the answered one is all that stays.
        QVERIFY2(mostOpen <= 2, qPrintable(QStringLiteral("%1 connections open at once").arg(mostOpen)));
        QTRY_COMPARE_WITH_TIMEOUT(host.openConnections(), 1, 10000);

        release = true;
        const auto other = awaitFor(std::move(elsewhere), 30000);
        QVERIFY(other);
        QCOMPARE(other->body, QByteArray(R"({"held":1})"));
    }

    // The program quits at any moment of its transfers (name lookups, handshakes, answers awaited,
    // bodies going out), the client made as the program makes it: each run ends normally, says
    // nothing (no warning from Qt, no leak or fault from the sanitizers) and Qt's network thread has
    // ended before main returns. Each run is a child process of this test.
    void quitAtAnyMomentEndsCleanly_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::newRow("name lookups") << "lookup";
        QTest::newRow("handshakes") << "handshake";
        QTest::newRow("answers awaited") << "answer";
        QTest::newRow("uploads") << "upload";
    }
    void quitAtAnyMomentEndsCleanly()
    {
        QFETCH(QString, phase);
        FakeBackend::Reply hang;
        hang.hang = true;
        m_server->route("GET", "/slow", hang);
        m_server->route("POST", "/slow", hang);
        const quint16 port = QUrl(m_server->baseUrl()).port();
        const QString base
            = phase == QLatin1String("lookup") ? QStringLiteral("https://localhost:%1").arg(port) : m_server->baseUrl();
        // Spread over the first moments: the handshakes of six connections take that long here.
        for (int run = 0; run < 12; ++run) {
            const int quitAfterMs = phase == QLatin1String("handshake") ? run * 4 : run * 15;
            QProcess child;
            child.setProcessChannelMode(QProcess::MergedChannels);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            if (phase == QLatin1String("lookup")) {
                environment.insert(QStringLiteral("LUMO_TEST_LOOKUP_WAIT_MS"), QStringLiteral("1000"));
            }
            child.setProcessEnvironment(environment);
            child.start(QCoreApplication::applicationFilePath(),
                { QStringLiteral("--quit-child"), base, phase, QString::number(quitAfterMs) });
            QVERIFY(child.waitForStarted());
            // This process serves the child's handshakes meanwhile.
            QVERIFY(QTest::qWaitFor([&child] { return child.state() == QProcess::NotRunning; }, 240000));
            const QString output = QString::fromLocal8Bit(child.readAll());
            const QString run_ = QStringLiteral("%1 after %2 ms: ").arg(phase).arg(quitAfterMs);
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                qPrintable(run_ + QString::number(child.exitCode()) + '\n' + output.right(6000)));
            QVERIFY2(output.trimmed().isEmpty(), qPrintable(run_ + output.right(6000)));
        }
    }

    // A header value with a line break would end its header and start one of the sender's
    // choosing: the request is refused and nothing reaches the server.
    void headerWithControlCharactersNeverLeaves_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("CR LF in value") << QByteArray("Authorization") << QByteArray("token t\r\nX-Injected: 1");
        QTest::newRow("LF in value") << QByteArray("X-Tag") << QByteArray("a\nX-Injected: 1");
        QTest::newRow("NUL in value") << QByteArray("X-Tag") << QByteArray("a\0b", 3);
        QTest::newRow("colon in name") << QByteArray("X-Injected: 1\r\nX-Tag") << QByteArray("a");
    }
    void headerWithControlCharactersNeverLeaves()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        m_server->route("GET", "/h", FakeBackend::Reply::json("{}"));
        HttpRequest request { "GET", "/h", {}, {}, { { name, value } } };
        const HttpClientError e = failureOf(send(request));
        QCOMPARE(e.kind, HttpClientError::Other);
        QVERIFY2(e.message.startsWith(QLatin1String("Header refused")), qPrintable(e.message));
        m_headers = { { name, value } };
        QCOMPARE(failureOf(send(HttpRequest { "GET", "/h", {}, {}, {} })).kind, HttpClientError::Other);
        m_headers.clear();
        QVERIFY(awaitFor(send(HttpRequest { "GET", "/h", {}, {}, {} })));
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(!m_server->requests().first().hasHeader("X-Injected"));
    }

    // Where a redirected request goes, and what it takes there: within its origin it is followed as
    // it was, body and session included; to another origin only a request without a body and
    // without the session is followed. A POST is never sent on as a GET without its body (a 301,
    // 302 or 303): that GET's answer would pass for the POST's. Any request not followed fails as
    // itself, with nothing sent on.
    void redirectTable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("otherOrigin");
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("session");
        for (int status : { 301, 302, 303, 307, 308 }) {
            for (bool other : { false, true }) {
                for (const char *method : { "GET", "POST" }) {
                    for (bool session : { true, false }) {
                        QTest::addRow("%d, %s origin, %s%s", status, other ? "other" : "same", method,
                            session ? " with the session" : "")
                            << status << other << QString::fromLatin1(method) << session;
                    }
                }
            }
        }
    }
    void redirectTable()
    {
        QFETCH(int, status);
        QFETCH(bool, otherOrigin);
        QFETCH(QString, method);
        QFETCH(bool, session);
        FakeBackend other;
        other.setRejectBadSignature(false);
        QVERIFY(other.start());
        for (FakeBackend *server : { m_server, &other }) {
            server->route("GET", "/landing", FakeBackend::Reply::json("{}"));
            server->route("POST", "/landing", FakeBackend::Reply::json("{}"));
        }
        FakeBackend::Reply moved = FakeBackend::Reply::json("", status);
        moved.headers = { { "Location", otherOrigin ? (other.baseUrl() + "/landing").toLatin1() : "/landing" } };
        m_server->route(method, "/moved", moved);
        if (session) {
            m_headers = { { "Authorization", "token secret" } };
        }
        const QByteArray body = method == QLatin1String("POST") ? QByteArray(R"({"code":"123456"})") : QByteArray();
        QCoro::Task<HttpResponse> task = send(HttpRequest { method, "/moved", {}, body, {} });

        const bool leavesOrigin = otherOrigin && (!body.isEmpty() || session);
        const bool dropsBody = method == QLatin1String("POST") && status <= 303;
        FakeBackend &landing = otherOrigin ? other : *m_server;
        if (leavesOrigin || dropsBody) {
            const HttpClientError e = failureOf(std::move(task));
            QCOMPARE(e.statusCode, status);
            QCOMPARE(e.kind, HttpClientError::Other);
            QVERIFY2(
                e.message.startsWith(leavesOrigin ? QLatin1String("Redirect to another origin refused")
                                                  : QLatin1String("Redirect that drops the request's body refused")),
                qPrintable(e.message));
            TestSupport::spin(50); // where a request sent on would arrive
            QVERIFY(other.requests().isEmpty());
            QVERIFY(m_server->requestsTo("/landing").isEmpty());
            return;
        }
        std::optional<HttpResponse> answer;
        try {
            answer = awaitFor(std::move(task), 10000);
        } catch (const HttpClientError &e) {
            QFAIL(qPrintable(QStringLiteral("the redirect was not followed: ") + e.toString()));
        }
        QVERIFY(answer);
        QCOMPARE(answer->answeredWithCredentials, session);
        const auto landed = landing.requestsTo("/landing");
        QCOMPARE(landed.size(), 1);
        QCOMPARE(landed[0].method, method);
        QCOMPARE(landed[0].body, body);
        QCOMPARE(landed[0].hasHeader("Authorization"), session);
    }

    // Down from TLS to plain text is refused before anything reaches the plain address; a POST
    // redirected with 307 would otherwise resend its body in the clear.
    void redirectToPlainTextIsRefused_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        QTest::newRow("GET 302") << "GET" << 302;
        QTest::newRow("POST 307") << "POST" << 307;
    }
    void redirectToPlainTextIsRefused()
    {
        QFETCH(QString, method);
        QFETCH(int, status);
        QTcpServer plain;
        QVERIFY(plain.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&plain, &QTcpServer::newConnection, this, [&connections] { ++connections; });
        FakeBackend::Reply down = FakeBackend::Reply::json("", status);
        down.headers
            = { { "Location", QStringLiteral("http://127.0.0.1:%1/landing").arg(plain.serverPort()).toLatin1() } };
        m_server->route(method, "/down", down);
        const HttpClientError e = failureOf(send(HttpRequest { method, "/down", {}, "{\"k\":1}", {} }));
        QCOMPARE(e.kind, HttpClientError::Other);
        QCOMPARE(e.statusCode, status);
        TestSupport::spin(50);
        QCOMPARE(connections, 0);
    }

    // A server that closes the connection after reading a request gets that request once: the
    // network stack would otherwise send it again by itself, and a batch would be stored twice.
    void connectionResetSendsOneRequestPerAttempt_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("warm"); // the connection already carried a request
        QTest::newRow("POST, fresh connection") << "POST" << QByteArray(R"({"k":1})") << false;
        QTest::newRow("POST, kept-alive connection") << "POST" << QByteArray(R"({"k":1})") << true;
        QTest::newRow("POST without body") << "POST" << QByteArray() << true;
        QTest::newRow("POST, large body") << "POST" << QByteArray(300 * 1024, 'x') << true;
    }
    void connectionResetSendsOneRequestPerAttempt()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, body);
        QFETCH(bool, warm);
        m_server->route(method, "/ok", FakeBackend::Reply::json("{}"));
        m_server->route(method, "/reset", FakeBackend::Reply::connectionReset());
        if (warm) {
            QVERIFY(awaitFor(send(HttpRequest { method, "/ok", {}, body, {} })));
        }
        const HttpClientError e = failureOf(send(HttpRequest { method, "/reset", {}, body, {} }));
        QCOMPARE(e.kind, HttpClientError::Connection);
        TestSupport::spin(100); // a resend would arrive within this
        QCOMPARE(m_server->requestsTo("/reset").size(), 1);
        QCOMPARE(m_server->requestsTo("/reset").first().body.size(), body.size());
        // The next attempt is one request again, on a new connection, with its whole body.
        QVERIFY(awaitFor(send(HttpRequest { method, "/ok", {}, body, {} })));
        QCOMPARE(m_server->requestsTo("/ok").size(), warm ? 2 : 1);
        QCOMPARE(m_server->requestsTo("/ok").last().body, body);
    }

    // A path segment of dots would climb to another endpoint once the address is normalised.
    void dotSegmentsNeverLeave()
    {
        const HttpClientError e = failureOf(send(HttpRequest { "GET", "/a/%2E%2E/b", {}, {}, {} }));
        QCOMPARE(e.kind, HttpClientError::Other);
        QVERIFY(m_server->requests().isEmpty());
    }

    // What the program does when it quits: the callers of transfers still open get their
    // cancellation instead of staying suspended, and nothing new leaves.
    void closeEndsTransfersInFlight()
    {
        FakeBackend::Reply hang;
        hang.hang = true;
        m_server->route("GET", "/slow", hang);
        m_server->route("POST", "/slow", hang);
        std::optional<HttpClientError> getFailure;
        std::optional<HttpClientError> postFailure;
        auto failureInto = [](QCoro::Task<HttpResponse> task, std::optional<HttpClientError> &into) -> QCoro::Task<> {
            try {
                co_await std::move(task);
            } catch (const HttpClientError &e) {
                into = e;
            }
        };
        auto getTask = failureInto(send(HttpRequest { "GET", "/slow", {}, {}, {} }), getFailure);
        auto postTask = failureInto(send(HttpRequest { "POST", "/slow", {}, "{}", {} }), postFailure);
        QTRY_COMPARE(m_server->requests().size(), 2);

        m_client->close();
        QVERIFY(getFailure && postFailure);
        QCOMPARE(getFailure->kind, HttpClientError::Cancel);
        QCOMPARE(postFailure->kind, HttpClientError::Cancel);

        m_server->route("GET", "/fast", FakeBackend::Reply::json("{}"));
        QCOMPARE(failureOf(send(HttpRequest { "GET", "/fast", {}, {}, {} })).kind, HttpClientError::Cancel);
        QCOMPARE(m_server->requests().size(), 2);
    }

    // The proxy is the request's own: one made with it goes through it (and a certificate that does
    // not verify still fails there), one made without it goes direct, whichever came first.
    void proxyIsTheRequestsOwn()
    {
        TunnelProxy proxy;
        QVERIFY(proxy.listen(QHostAddress::LocalHost));
        m_server->route("GET", "/p", FakeBackend::Reply::json("{}"));
        HttpRequest viaProxy { "GET", "/p", {}, {}, {} };
        viaProxy.proxy = HttpProxy { QStringLiteral("127.0.0.1"), proxy.serverPort() };

        QVERIFY(awaitFor(send(viaProxy)));
        QVERIFY(awaitFor(send(HttpRequest { "GET", "/p", {}, {}, {} })));
        QCOMPARE(m_server->requests().size(), 2);
        const QString authority = QUrl(m_base).authority();
        QCOMPARE(proxy.connects, QStringList { QStringLiteral("CONNECT %1 HTTP/1.1").arg(authority) });

        FakeBackend rogue(FakeBackend::Certificate::Untrusted);
        QVERIFY(rogue.start());
        rogue.route("GET", "/p", FakeBackend::Reply::json("{}"));
        m_base = rogue.baseUrl();
        QCOMPARE(failureOf(send(viaProxy)).kind, HttpClientError::BadCertificate);
        QCOMPARE(proxy.connects.size(), 2);
        QVERIFY(rogue.requests().isEmpty());
    }

    void untrustedCertificateFails()
    {
        FakeBackend rogue(FakeBackend::Certificate::Untrusted);
        QVERIFY(rogue.start());
        rogue.route("GET", "/x", FakeBackend::Reply::json("{}"));
        m_base = rogue.baseUrl();
        const HttpClientError e = failureOf(send(HttpRequest { "GET", "/x", {}, {}, {} }));
        QCOMPARE(e.kind, HttpClientError::BadCertificate);
        QVERIFY(rogue.requests().isEmpty());
    }

    // The loopback authority vouches for 127.0.0.1 and localhost alone, and its key is gone: a
    // certificate it signed for any other host is refused, so trusting it exposes no real host.
    void loopbackAuthorityVouchesForLoopbackOnly()
    {
        const QList<QSslCertificate> authority = QSslCertificate::fromPath(FakeBackend::caFile());
        QCOMPARE(authority.size(), 1);
        QVERIFY(!QFile::exists(FakeBackend::certificateDir() + "/test-ca.key"));
        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = saved;
        trusting.addCaCertificates(authority);
        QSslConfiguration::setDefaultConfiguration(trusting);
        const auto restore = qScopeGuard([&saved] { QSslConfiguration::setDefaultConfiguration(saved); });
        const auto chain
            = [](const QString &name) { return QSslCertificate::fromPath(FakeBackend::certificateDir() + '/' + name); };
        QCOMPARE(QSslCertificate::verify(chain("server.pem"), "127.0.0.1"), QList<QSslError>());
        QCOMPARE(QSslCertificate::verify(chain("server.pem"), "localhost"), QList<QSslError>());
        QVERIFY(!QSslCertificate::verify(chain("foreign.pem"), "example.com").isEmpty());
        QVERIFY(!QSslCertificate::verify(chain("foreign.pem"), "10.1.2.3").isEmpty());
    }

    void connectionRefusedFails()
    {
        m_base = QStringLiteral("https://127.0.0.1:1");
        const HttpClientError e = failureOf(send(HttpRequest { "GET", "/x", {}, {}, {} }));
        QCOMPARE(e.kind, HttpClientError::Connection);
    }

    void nonObjectReplyFailsTheTypedCall()
    {
        m_server->route("GET", "/list", FakeBackend::Reply::json("[1,2]"));
        NetApi api(HttpEndpoint { m_client, m_base, {} });
        bool failed = false;
        try {
            awaitFor(api.fetchJson("GET", "/list", ordered_json::object(), ordered_json::object()));
        } catch (const ReplyFormatError &) {
            failed = true;
        }
        QVERIFY(failed);
    }

    // A typed client keeps the host it was made for, also when another is made before it sends;
    // all of them share the one client.
    void typedClientsKeepTheirHostsOnOneClient()
    {
        FakeBackend message;
        message.setRejectBadSignature(false);
        QVERIFY(message.start());
        message.route("GET", "/m", FakeBackend::Reply::json("{}"));
        m_server->route("GET", "/d", FakeBackend::Reply::json("{}"));

        NetApi first(NetManager::getHttpClient(message.baseUrl()));
        NetApi second(NetManager::getHttpClient(m_server->baseUrl()));
        QVERIFY(awaitFor(first.fetchJson("GET", "/m", ordered_json::object(), ordered_json::object())));
        QVERIFY(awaitFor(second.fetchJson("GET", "/d", ordered_json::object(), ordered_json::object())));
        QCOMPARE(message.requests().size(), 1);
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(first.endpoint().client, second.endpoint().client);
    }
};

namespace {

// The names of this process's threads, as the system has them (at most 15 characters).
QStringList threadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly)) {
            names << QString::fromLocal8Bit(comm.readAll().trimmed());
        }
    }
    return names;
}

QCoro::Task<> sendIgnoringItsEnd(HttpEndpoint endpoint, HttpRequest request)
{
    try {
        co_await endpoint.client->send(std::move(request));
    } catch (const HttpClientError &) {
    }
}

// A program as the client's host is one: the shared client, six transfers to `base` in `phase`, a
// quit after `quitAfterMs`, and the end of main. Says nothing unless something is wrong.
int quitChild(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString base = QString::fromLocal8Bit(argv[2]);
    const QByteArray phase = argv[3];
    const int quitAfterMs = QByteArray(argv[4]).toInt();
    const HttpEndpoint endpoint = NetManager::getHttpClient(base);
    for (int i = 0; i < 6; ++i) {
        HttpRequest request = endpoint.request(QStringLiteral("GET"), QStringLiteral("/slow"));
        if (phase == "upload") {
            request.method = QStringLiteral("POST");
            request.body = QByteArray(1 << 20, 'u');
        }
        QCoro::connect(sendIgnoringItsEnd(endpoint, request), &app, [] {});
    }
    QTimer::singleShot(quitAfterMs, &app, &QCoreApplication::quit);
    const int code = app.exec();
    // Ended, the thread may take a moment more to leave the system's list.
    const auto running = [] { return threadNames().contains(QStringLiteral("QNetworkAccessM")); };
    for (int i = 0; i < 300 && running(); ++i) {
        QThread::msleep(10);
    }
    if (running()) {
        std::fputs("Qt's network thread still runs after the event loop\n", stderr);
        return 3;
    }
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--quit-child") == 0) {
        return quitChild(argc, argv);
    }
    QGuiApplication app(argc, argv);
    TestHttpClient test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_http_client.moc"
