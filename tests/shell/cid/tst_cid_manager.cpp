/*
 * Runs the manager of the push client id against a local fake back end and checks which requests
 * leave, what is stored and what is logged. getCid() looks in the preferences first and otherwise
 * loops over create requests until an id is accepted; updateCid() reports that id, with the user
 * and the push token if they are known. The manager, device info and session are process-wide, so
 * init() and cleanup() reset state around each test. Retry and token waits are cut to
 * milliseconds, and the isOffline hook doubles as a counter of retry turns.
 */
#include "common/device/device_utils.h"
#include "common/device/push_client_id.h"
#include "common/platform/host_platform.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "services_fixture.h"
#include "shell/cid/cid_manager.h"
#include "shell/cid/push_api.h"

#include <QtTest>
#include <cmath>

using TestSupport::awaitFor;
using TestSupport::awaitVoid;
using TestSupport::spin;

// failedCreateIsRetried_data() has a column of this type, and the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(FakeBackend::Reply)

namespace {

const QString kCreate = QString::fromLatin1(PushApi::kCreatePath);
const QString kUpdate = QString::fromLatin1(PushApi::kUpdatePath);

// Replaces the whole desktop record, so the other fields fall back to their defaults. The retry
// loop picks up a new id while it runs, so a test may call this after getCid() has started.
void setDeviceId(const QString &id)
{
    PcDeviceInfo info;
    info.deviceId = id;
    DeviceUtils::_pcDeviceInfo = info;
}

// Keeps the order of the query, and QStringList equality depends on order, so
// updateSendsTheQuery() checks the position of each parameter as well as its presence.
QStringList keysOf(const FakeBackend::Received &request)
{
    QStringList keys;
    for (const auto &[key, value] : request.query) {
        keys << key;
    }
    return keys;
}

} // namespace

class TestCidManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<BackendFixture> m_backend;
    CidManager &cids() { return CidManager::_getInstance(); }

