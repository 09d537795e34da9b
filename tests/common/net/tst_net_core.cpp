/*
 * Exercises the client's request signing, reply decoding, error texts and session handling against
 * a fake HTTP back end started afresh for every test. A typical test builds a signed query with
 * baseRequestParamsSign, sends it through NetApi or through RawRepository::process, then compares
 * what the back end recorded with what the caller got back. Login state, cid and clock are
 * process-wide, so init() resets them before a test may log in or set its own values. Tests that
 * go through a client fetched without an address must hold a ScopedHosts for the back end's base
 * URL until the request has finished. Other tests need no request at all and feed JSON text
 * straight to BaseResponse and NetException.
 */
#include "common/base/base_view_model.h"
#include "common/base/new_base_repository.h"
#include "common/config/build_settings.h"
#include "common/event_bus/event_bus_util.h"
#include "common/net/base_request_params.h"
#include "common/net/base_response_impl.h"
#include "common/net/net_api.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/utils/time_util.h"
#include "fake_backend.h"
#include "model/topic/topic_pages.h"
#include "shell/cid/cid_manager.h"
#include "test_support.h"

#include <QCryptographicHash>
#include <QtTest>

using nlohmann::ordered_json;
using TestSupport::awaitFor;

namespace {

// Has to be a global: qInstallMessageHandler takes a plain function pointer, so collect() cannot
// capture a local list.
QStringList g_log;
void collect(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    g_log << msg;
}

// Puts a fixed user into the UserModel singleton. Tests compare against these literals elsewhere,
// 10086 as the "uid" parameter and tok-123 in "Authorization", so a change here must be made there
// too.
void logIn()
{
    UserBeanData user;
    user.uid = 10086;
    user.token = QStringLiteral("tok-123");
    UserModel::get().saveUserData(user);
}

// A repository over the fake back end's "/r" endpoint with raw JSON data.
class RawRepository : public NewBaseRepository<ordered_json>
{
public:
    // The parameters come by value because a coroutine keeps its own copy of them across the
    // suspension, whereas a reference could dangle once the caller has gone on. The client is
    // fetched without an address, so a ScopedHosts decides which host "/r" is on.
    QCoro::Task<BaseResponse<ordered_json>> getNetData(ordered_json params) override
    {
        NetApi api(NetManager::getHttpClient());
        co_return co_await fetchEnvelope<ordered_json>(api, QStringLiteral("GET"), QStringLiteral("/r"), params);
    }
};

// Collects what the callback of process() was given. The count is kept apart from the result so
// that a callback run twice, or not at all, shows up as something other than 1.
struct Outcome {
    int calls = 0;
    bool success = false;
    std::optional<ordered_json> data;
    std::optional<NetException> error;
};

} // namespace

// QtTest finds the private slots through the meta-object. A slot named like another with "_data"
// added supplies the rows for it, and init() and cleanup() run around each row, so no row sees the
// login or back end of the one before.
class TestNetCore : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // The last subscription notice as one text, such as "sub:123" or "unsub:7"; empty when none
    // came since init().
    QString m_notice;

