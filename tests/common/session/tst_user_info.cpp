/*
 * Checks updateUserInfo() end to end against a local FakeBackend. init() gives the process-wide
 * UserModel an empty in-memory store and points the hosts at a fresh server. A test then logs in,
 * registers a reply for the profile path, runs the update and reads the result back from
 * UserModel. The reply has to be routed before the update starts, and the login has to come first
 * because without one no request is sent.
 */
#include "common/session/in_memory_protected_store.h"
#include "common/session/update_user_info.h"
#include "common/session/user_model.h"
#include "fake_backend.h"
#include "test_support.h"

#include <QtTest>

class TestUserInfo : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Built from the server's base URL, so it is created after start() and reset before the server
    // is deleted.
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

    static void logIn()
    {
        UserBeanData user;
        user.uid = 7;
        user.token = QStringLiteral("t");
        UserModel::get().saveUserData(user);
    }

    // An exception thrown by the update comes out of this call instead of becoming false;
    // unreadableEnvelopeFails relies on that.
    bool run() { return TestSupport::awaitVoid(updateUserInfo(), 8000); }

private Q_SLOTS:
    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
    }

    void cleanup()
    {
        m_hosts.reset();
        delete m_server;
    }

    void loggedOutMakesNoRequest()
    {
        QVERIFY(run());
        QVERIFY(m_server->requests().isEmpty());
    }

    void successStoresTheProfile()
    {
        logIn();
        m_server->route("GET", "/tarvo/api/v1/user/info/",
            FakeBackend::Reply::envelope(R"({"uid":"7","nickname":"小鱼","isBindMobile":true})"));
        QVERIFY(run());
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(m_server->requests()[0].sigValid);
        QCOMPARE(m_server->requests()[0].header("Authorization"), QByteArray("token t"));
        QCOMPARE(UserModel::get().getUserInfo()->nickname.value_or(""), QStringLiteral("小鱼"));
        // The reply carries the uid as the text "7", yet it is stored as the number 7.
        QCOMPARE(UserModel::get().getUserInfo()->uid.value_or(0), 7);
    }

    void failuresKeepTheStoredProfile_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("status 500") << 200 << QByteArray(R"({"status":500})");
        // The body alone would pass as a success, so the HTTP status has to be checked too; if it
        // were not, the nickname would turn into "x".
        QTest::newRow("http 500") << 500 << QByteArray(R"({"status":200,"data":{"nickname":"x"}})");
        QTest::newRow("not json") << 200 << QByteArray("<html>");
        QTest::newRow("200 without data") << 200 << QByteArray(R"({"status":200})");
    }

    void failuresKeepTheStoredProfile()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, body);
        logIn();
        UserInfo old;
        old.nickname = QStringLiteral("旧");
        UserModel::get().saveUserInfo(old);
        m_server->route("GET", "/tarvo/api/v1/user/info/", FakeBackend::Reply::json(body, httpStatus));
        // These failures end the update normally, without an exception.
        QVERIFY(run());
        QCOMPARE(UserModel::get().getUserInfo()->nickname.value_or(""), QStringLiteral("旧"));
    }

    // The answer comes after the session it was asked for has ended: the profile is not stored,
    // neither for nobody nor for the user who logged in meanwhile.
    void answerForAnEndedSessionIsDropped_data()
    {
        QTest::addColumn<bool>("otherLogin");
        QTest::newRow("logged out meanwhile") << false;
        QTest::newRow("another user logged in meanwhile") << true;
    }

    void answerForAnEndedSessionIsDropped()
    {
        QFETCH(bool, otherLogin);
        logIn();
        bool sessionEnded = false;
        FakeBackend::Reply reply = FakeBackend::Reply::envelope(R"({"uid":"7","nickname":"小鱼"})");
        // Holds the answer back until the flag is set. The lambda refers to a local, which is why
        // the update is awaited before the function returns.
        reply.heldUntil = [&sessionEnded] { return sessionEnded; };
        m_server->route("GET", "/tarvo/api/v1/user/info/", reply);
        auto running = updateUserInfo();
        // The request must have reached the server before the session ends, or the update could
        // see the change before sending anything.
        QTRY_COMPARE(m_server->requests().size(), 1);
        if (otherLogin) {
            UserBeanData other;
            other.uid = 8;
            other.token = QStringLiteral("u");
            UserModel::get().saveUserData(other);
        } else {
            QVERIFY(TestSupport::awaitVoid(UserModel::get().clearUserData(), 8000));
        }
        sessionEnded = true;
        QVERIFY(TestSupport::awaitVoid(std::move(running), 8000));
        QVERIFY(!UserModel::get().getUserInfo());
        QCOMPARE(UserModel::get().getToken(), otherLogin ? QStringLiteral("u") : QString());
    }

    // A 403 in the envelope ends the session here too, as on every other request.
    void forbiddenLogsOut()
    {
        logIn();
        m_server->route(
            "GET", "/tarvo/api/v1/user/info/", FakeBackend::Reply::json(R"({"status":403,"desc":"登录已失效"})"));
        QVERIFY(run());
        QVERIFY(UserModel::get().isTokenEmpty());
        QVERIFY(!UserModel::get().getUserInfo());
    }

    void unreadableEnvelopeFails()
    {
        logIn();
        m_server->route("GET", "/tarvo/api/v1/user/info/", FakeBackend::Reply::json(R"({"status":"200"})"));
        bool failed = false;
        try {
            // Only the exception counts here: the text "200" in place of the number 200 makes the
            // envelope unreadable, which is not treated like a failed status.
            run();
        } catch (...) {
            failed = true;
        }
        QVERIFY(failed);
    }
};

QTEST_MAIN(TestUserInfo)
#include "tst_user_info.moc"