private Q_SLOTS:
    // Runs before each test function and each data row. The delays and the online answer are set
    // after the manager's reset; a test overrides them before it calls getCid().
    void init()
    {
        HostPlatform::resetForTest();
        DeviceUtils::resetForTest();
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        cids().resetForTest();
        cids().setDelaysForTest(5, 5, 5);
        cids().isOffline = [] { return false; };
        QVERIFY(freshPreferences());
        m_backend = std::make_unique<BackendFixture>();
        QVERIFY(m_backend->start());
    }

    void cleanup()
    {
        m_backend.reset();
        cids().resetForTest();
        DeviceUtils::resetForTest();
    }

    void storedCidIsUsedWithoutCreate_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("an id") << "cid-stored";
        QTest::newRow("empty text") << "";
    }

    void storedCidIsUsedWithoutCreate()
    {
        QFETCH(QString, stored);
        SpUtils::setString(CidManager::kCidKey, stored);
        setDeviceId("dev-1");
        // awaitFor() returns an optional; QVERIFY(cid) has to come before *cid, because reading an
        // empty optional is undefined.
        const auto cid = awaitFor(cids().getCid(), 2000);
        QVERIFY(cid);
        QCOMPARE(*cid, stored);
        QVERIFY(m_backend->server.requestsTo(kCreate).isEmpty());
    }

    // A stored value that is no id (a control character in it) counts as none: a new id is asked
    // for, and the bad one never travels with a request.
    void malformedStoredCidIsReplaced()
    {
        SpUtils::setString(CidManager::kCidKey, QStringLiteral("ab\ncd"));
        m_backend->server.route("POST", kCreate, FakeBackend::Reply::envelope(R"({"cid":"cid-new"})"));
        setDeviceId("dev-1");
        const auto cid = awaitFor(cids().getCid(), 2000);
        QCOMPARE(cid, std::optional<QString>("cid-new"));
        QCOMPARE(SpUtils::getString(CidManager::kCidKey), std::optional<QString>("cid-new"));
        for (const auto &r : m_backend->server.requests()) {
            QVERIFY(!r.queryValue("cid").contains(u'\n'));
        }
        // Goes past the manager: PushClientId itself turns the bad text down, and reads back as no
        // id rather than as an older one.
        PushClientId::set(QStringLiteral("ab\ncd"));
        QCOMPARE(PushClientId::value(), QString());
    }

    // The back end sets no format for the id: any non-empty text without control characters, up
    // to a sane length, is the id; anything else is retried like a failed creation.
    void createdIdForms_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Base64") << QByteArray(R"("q83vEjRWeJA+/w==")") << "q83vEjRWeJA+/w==" << true;
        QTest::newRow("letters, digits, punctuation") << QByteArray(R"("cid-7_a.b:c")") << "cid-7_a.b:c" << true;
        QTest::newRow("blank and non-Latin") << QByteArray(R"("设备 7")") << "设备 7" << true;
        // These two rows fix the limit: 256 characters pass, 257 do not.
        QTest::newRow("256 characters") << "\"" + QByteArray(256, 'a') + "\"" << QString(256, u'a') << true;
        QTest::newRow("257 characters") << "\"" + QByteArray(257, 'a') + "\"" << QString() << false;
        // In a raw string the backslash stays, so the reply carries a JSON escape and parses well.
        // The control character appears only in the decoded id, which makes these rows test the
        // check on the id and not the JSON parser.
        QTest::newRow("line break") << QByteArray(R"("ab\ncd")") << QString() << false;
        QTest::newRow("NUL") << QByteArray(R"("ab\u0000cd")") << QString() << false;
        QTest::newRow("DEL") << QByteArray(R"("ab\u007fcd")") << QString() << false;
        QTest::newRow("C1 control") << QByteArray(R"("ab\u0085cd")") << QString() << false;
    }
    void createdIdForms()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QFETCH(bool, accepted);
        int calls = 0;
        const QByteArray first = R"({"cid":)" + json + "}";
        // Only the first request gets the row's value. For 257 letters the first reply is refused,
        // the second gives "later", and calls ends at 2; for an accepted row it stays at 1.
        m_backend->server.route("POST", kCreate, [&calls, first](const FakeBackend::Received &) {
            return FakeBackend::Reply::envelope(++calls == 1 ? first : QByteArray(R"({"cid":"later"})"));
        });
        setDeviceId("dev-1");
        LogCollector log;
        const auto cid = awaitFor(cids().getCid(), 5000);
        QVERIFY(cid);
        QCOMPARE(*cid, accepted ? expected : QStringLiteral("later"));
        QCOMPARE(calls, accepted ? 1 : 2);
        // An accepted id has to reach three places: the caller, PushClientId and the preference
        // that the next start reads.
        QCOMPARE(PushClientId::value(), *cid);
        QCOMPARE(SpUtils::getString(CidManager::kCidKey), std::optional<QString>(*cid));
        // Compares two bools, so it also fails if an accepted id is logged as malformed.
        QCOMPARE(log.count("接口返回bean.cid 格式错误") >= 1, !accepted);
    }

    // Without a device id nothing is sent; the loop waits, and once the id appears the create
    // request goes out, its id is stored, and a second start asks nothing.
    void emptyDeviceIdRetriesUntilAvailable()
    {
        m_backend->server.route("POST", kCreate, FakeBackend::Reply::envelope(R"({"cid":"cid-new"})"));
        setDeviceId("");
        LogCollector log;
        int polls = 0;
        // The loop asks isOffline once for each wait to choose the delay, so counting the calls
        // counts the failed attempts.
        cids().isOffline = [&polls] {
            ++polls;
            return false;
        };
        auto task = cids().getCid();
        QTRY_VERIFY_WITH_TIMEOUT(polls >= 5, 2000);
        QVERIFY(m_backend->server.requests().isEmpty());
        QVERIFY(log.count("pc deviceId isEmpty") >= 1);

        setDeviceId("dev-42");
        const auto cid = awaitFor(std::move(task), 3000);
        QVERIFY(cid);
        QCOMPARE(*cid, QStringLiteral("cid-new"));
        const auto creates = m_backend->server.requestsTo(kCreate);
        QCOMPARE(creates.size(), 1);
        QVERIFY(creates[0].sigValid);
        QCOMPARE(creates[0].queryValue("cid_key"), QStringLiteral("dev-42"));
        QVERIFY(!keysOf(creates[0]).contains("android_id"));
        QCOMPARE(creates[0].body, QByteArray("{}"));
        QCOMPARE(log.count(" ====allPlatform_id=========dev-42"), 1);
        QCOMPARE(SpUtils::getString(CidManager::kCidKey), std::optional<QString>("cid-new"));

        cids().resetForTest(); // a second start: memory is gone, the preference stays
        cids().setDelaysForTest(5, 5, 5);
        const auto again = awaitFor(cids().getCid(), 2000);
        QCOMPARE(again, std::optional<QString>("cid-new"));
        // The server counts since its start, so a size still at 1 means the second start sent no
        // create.
        QCOMPARE(m_backend->server.requestsTo(kCreate).size(), 1);
    }

    void offlineWaitsLonger()
    {
        // An empty device id makes the attempt fail and brings the loop to its wait. The second
        // delay is the offline one, here a minute, while the online delay stays at 5 ms.
        setDeviceId("");
        cids().setDelaysForTest(5, 60000, 5);
        int polls = 0;
        cids().isOffline = [&polls] {
            ++polls;
            return true;
        };
        auto task = cids().getCid();
        // 150 ms is room for about thirty online waits of 5 ms, so a loop that took the wrong
        // delay would show far more than one poll.
        spin(150);
        QCOMPARE(polls, 1); // the first wait (the offline one) is still running
        cids().isOffline = [&polls] {
            ++polls;
            return false;
        };
    }

    // Stopping, as the program quits, ends the retry loop in its wait and the update in its wait
    // for the token before stop() returns; the loop completes without an id, and later calls
    // return at once.
    void stopEndsTheWaits()
    {
        // With waits of a minute, a task that becomes ready during the test can only have been
        // ended by stop().
        cids().setDelaysForTest(60000, 60000, 60000);
        setDeviceId("");
        LogCollector log;
        auto loop = cids().getCid();
        QVERIFY(!loop.isReady());
        // The loop is already waiting, so setting an id now does not end it; it only lets
        // updateCid() get past the need for an id and on to its wait for the push token.
        PushClientId::set(QStringLiteral("cid-7"));
        auto update = cids().updateCid(1);
        QVERIFY(!update.isReady());

        cids().stop();
        // Checked with no event loop turn in between: stop() has to finish both tasks itself, not
        // merely ask them to end.
        QVERIFY(loop.isReady());
        QVERIFY(update.isReady());
        QCOMPARE(awaitFor(std::move(loop), 0), std::optional<QString>(QString()));
        auto later = cids().updateCid(2);
        QVERIFY(later.isReady());
        QCOMPARE(log.count("getCid success"), 1); // the first update's, before its wait
    }

    void failedCreateIsRetried_data()
    {
        QTest::addColumn<FakeBackend::Reply>("first");
        QTest::addColumn<QString>("reason");
        QTest::newRow("200 with empty cid") << FakeBackend::Reply::envelope(R"({"cid":""})") << "接口返回bean.cid 为空";
        QTest::newRow("200 without cid") << FakeBackend::Reply::envelope(R"({})") << "接口返回bean.cid 为空";
        QTest::newRow("error status") << FakeBackend::Reply::envelope("null", 500, QStringLiteral("服务繁忙"))
                                      << "接口结果错误 服务繁忙";
        QTest::newRow("http error") << FakeBackend::Reply::json("oops", 502) << "接口错误 ";
        QTest::newRow("not json") << FakeBackend::Reply::json("<html>") << "接口错误 ";
        // The reply is valid JSON with a good status, but a list, an object or a flag is not taken
        // as an id, so these rows must fail in the same way as a broken reply.
        QTest::newRow("a list") << FakeBackend::Reply::envelope(R"({"cid":["abc"]})") << "接口错误 ";
        QTest::newRow("an object") << FakeBackend::Reply::envelope(R"({"cid":{"a":1}})") << "接口错误 ";
        QTest::newRow("a flag") << FakeBackend::Reply::envelope(R"({"cid":true})") << "接口错误 ";
    }

    void failedCreateIsRetried()
    {
        QFETCH(FakeBackend::Reply, first);
        QFETCH(QString, reason);
        int calls = 0;
        m_backend->server.route("POST", kCreate, [&calls, first](const FakeBackend::Received &) {
            // The second reply sends the id as a bare number, so one run covers both the retry and
            // the conversion to text.
            return ++calls == 1 ? first : FakeBackend::Reply::envelope(R"({"cid":12345})");
        });
        setDeviceId("dev-1");
        LogCollector log;
        const auto cid = awaitFor(cids().getCid(), 5000);
        QVERIFY(cid);
        QCOMPARE(*cid, QStringLiteral("12345")); // a number is kept as its decimal text
        QCOMPARE(calls, 2);
        QVERIFY2(log.count(reason) >= 1, qPrintable(LogCollector::lines().join('\n')));
    }

    // A long outage does not write one line every two seconds: the same reason is logged at the
    // 1st, 2nd, 4th, 8th, ... failure.
    void retryLogIsThinnedOut()
    {
        setDeviceId("");
        LogCollector log;
        int polls = 0;
        cids().isOffline = [&polls] {
            ++polls;
            return false;
        };
        cids().setDelaysForTest(0, 0, 5);
        auto task = cids().getCid();
        QTRY_VERIFY_WITH_TIMEOUT(polls >= 40, 5000);
        const int lines = log.count("pc deviceId isEmpty");
        // For 40 attempts lines are due at 1, 2, 4, 8, 16 and 32, which makes 6; log2(40) is about
        // 5.3, cut to 5, plus 1 gives the same 6. The lower limit of 5 shows that the log is
        // thinned, not silenced.
        const int bound = int(std::log2(double(polls))) + 1; // 1st, 2nd, 4th, ... failure
        QVERIFY2(
            lines >= 5 && lines <= bound, qPrintable(QStringLiteral("%1 lines for %2 attempts").arg(lines).arg(polls)));
        setDeviceId("dev-1");
        m_backend->server.route("POST", kCreate, FakeBackend::Reply::envelope(R"({"cid":"c"})"));
        QCOMPARE(awaitFor(std::move(task), 3000), std::optional<QString>("c"));
    }

    // A server that resets the connection gets one create request per attempt (the network stack
    // would send each again by itself), and the retry's log line stays thinned out.
    void connectionResetIsOneRequestPerAttempt()
    {
        setDeviceId("dev-1");
        m_backend->server.route("POST", kCreate, FakeBackend::Reply::connectionReset());
        LogCollector log;
        int waits = 0;
        cids().isOffline = [&waits] {
            ++waits;
            return false;
        };
        cids().setDelaysForTest(0, 0, 5);
        auto task = cids().getCid();
        QTRY_VERIFY_WITH_TIMEOUT(waits >= 12, 10000);
        // The reply is swapped while the loop runs, so the next create succeeds. After 12 waits,
        // for example, the server must have seen 13 creates; a request repeated by the network
        // stack would push the count higher.
        m_backend->server.route("POST", kCreate, FakeBackend::Reply::envelope(R"({"cid":"c"})"));
        QCOMPARE(awaitFor(std::move(task), 5000), std::optional<QString>("c"));
        // Every failed attempt was followed by one wait; the last attempt succeeded.
        QCOMPARE(m_backend->server.requestsTo(kCreate).size(), waits + 1);
        // The failure and the platform id are written at the 1st, 2nd, 4th, ... attempt, not at each.
        const int lines = log.count(QStringLiteral("Connection closed")) + log.count(QStringLiteral("allPlatform_id"));
        // For 12 waits the bound is 3 + 2 = 5, and it covers both kinds of line together; one line
        // for each attempt would already give 13.
        const int bound = int(std::log2(double(waits))) + 2;
        QVERIFY2(lines >= 2 && lines <= bound,
            qPrintable(QStringLiteral("%1 lines for %2 attempts:\n%3")
                           .arg(lines)
                           .arg(waits)
                           .arg(LogCollector::lines().join('\n'))));
    }

    void phonesSendTheirPlatformId_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("extraKey");
        QTest::newRow("android") << int(HostPlatform::Android) << "android_id";
        QTest::newRow("ios") << int(HostPlatform::IOS) << "idfa";
    }

    void phonesSendTheirPlatformId()
    {
        QFETCH(int, platform);
        QFETCH(QString, extraKey);
        HostPlatform::setCurrentForTest(HostPlatform::Kind(platform));
        if (platform == HostPlatform::Android) {
            AndroidDeviceInfo info;
            info.androidId = "aid";
            DeviceUtils::_andDeviceInfo = info;
        } else {
            IOSDeviceInfo info;
            info.idfa = "aid";
            DeviceUtils::_iosDeviceInfo = info;
        }
        m_backend->server.route("POST", kCreate, FakeBackend::Reply::envelope(R"({"cid":"c"})"));
        QCOMPARE(awaitFor(cids().getCid(), 3000), std::optional<QString>("c"));
        const auto creates = m_backend->server.requestsTo(kCreate);
        QCOMPARE(creates.size(), 1);
        // A phone sends the same id twice: as cid_key and under the platform's own name.
        QCOMPARE(creates[0].queryValue("cid_key"), QStringLiteral("aid"));
        QCOMPARE(creates[0].queryValue(extraKey), QStringLiteral("aid"));
        HostPlatform::resetForTest();
    }

    void updateSendsTheQuery_data()
    {
        QTest::addColumn<int>("opType");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("pushToken");
        QTest::addColumn<QStringList>("expectedKeys");
        // The expected lists give the order of sending: the common parameters, then uid if there
        // is a session, the id data, push_token if known, and sig at the end. A value that is
        // missing leaves its key out instead of sending it empty.
        const QStringList common = { "version", "appid", "flyer", "app_key_vs", "platform" };
        QTest::newRow("start-up, logged out")
            << 1 << false << "" << common + QStringList { "cid", "client", "op_type", "sig" };
        QTest::newRow("login") << 2 << true << "" << common + QStringList { "uid", "cid", "client", "op_type", "sig" };
        QTest::newRow("logout after the session was cleared")
            << 3 << false << "" << common + QStringList { "cid", "client", "op_type", "sig" };
        QTest::newRow("push token known")
            << 1 << false << "tok-p" << common + QStringList { "cid", "client", "op_type", "push_token", "sig" };
    }

    void updateSendsTheQuery()
    {
        QFETCH(int, opType);
        QFETCH(bool, loggedIn);
        QFETCH(QString, pushToken);
        QFETCH(QStringList, expectedKeys);
        SpUtils::setString(CidManager::kCidKey, "cid-7");
        if (loggedIn) {
            UserBeanData user;
            user.uid = 10086;
            user.token = "t";
            UserModel::get().saveUserData(user);
        }
        if (!pushToken.isEmpty()) {
            cids().savePushToken(pushToken);
        }
        m_backend->server.route("POST", kUpdate, FakeBackend::Reply::envelope("null"));
        LogCollector log;
        QVERIFY(awaitVoid(cids().updateCid(opType), 3000));
        // updateCid() completes without waiting for the reply, so the request may still be on its
        // way; hence the polling instead of a direct comparison.
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->server.requestsTo(kUpdate).size(), 1, 3000);
        const auto update = m_backend->server.requestsTo(kUpdate).first();
        QVERIFY(update.sigValid);
        QCOMPARE(keysOf(update), expectedKeys);
        QCOMPARE(update.queryValue("op_type"), QString::number(opType));
        QCOMPARE(update.queryValue("cid"), QStringLiteral("cid-7"));
        QCOMPARE(update.queryValue("uid"), loggedIn ? QStringLiteral("10086") : QString());
        QCOMPARE(update.queryValue("push_token"), pushToken);
        QCOMPARE(update.body, QByteArray("{}"));
        QCOMPARE(log.count("getCid success===cid=========cid-7"), 1);
        QVERIFY(m_backend->server.requestsTo(kCreate).isEmpty());
    }

    // The one wait for the push token: a token that arrives during it is sent; the update does not
    // wait for the back end's answer.
    void updateWaitsOnceForTheTokenNotForTheReply()
    {
        SpUtils::setString(CidManager::kCidKey, "cid-7");
        // The token wait is 200 ms and the timer below fires at 20 ms, inside it. The timer can
        // only fire because awaitVoid() runs the event loop.
        cids().setDelaysForTest(5, 5, 200);
        FakeBackend::Reply never = FakeBackend::Reply::envelope("null");
        // The server never answers, so an update that waited for the reply would run into the 3000
        // ms limit.
        never.hang = true;
        m_backend->server.route("POST", kUpdate, never);
        QTimer::singleShot(20, [this] { cids().savePushToken("late-token"); });
        QVERIFY(awaitVoid(cids().updateCid(1), 3000));
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->server.requestsTo(kUpdate).size(), 1, 3000);
        QCOMPARE(m_backend->server.requestsTo(kUpdate).first().queryValue("push_token"), QStringLiteral("late-token"));
    }
};

LUMO_SERVICES_TEST_MAIN(TestCidManager)

#include "tst_cid_manager.moc"