private Q_SLOTS:
    // Brings the shared state to a known start: nobody logged in, an empty cid, the real clock and
    // a running back end with no routes of the test's own. A test that needs a session calls
    // logIn() itself.
    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        CidManager::_getInstance().setCid({});
        TimeUtil::resetForTest();
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_notice.clear();
        // The callback is installed anew for each test and writes to the member, so m_notice is
        // cleared just before it.
        NetException::setSubscriptionNotice([this](bool subscribed, const QString &topicId) {
            m_notice = (subscribed ? QStringLiteral("sub:") : QStringLiteral("unsub:")) + topicId;
        });
    }

    // The back end is owned through a raw pointer that the next init() overwrites, so it has to be
    // deleted here. The clock goes back as well, since workedExampleQuery() pins it.
    void cleanup()
    {
        delete m_server;
        TimeUtil::resetForTest();
    }

    // Pins the clock so that the whole signed query, signature included, can be worked out by hand
    // and compared.
    void workedExampleQuery()
    {
        TimeUtil::setDeviceClockForTest([] { return qint64(1700000000000); });
        const ordered_json extra = { { "offset", 0 }, { "limit", 20 } };
        g_log.clear();
        // The handler is swapped in for this one call, so g_log holds just its messages. It is put
        // back before the first QVERIFY because a failing check leaves the function early and
        // would otherwise leave collect() installed for the tests after it.
        auto previous = qInstallMessageHandler(collect);
        const ordered_json q = baseRequestParamsSign(&extra);
        qInstallMessageHandler(previous);
        // init() set an empty cid, which is reported in the log while the query is still built.
        QVERIFY(g_log.contains("cid is Empty"));

        QStringList keys;
        for (const auto &[k, v] : q.items()) {
            keys << QString::fromStdString(k);
        }
        // ordered_json iterates in insertion order, so this checks the order of the parameters
        // too: the common ones, then the extras, then "sig" last. With no login and no cid, "uid"
        // and "cid" are left out altogether rather than sent empty.
        QCOMPARE(keys,
            QStringList({ "version", "appid", "flyer", "app_key_vs", "platform", "client", "offset", "limit", "sig" }));
        QCOMPARE(q["flyer"].get<std::string>(), std::string("1700000000000"));
        QCOMPARE(q["platform"].get<int>(), 5);
        // The signed text is each key=value pair sorted by key in byte order, joined with nothing
        // between them, followed by the salt. "app_key_vs" comes before "appid" because '_' (0x5F)
        // is below 'i' (0x69). "sig" itself takes no part, and the order differs from the one the
        // query is sent in.
        const QByteArray text = "app_key_vs=2.8.0appid=330007client=1flyer=1700000000000limit=20offset=0platform=5"
                                "version=2.8.0"
            + BuildSettings::string("secrets/sign_salt").toUtf8();
        // toHex() gives lower-case digits, so the signature has to be lower case as well.
        QCOMPARE(QString::fromStdString(q["sig"].get<std::string>()),
            QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex()));
    }

    // An extra that names a common parameter takes over its value but keeps its place: "version"
    // stays first and becomes 9.9. A new key such as "a" goes after "client" and before "sig".
    // "uid" and "cid" now appear between "platform" and "client".
    void extrasReplaceInPlaceAndUidCidAppear()
    {
        logIn();
        CidManager::_getInstance().setCid("cid-9");
        const ordered_json extra = { { "version", "9.9" }, { "a", "b" } };
        const ordered_json q = baseRequestParamsSign(&extra);
        QStringList keys;
        for (const auto &[k, v] : q.items()) {
            keys << QString::fromStdString(k);
        }
        QCOMPARE(keys,
            QStringList({ "version", "appid", "flyer", "app_key_vs", "platform", "uid", "cid", "client", "a", "sig" }));
        QCOMPARE(q["version"].get<std::string>(), std::string("9.9"));
        // The uid is held as a number but travels as text; get<std::string>() would throw if it
        // were a JSON number.
        QCOMPARE(q["uid"].get<std::string>(), std::string("10086"));
    }

    void signedRequestsVerifyAtTheBackEnd_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("get") << false << QByteArray();
        QTest::newRow("post without body") << true << QByteArray();
        // The keys are deliberately not in alphabetical order. ordered_json keeps "title" before
        // "n" and dump() leaves UTF-8 unescaped by default, so the text survives parsing and
        // writing unchanged; a JSON type that sorts its keys would put "n" first and break the
        // byte comparison.
        QTest::newRow("post with chinese body") << true << QByteArray(R"({"title":"中文 标题","n":1})");
    }

    void signedRequestsVerifyAtTheBackEnd()
    {
        QFETCH(bool, post);
        QFETCH(QByteArray, body);
        m_server->route(post ? "POST" : "GET", "/s", FakeBackend::Reply::envelope("{}"));
        // An empty row stands for no body. The signer is then given a null pointer, while the
        // sender gets an empty object, and the POST still goes out with "{}". Signer and sender
        // must agree on that text for the signature to hold.
        const ordered_json json = body.isEmpty() ? ordered_json() : ordered_json::parse(body.toStdString());
        const ordered_json q = baseRequestParamsSign(
            nullptr, body.isEmpty() ? nullptr : &json, post ? HttpRequestType::post : HttpRequestType::get);
        NetApi api(NetManager::getHttpClient(m_server->baseUrl()));
        const auto reply
            = awaitFor(api.fetchJson(post ? "POST" : "GET", "/s", q, body.isEmpty() ? ordered_json::object() : json));
        QVERIFY(reply);
        QCOMPARE(m_server->requests().size(), 1);
        // The verdict is the back end's own, so this covers the query as it arrived after URL
        // encoding, not just as it was built.
        QVERIFY(m_server->requests()[0].sigValid);
        if (post) {
            // The body sent is byte for byte the text that was signed.
            QCOMPARE(m_server->requests()[0].body, body.isEmpty() ? QByteArray("{}") : body);
        }
    }

    // Both requests reuse one query built while logged out, so the header is the difference looked
    // for. The first is awaited before logIn(), which makes request 0 the logged-out one and
    // request 1 the one with the token.
    void authorizationOnlyWhenLoggedIn()
    {
        m_server->route("GET", "/a", FakeBackend::Reply::envelope("{}"));
        const ordered_json q = baseRequestParamsSign();
        NetApi loggedOut(NetManager::getHttpClient(m_server->baseUrl()));
        QVERIFY(awaitFor(loggedOut.fetchJson("GET", "/a", q, ordered_json::object())));
        logIn();
        NetApi loggedIn(NetManager::getHttpClient(m_server->baseUrl()));
        QVERIFY(awaitFor(loggedIn.fetchJson("GET", "/a", q, ordered_json::object())));
        QVERIFY(!m_server->requests()[0].hasHeader("Authorization"));
        QCOMPARE(m_server->requests()[1].header("Authorization"), QByteArray("token tok-123"));
    }

    // A login answered with a token holding CR/LF: refused, so the next request goes out without
    // "Authorization" and without the header the server slipped in.
    void lineBreakTokenNeverReachesTheWire()
    {
        m_server->route("GET", "/a", FakeBackend::Reply::envelope("{}"));
        UserBeanData user;
        user.uid = 10086;
        user.token = QStringLiteral("tok\r\nX-Injected: 1");
        // Must come before the call that logs. It also works as a check: QtTest fails the test
        // when an expected message does not turn up.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("was refused"));
        QVERIFY(!UserModel::get().saveUserData(user));
        NetApi api(NetManager::getHttpClient(m_server->baseUrl()));
        QVERIFY(awaitFor(api.fetchJson("GET", "/a", baseRequestParamsSign(), ordered_json::object())));
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(!m_server->requests()[0].hasHeader("Authorization"));
        QVERIFY(!m_server->requests()[0].hasHeader("X-Injected"));
    }

    void envelopeReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<QString>("common");
        // The text "null" counts as no data, just as the JSON null in the next row does.
        QTest::newRow("data text null") << QByteArray(R"({"status":200,"data":"null"})") << true << false << "";
        QTest::newRow("data null") << QByteArray(R"({"status":200,"data":null})") << true << false << "";
        QTest::newRow("data") << QByteArray(R"({"status":200,"data":{"a":1}})") << true << true << "";
        // An empty "message" is passed over and "msg" is taken before "desc", so the result is
        // "m".
        QTest::newRow("message order") << QByteArray(R"({"status":1,"message":"","msg":"m","desc":"d"})") << true
                                       << false << "m";
        // Field types are strict: the text "200" is not converted to a number, and the whole
        // envelope is refused with ReplyFormatError.
        QTest::newRow("status as text") << QByteArray(R"({"status":"200"})") << false << false << "";
        QTest::newRow("msg as number") << QByteArray(R"({"status":200,"msg":3})") << false << false << "";
    }

    void envelopeReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QFETCH(bool, hasData);
        QFETCH(QString, common);
        // Both ways out check the flag. A row that should be refused but is read fails at
        // QVERIFY(readable), and a good row that throws fails in the catch.
        try {
            const auto r = BaseResponse<ordered_json>::fromJson(ordered_json::parse(json.toStdString()));
            QVERIFY(readable);
            QCOMPARE(r.data.has_value(), hasData);
            QCOMPARE(r.commonMapMsg(), common);
        } catch (const ReplyFormatError &) {
            QVERIFY(!readable);
        }
    }

    // The written order is fixed and does not follow the input, which starts with "msg" here. Text
    // fields that were absent are written as null rather than left out.
    void envelopeWritesDataFirstThenNulls()
    {
        const auto r
            = BaseResponse<ordered_json>::fromJson(ordered_json::parse(R"({"msg":"x","status":200,"data":[1]})"));
        QCOMPARE(QString::fromStdString(r.toJson().dump()),
            QStringLiteral(R"({"data":[1],"status":200,"message":null,"msg":"x","desc":null,"errmsg":null})"));
    }

    void statusMessages_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        const QList<QPair<int, QString>> table { { 400, "参数错误" }, { 500, "用户信息更新失败" },
            { 501, "用户无权限" }, { 502, "修改设置失败" }, { 600, "主题不见啦，先看看其他主题吧~" },
            { 603, "该主题已下线，无法订阅了…" }, { 604, "下线主题禁止推送" }, { 605, "该主题不是精选" },
            { 700, "内容不见啦，先看看其他内容吧~" } };
        // Every row also carries "msg":"x", which shows that the fixed text for these codes wins
        // over what the server says. For 400 the result is 参数错误, not x.
        for (const auto &[status, text] : table) {
            QTest::addRow("%d", status) << QByteArray("{\"status\":" + QByteArray::number(status) + ",\"msg\":\"x\"}")
                                        << text;
        }
        // A code outside the table falls back to the server's own text, and to "unknown exception"
        // when there is none. Without a status even a present "msg" is ignored and the general
        // text is used.
        QTest::newRow("other with msg") << QByteArray(R"({"status":1001,"msg":"x"})") << "x";
        QTest::newRow("other without") << QByteArray(R"({"status":1001})") << "unknown exception";
        QTest::newRow("no status") << QByteArray(R"({"msg":"x"})") << "网络异常";
    }

    void statusMessages()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        const auto r = BaseResponse<ordered_json>::fromJson(ordered_json::parse(json.toStdString()));
        QCOMPARE(NetException::response(r).toString(), message);
    }

    void forbiddenLogsOut_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("no desc") << QByteArray(R"({"status":403})") << "网络异常";
        // Absent and empty differ here: a missing "desc" gives the general text, while an empty
        // one is passed on as it is.
        QTest::newRow("empty desc") << QByteArray(R"({"status":403,"desc":""})") << "";
        QTest::newRow("desc") << QByteArray(R"({"status":403,"desc":"请重新登录"})") << "请重新登录";
    }

    // Building the exception from a 403 envelope is what ends the session; no further call is
    // needed. The token is therefore gone as soon as response() returns, while the LoginEvent with
    // status 0 may arrive later through the event loop and is waited for.
    void forbiddenLogsOut()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        logIn();
        QObject context;
        QList<int> events;
        EventBusUtil::listen<LoginEvent>(&context, [&](const LoginEvent &e) { events << e.loginStatus; });
        const auto r = BaseResponse<ordered_json>::fromJson(ordered_json::parse(json.toStdString()));
        const NetException e = NetException::response(r);
        QCOMPARE(e.toString(), message);
        // The session is gone at once, before any wait.
        QVERIFY(UserModel::get().isTokenEmpty());
        QTRY_COMPARE(events, QList<int> { 0 });
    }

    // A refusal speaks of the session its request went out with: one sent before a login (logged
    // out, or as the user before) never ends the session that came in while it was on its way.
    void lateRefusalKeepsTheNewSession_data()
    {
        QTest::addColumn<bool>("sentLoggedIn");
        QTest::addColumn<bool>("loginMeanwhile");
        QTest::addColumn<bool>("endsSession");
        QTest::newRow("sent logged out, answered after a login") << false << true << false;
        QTest::newRow("sent as the user before, answered after a new login") << true << true << false;
        QTest::newRow("sent with the session held") << true << false << true;
    }

    void lateRefusalKeepsTheNewSession()
    {
        QFETCH(bool, sentLoggedIn);
        QFETCH(bool, loginMeanwhile);
        QFETCH(bool, endsSession);
        if (sentLoggedIn) {
            logIn();
        }
        bool release = false;
        FakeBackend::Reply refused = FakeBackend::Reply::json(R"({"status":403,"desc":"登录已失效"})");
        // The reply is held until the flag turns true, which places the change of session between
        // the request's arrival and its answer without relying on timing. The flag is captured by
        // reference, so it has to outlive the held reply.
        refused.heldUntil = [&release] { return release; };
        m_server->route("GET", "/r", refused);
        const TestSupport::ScopedHosts hosts(m_server->baseUrl());
        RawRepository repo;
        Outcome out;
        auto task = repo.process(
            baseRequestParamsSign(), [&](bool ok, std::optional<ordered_json>, std::optional<NetException> error) {
                ++out.calls;
                out.success = ok;
                out.error = std::move(error);
            });
        // Waiting for the request to arrive fixes which session it was sent with. Changing the
        // login before this point could let it go out with the new token.
        QTRY_COMPARE(m_server->requests().size(), 1);
        if (loginMeanwhile) {
            if (sentLoggedIn) {
                TestSupport::awaitVoid(UserModel::get().clearUserData());
            }
            UserBeanData next;
            next.uid = 5678;
            next.token = QStringLiteral("tok-next");
            QVERIFY(UserModel::get().saveUserData(next));
        }
        // Registered after the change of session, so that the list is about what the refusal does
        // and not about the logout and login above.
        QObject context;
        QList<int> events;
        EventBusUtil::listen<LoginEvent>(&context, [&](const LoginEvent &e) { events << e.loginStatus; });
        release = true;
        QVERIFY(TestSupport::awaitVoid(std::move(task), 10000));
        QCOMPARE(out.calls, 1);
        QVERIFY(out.error);
        QCOMPARE(out.error->toString(), QStringLiteral("登录已失效"));
        QCOMPARE(UserModel::get().isTokenEmpty(), endsSession);
        if (endsSession) {
            QTRY_COMPARE(events, QList<int> { 0 });
        } else {
            // The session still held must be the new one, not merely some session.
            QCOMPARE(UserModel::get().getToken(), QStringLiteral("tok-next"));
            // The absence of an event cannot be polled for, so the loop is given a short while in
            // which a late one could still arrive.
            QTest::qWait(50);
            QCOMPARE(events, QList<int> {});
        }
    }

    // A refusal acts on the session only when the host the token went to gives it. A request with
    // the session is never sent on to another origin: the redirect there fails it, that request's
    // failure alone, and the other host hears nothing (nor any refusal it would send back).
    void redirectedRefusal_data()
    {
        QTest::addColumn<QString>("via"); // where the first host sends the request
        QTest::addColumn<bool>("endsSession");
        QTest::newRow("302 to another origin") << "other" << false;
        QTest::newRow("302 to another origin and back") << "other-back" << false;
        QTest::newRow("302 on the same origin") << "same" << true;
    }

    void redirectedRefusal()
    {
        QFETCH(QString, via);
        QFETCH(bool, endsSession);
        logIn();
        FakeBackend other;
        QVERIFY(other.start());
        // The redirect addresses below carry no query, so a followed request would come without a
        // signature. With the signature check on, the back end could answer with its own rejection
        // in place of the refusal under test.
        other.setRejectBadSignature(false);
        const QByteArray refusal = R"({"status":403,"desc":"登录已失效"})";
        const auto redirectTo = [](const QString &address) {
            FakeBackend::Reply moved { 302, {}, { { "Location", address.toUtf8() } } };
            return moved;
        };
        if (via == QLatin1String("same")) {
            m_server->route("GET", "/r", redirectTo(m_server->baseUrl() + "/refused"));
        } else {
            m_server->route("GET", "/r", redirectTo(other.baseUrl() + "/moved"));
        }
        // Whichever way this is set, following the redirect to the other host would end in a 403
        // envelope: directly, or by going back to "/refused" on the first host. A client that
        // followed it would therefore show the refusal's text below.
        other.route("GET", "/moved",
            via == QLatin1String("other-back") ? redirectTo(m_server->baseUrl() + "/refused")
                                               : FakeBackend::Reply::json(refusal));
        m_server->setRejectBadSignature(false);
        m_server->route("GET", "/refused", FakeBackend::Reply::json(refusal));
        const TestSupport::ScopedHosts hosts(m_server->baseUrl());
        QObject context;
        QList<int> events;
        EventBusUtil::listen<LoginEvent>(&context, [&](const LoginEvent &e) { events << e.loginStatus; });
        RawRepository repo;
        Outcome out;
        QVERIFY(TestSupport::awaitVoid(repo.process(baseRequestParamsSign(),
                                           [&](bool ok, std::optional<ordered_json>, std::optional<NetException> error) {
                                               ++out.calls;
                                               out.success = ok;
                                               out.error = std::move(error);
                                           }),
            10000));
        QCOMPARE(out.calls, 1);
        QVERIFY(out.error);
        // On the same origin the redirect is followed and the refusal's text comes through.
        // Otherwise the error must be a different one, and the other host must have recorded no
        // request, which shows that the token did not travel there.
        if (via == QLatin1String("same")) {
            QCOMPARE(out.error->toString(), QStringLiteral("登录已失效"));
        } else {
            QVERIFY(out.error->toString() != QStringLiteral("登录已失效"));
            QVERIFY(other.requests().isEmpty());
        }
        QCOMPARE(UserModel::get().isTokenEmpty(), endsSession);
        if (endsSession) {
            QTRY_COMPARE(events, QList<int> { 0 });
        } else {
            QCOMPARE(UserModel::get().getToken(), QStringLiteral("tok-123"));
            QTest::qWait(50);
            QCOMPARE(events, QList<int> {});
        }
    }

    // Statuses 601 and 602 do two things at once: they give a fixed text and report the topic's
    // actual state through the notice callback set in init(). The topic id is not in the envelope
    // and has to be handed to response() by the caller.
    void subscriptionNotices()
    {
        const auto r601 = BaseResponse<ordered_json>::fromJson(ordered_json::parse(R"({"status":601})"));
        QCOMPARE(NetException::response(r601, "123").toString(), QStringLiteral("您已订阅该主题"));
        QCOMPARE(m_notice, QStringLiteral("sub:123"));
        const auto r602 = BaseResponse<ordered_json>::fromJson(ordered_json::parse(R"({"status":602})"));
        QCOMPARE(NetException::response(r602, "7").toString(), QStringLiteral("您还未订阅该主题哦"));
        QCOMPARE(m_notice, QStringLiteral("unsub:7"));
    }

    // The technical text is replaced by one general message. Unlike a 403, a failed transport says
    // nothing about the session, so the login must still be there.
    void transportFailureMessage()
    {
        logIn();
        const NetException e = NetException::fromError("Receiving data timeout[30000ms]");
        QCOMPARE(e.toString(), QStringLiteral("网络开小差了，刷新试试～"));
        QVERIFY(UserModel::get().isTokenNotEmpty());
    }

    void repositoryOutcomes_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::newRow("200 no data") << 200 << QByteArray(R"({"status":200})") << true << "";
        QTest::newRow("200 data") << 200 << QByteArray(R"({"status":200,"data":{"x":1}})") << true << "";
        QTest::newRow("envelope 400") << 200 << QByteArray(R"({"status":400})") << false << "参数错误";
        // The HTTP status counts before the envelope: a body saying 200 does not rescue a reply
        // sent as 500. It gets the same text as an unreadable body, since both are treated as a
        // failed transport.
        QTest::newRow("http 500") << 500 << QByteArray(R"({"status":200})") << false << "网络开小差了，刷新试试～";
        QTest::newRow("unreadable") << 200 << QByteArray(R"({"status":"200"})") << false << "网络开小差了，刷新试试～";
        // Decoding this one into key-ordered JSON copies the array once per level as the next key
        // goes in: it must fail as a reply, not take the stack.
        QTest::newRow("nested 60000 deep before the keys")
            << 200 << "{\"a\":" + QByteArray(60000, '[') + QByteArray(60000, ']') + ",\"status\":200}" << false
            << "网络开小差了，刷新试试～";
        // The 255 arrays sit inside the envelope's object, which makes 256 levels in all, and this
        // must still be read.
        QTest::newRow("nested to the limit")
            << 200 << "{\"status\":200,\"data\":" + QByteArray(255, '[') + QByteArray(255, ']') + "}" << true << "";
        // The string starts with an escaped quote and then holds 300 brackets. A depth count that
        // took the quote for the end of the string would see more than 256 levels and refuse a
        // flat reply.
        QTest::newRow("brackets inside strings")
            << 200 << "{\"status\":200,\"data\":\"\\\"" + QByteArray(300, '[') + "\"}" << true << "";
    }

    void repositoryOutcomes()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        QFETCH(QString, message);
        m_server->route("GET", "/r", FakeBackend::Reply::json(body, httpStatus));
        AppConfig::setNetEnvironmentForTest(NetEnvironment::online);
        RawRepository repo;
        Outcome out;
        // The repository's own getter call reaches the fake back end.
        const TestSupport::ScopedHosts hosts(m_server->baseUrl());
        const bool done = TestSupport::awaitVoid(repo.process(
            baseRequestParamsSign(), [&](bool ok, std::optional<ordered_json> data, std::optional<NetException> error) {
                ++out.calls;
                out.success = ok;
                out.data = std::move(data);
                out.error = std::move(error);
            }));
        QVERIFY(done);
        // One request must lead to exactly one callback, for success as well as failure.
        QCOMPARE(out.calls, 1);
        QCOMPARE(out.success, success);
        // A null QString equals an empty one, so the rows with message "" match when there is no
        // error.
        QCOMPARE(out.error ? out.error->toString() : QString(), message);
    }

    // What no screen shows is left out while a reply is decoded; a reply past the size decoded in
    // place (256 KiB) takes the same path away from the window.
    void largeRepliesAreBounded_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Both pointers are JSON pointers relative to the envelope's "data", an empty one meaning
        // "data" itself. A size or length of 0 turns that check off, and an empty warning means
        // that none is expected.
        QTest::addColumn<QString>("listPointer");
        QTest::addColumn<int>("listSize");
        QTest::addColumn<QString>("textPointer");
        QTest::addColumn<int>("textChars");
        QTest::addColumn<QString>("warning");
        // `nested` numbers under "tags" in the rows from `nestedFrom` on.
        const auto rows = [](int count, int nested, const QByteArray &pad, int nestedFrom = 0) {
            QByteArray list = "[";
            for (int i = 0; i < count; ++i) {
                list += (i ? "," : "") + QByteArray("{\"id\":") + QByteArray::number(i);
                if (nested > 0 && i >= nestedFrom) {
                    QByteArray tags = "[0";
                    for (int t = 1; t < nested; ++t) {
                        tags += ',' + QByteArray::number(t);
                    }
                    list += ",\"tags\":" + tags + ']';
                }
                list += ",\"t\":\"" + pad + "\"}";
            }
            return list + ']';
        };
        const auto envelope = [](const QByteArray &data) { return "{\"status\":200,\"data\":" + data + '}'; };
        QTest::newRow("a page past the bound")
            << envelope("{\"rows\":" + rows(600, 0, "x") + '}') << "/rows" << 500 << "" << 0
            << "a list of 600 rows under \"rows\" is cut to its first 500: 100 rows dropped";
        // Each row takes more than 50 bytes, so 10000 of them are over 500000 bytes, well past the
        // 262144 decoded in place.
        QTest::newRow("a huge page, decoded away from the window")
            << envelope("{\"rows\":" + rows(10000, 0, QByteArray(40, 'p')) + '}') << "/rows" << 500 << "" << 0
            << "a list of 10000 rows under \"rows\" is cut to its first 500: 9500 rows dropped";
        QTest::newRow("a list inside a row")
            << envelope("{\"rows\":" + rows(1, 700, "x") + '}') << "/rows/0/tags" << 500 << "" << 0
            << "a list of 700 rows under \"tags\" is cut to its first 500: 200 rows dropped";
        // Lists inside the rows left out are never built, so nothing is said of them.
        QTest::newRow("lists inside the rows left out")
            << envelope("{\"rows\":" + rows(502, 700, "x", 500) + '}') << "/rows" << 500 << "" << 0
            << "a list of 502 rows under \"rows\" is cut to its first 500: 2 rows dropped";
        // Exactly 500 rows are kept whole and without a warning; the cut starts at 501.
        QTest::newRow("a page at the bound") << envelope(rows(500, 0, "x")) << "" << 500 << "" << 0 << "";
        // Three bytes in UTF-8. The bound on a text is counted in bytes, 30000 of them: 10000 of
        // these characters fit exactly. With an "a" in front, 1 + 9999 * 3 = 29998 bytes fit and
        // the next character would end at 30001, so the result is again 10000 characters.
        const QByteArray han = QStringLiteral("中").toUtf8();
        QTest::newRow("a long text of three-byte characters")
            << envelope("{\"t\":\"" + han.repeated(40000) + "\"}") << "" << 0 << "/t" << 10000 << "";
        // The cut falls inside a character's bytes and goes back to its first.
        QTest::newRow("a long text cut inside a character")
            << envelope("{\"t\":\"a" + han.repeated(40000) + "\"}") << "" << 0 << "/t" << 10000 << "";
        // One byte per character, so the same bound leaves 30000 characters.
        QTest::newRow("a long text, decoded away from the window")
            << envelope("{\"t\":\"" + QByteArray(1 << 20, 'y') + "\"}") << "" << 0 << "/t" << 30000 << "";
        // An address is never cut: a cut one would name another page.
        QTest::newRow("a long address") << envelope("{\"shareUrl\":\"https://a.cn/" + QByteArray(40000, 'y') + "\"}")
                                        << "" << 0 << "/shareUrl" << 40013 << "";
        QTest::newRow("a long address in a list of addresses")
            << envelope("{\"avatars\":[\"https://a.cn/" + QByteArray(40000, 'y') + "\"]}") << "" << 0 << "/avatars/0"
            << 40013 << "";
        // Nor is what the client sends back as it got it: the next page's cursor, an id, a token.
        const QByteArray opaque(40000, 'z');
        // All 40000 characters must come back, although an ordinary text would be cut at 30000
        // bytes.
        QTest::newRow("a long cursor") << envelope("{\"cursor\":\"" + opaque + "\",\"t\":\"x\"}") << "" << 0
                                       << "/cursor" << 40000 << "";
        QTest::newRow("a long id text") << envelope("{\"vote\":{\"vpId\":\"" + opaque + "\"}}") << "" << 0
                                        << "/vote/vpId" << 40000 << "";
        QTest::newRow("a long token") << envelope("{\"token\":\"" + opaque + "\"}") << "" << 0 << "/token" << 40000
                                      << "";
    }

    void largeRepliesAreBounded()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, listPointer);
        QFETCH(int, listSize);
        QFETCH(QString, textPointer);
        QFETCH(int, textChars);
        QFETCH(QString, warning);
        m_server->route("GET", "/r", FakeBackend::Reply::json(body));
        if (!warning.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        }
        const TestSupport::ScopedHosts hosts(m_server->baseUrl());
        NetApi api(NetManager::getHttpClient());
        const auto reply = awaitFor(
            api.fetchJson(QStringLiteral("GET"), QStringLiteral("/r"), baseRequestParamsSign(), ordered_json()), 20000);
        QVERIFY(reply);
        QVERIFY2(reply->contains("data"), reply->dump().substr(0, 200).c_str());
        const ordered_json &data = reply->at("data");
        const auto pointer = [](const QString &p) { return ordered_json::json_pointer(p.toStdString()); };
        if (listSize > 0) {
            const ordered_json &list = data.at(pointer(listPointer));
            QCOMPARE(int(list.size()), listSize);
            // The last row kept must have id 499, which shows that the first 500 were kept in
            // order. A list of plain numbers, such as "tags", has no ids to look at.
            if (list.front().is_object()) {
                QCOMPARE(list.back().at("id").get<int>(), listSize - 1);
            }
        }
        if (textChars > 0) {
            const QString text = QString::fromStdString(data.at(pointer(textPointer)).get<std::string>());
            QCOMPARE(int(text.size()), textChars);
            // A cut through the middle of a character would leave broken UTF-8, which
            // fromStdString() turns into U+FFFD.
            QVERIFY(!text.contains(QChar::ReplacementCharacter));
        }
    }

    // One bad value in a list costs its row at most, never the reply: a lone surrogate escape is
    // read as U+FFFD, and a value of the wrong kind for a boolean (or a row that is no map at all)
    // leaves only that row out. The rows around it and the rest of the page stay.
    void badValueCostsItsRowAtMost_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("title"); // of the row; a null text: left out
        const QString replacement(QChar::ReplacementCharacter);
        QTest::newRow("lone high surrogate") << QByteArray(R"({"id":2,"title":"a\ud800b"})") << "a" + replacement + "b";
        QTest::newRow("lone low surrogate") << QByteArray(R"({"id":2,"title":"a\uDC00"})") << "a" + replacement;
        QTest::newRow("high surrogate before another escape")
            << QByteArray(R"({"id":2,"title":"\ud800\u0041"})") << replacement + "A";
        // The first high surrogate has no partner and is replaced, while the second still pairs
        // with the low one after it. Replacing both would lose a good character.
        QTest::newRow("two high surrogates")
            << QByteArray(R"({"id":2,"title":"\ud83d\ud83d\ude00"})") << replacement + QStringLiteral("😀");
        QTest::newRow("a pair stays") << QByteArray(R"({"id":2,"title":"\ud83d\ude00"})") << QStringLiteral("😀");
        // In the JSON this is an escaped backslash followed by the plain letters ud800, so it is
        // not a surrogate and the text must stay as it is.
        QTest::newRow("an escaped backslash before u")
            << QByteArray(R"({"id":2,"title":"\\ud800"})") << QStringLiteral("\\ud800");
        QTest::newRow("boolean as text") << QByteArray(R"({"id":2,"title":"二","is_subscribed":"true"})") << QString();
        QTest::newRow("boolean as 1") << QByteArray(R"({"id":2,"title":"二","isSubscribed":1})") << QString();
        // The bad boolean is in a record of the inner "feeds" list, so that record is dropped and
        // the row itself stays.
        QTest::newRow("a boolean inside the row's records")
            << QByteArray(R"({"id":2,"title":"二","feeds":[{"id":9,"topic":{"id":2,"is_subscribed":0}}]})")
            << QStringLiteral("二");
        QTest::newRow("no map") << QByteArray("null") << QString();
    }

    void badValueCostsItsRowAtMost()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, title);
        // The tested row is placed between two good ones, so that losing the rest of the list
        // would show.
        m_server->route("GET", "/r",
            FakeBackend::Reply::json(R"({"status":200,"data":{"data":[{"id":1,"title":"一"},)" + row
                + R"(,{"id":3,"title":"三","is_subscribed":true}],"count":3}})"));
        // A warning is due when a row is dropped, and also when just an inner record is. Repaired
        // surrogates drop nothing and need none.
        if (title.isNull() || row.contains("feeds")) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("left out of its list: type error")));
        }
        const TestSupport::ScopedHosts hosts(m_server->baseUrl());
        NetApi api(NetManager::getHttpClient());
        const auto reply = awaitFor(
            fetchEnvelope<MySubscribeData>(api, QStringLiteral("GET"), QStringLiteral("/r"), baseRequestParamsSign()));
        QVERIFY(reply);
        QVERIFY(reply->isSuccess() && reply->data && reply->data->data);
        QStringList titles;
        for (const TopicBeanData &topic : *reply->data->data) {
            titles << topic.title.value_or(QString());
        }
        const QStringList expected = title.isNull() ? QStringList { "一", "三" } : QStringList { "一", title, "三" };
        QCOMPARE(titles, expected);
        // Row 3 comes after the bad one and has a proper boolean, so this shows that decoding went
        // on correctly past it.
        QVERIFY(reply->data->data->back().isSubscribedValue());
        if (row.contains("feeds")) {
            // The list is still there but empty: its single record was left out, not the field.
            QVERIFY(reply->data->data->at(1).feeds && reply->data->data->at(1).feeds->empty());
        }
    }

    // Covers both ways a screen can let go of a request in flight: dispose() on a repository that
    // lives on, and deletion of the object itself. In the second case the running task must not
    // touch the repository once the reply arrives.
    void disposedOrDestroyedRepositoryNeverCallsBack()
    {
        FakeBackend::Reply slow = FakeBackend::Reply::json(R"({"status":200})");
        // The delay keeps both replies away until after dispose() and delete, so neither request
        // can finish beforehand.
        slow.delayMs = 200;
        m_server->route("GET", "/r", slow);
        const TestSupport::ScopedHosts hosts(m_server->baseUrl());

        int calls = 0;
        auto callback = [&](bool, std::optional<ordered_json>, std::optional<NetException>) { ++calls; };
        RawRepository disposed;
        auto t1 = disposed.process(baseRequestParamsSign(), callback);
        disposed.dispose();
        auto *destroyed = new RawRepository;
        auto t2 = destroyed->process(baseRequestParamsSign(), callback);
        delete destroyed;
        // Both requests run to their end (the delayed replies arrive) and are dropped there.
        QVERIFY(TestSupport::awaitVoid(std::move(t1), 10000));
        QVERIFY(TestSupport::awaitVoid(std::move(t2), 10000));
        // Both requests did reach the back end, so a count of 0 means that the results were
        // dropped, not that nothing was sent.
        QCOMPARE(m_server->requests().size(), 2);
        QCOMPARE(calls, 0);
    }

    // The first notification counts; the one after dispose() logs a critical message and emits
    // nothing, so the count stays at 1.
    void viewModelIgnoresNotifyAfterDispose()
    {
        BaseViewModel vm;
        int changes = 0;
        connect(&vm, &BaseViewModel::changed, this, [&] { ++changes; });
        vm.notifyListeners();
        vm.dispose();
        QTest::ignoreMessage(QtCriticalMsg, "BaseViewModel已经dispose了");
        vm.notifyListeners();
        QCOMPARE(changes, 1);
    }
};

// The Q_OBJECT class is defined in a .cpp, so the moc include below has to follow it to bring in
// the meta-object that QtTest reads the slots from.
QTEST_MAIN(TestNetCore)
#include "tst_net_core.moc"
