// The account client against the fake back end: path, method, body keys in order, the encrypted
// phone under the configured key name (decrypted by the back end with the configured key), and
// signatures over exactly the body that was sent.
#include "common/config/build_settings.h"
#include "common/net/base_request_params.h"
#include "common/net/qz_aes_encrypt.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "fake_backend.h"
#include "feature/login/login_view_model.h"
#include "feature/login/user_login_api.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <QtTest>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {
// Returns the top-level keys in the order they were sent. It has to parse with ordered_json: the
// plain nlohmann json type sorts its keys by name, so a body sent in the wrong order could still
// pass the comparison.
QStringList keysOf(const QByteArray &body)
{
    QStringList keys;
    const auto json = ordered_json::parse(body.toStdString());
    for (const auto &[key, value] : json.items()) {
        keys << QString::fromStdString(key);
    }
    return keys;
}
} // namespace

// Settings are prepared once for the whole run, while the session, the back end and the host
// redirection are rebuilt around each test. A test can therefore read the first recorded request
// as its own, and a route set in one test or data row does not reach the next.
class TestLoginApi : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Owned by hand: created in init() and deleted in cleanup().
    FakeBackend *m_server = nullptr;
    std::unique_ptr<TestSupport::ScopedHosts> m_hosts;

    // Blocks until the task finishes, for at most 8000 ms, and hands back its result. A timeout
    // ends the whole program through qFatal, because there is no T to return and QVERIFY, which
    // uses a bare return, does not compile in a function with a return value.
    template <typename T> T run(QCoro::Task<T> task)
    {
        auto result = TestSupport::awaitFor(std::move(task), 8000);
        if (!result) {
            qFatal("request did not finish");
        }
        return *result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A key of this test's own: the back end must decrypt with what the settings say.
        const QString ini = m_dir.filePath("login.ini");
        {
            QSettings base(qEnvironmentVariable("LUMO_SETTINGS"), QSettings::IniFormat);
            // QSettings may hold writes in memory until it is destroyed. The inner block ends its
            // life here, so the file is complete before the settings are reloaded from it.
            QSettings s(ini, QSettings::IniFormat);
            for (const QString &key : base.allKeys()) {
                s.setValue(key, base.value(key));
            }
            // These three are set after the copy, so they replace any values of the same name
            // taken from the base settings.
            s.setValue("secrets/phone_key", "Kz1sR7fJ6hO0zO2n");
            s.setValue("secrets/phone_key_word", "ldrgnmd");
            s.setValue("secrets/phone_key_prefix", "x_");
        }
        // Switched only after the copy, since the base settings were found through this same
        // variable.
        qputenv("LUMO_SETTINGS", ini.toUtf8());
        BuildSettings::reload();
    }

    void init()
    {
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_hosts = std::make_unique<TestSupport::ScopedHosts>(m_server->baseUrl());
    }

    // The host redirection was built from this server's address, so it is dropped before the
    // server goes.
    void cleanup()
    {
        m_hosts.reset();
        delete m_server;
    }

    // Each letter of the configured word moves up by one and the prefix goes in front: l becomes
    // m, d becomes e, r becomes s, so "ldrgnmd" gives "meshone" and the whole name is "x_meshone".
    void theKeyNameIsBuiltFromTheWord() { QCOMPARE(asciiAdd(), QStringLiteral("x_meshone")); }

    // Every endpoint: method, path, body keys in order, the phone readable only with the key.
    void endpoints_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("carriesPhone");
        // Written out rather than taken from asciiAdd(), so the expected keys do not depend on the
        // function that builds the name. It stands first in its rows because the body starts from
        // the encrypted phone.
        const QString phoneKey = QStringLiteral("x_meshone");
        QTest::newRow("sendCode") << "POST" << UserLoginApi::kSendCodePath << QStringList { phoneKey, "code_type" }
                                  << true;
        QTest::newRow("verifyCode") << "POST" << UserLoginApi::kVerifyCodePath << QStringList { phoneKey, "code" }
                                    << true;
        QTest::newRow("appleLogin") << "POST" << UserLoginApi::kAppleLoginPath
                                    << QStringList { "user_id", "identity_token", "authorization_code" } << false;
        QTest::newRow("login") << "POST" << UserLoginApi::kWeChatLoginPath
                               << QStringList { "openid", "access_token", "refresh_token" } << false;
        // An empty key list marks a call without parameters; endpoints() then signs without a body
        // and expects "{}" on the wire.
        QTest::newRow("logout") << "POST" << UserLoginApi::kLogoutPath << QStringList {} << false;
        QTest::newRow("deRegister") << "POST" << UserLoginApi::kDeRegisterPath << QStringList {} << false;
        QTest::newRow("bindSendVerifyCode")
            << "POST" << UserLoginApi::kBindSendCodePath << QStringList { phoneKey, "biz" } << true;
        QTest::newRow("bindingMobile") << "POST" << UserLoginApi::kBindPath << QStringList { phoneKey, "code", "biz" }
                                       << true;
    }

    void endpoints()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QStringList, keys);
        QFETCH(bool, carriesPhone);
        m_server->route(method, path, FakeBackend::Reply::envelope({}, 600, QStringLiteral("随便")));

        ordered_json body = ordered_json::object();
        if (carriesPhone) {
            body = encryptedPhoneBody(QStringLiteral("13812345678"));
        }
        // Adds the remaining keys in row order. The phone key is skipped because it is already
        // there, and assigning it would replace the encrypted number with "v". For sendCode the
        // body ends as x_meshone with the ciphertext, then code_type with 2.
        for (const QString &key : keys) {
            if (key != asciiAdd()) {
                body[key.toStdString()] = key == "code_type" || key == "biz" ? ordered_json(2) : ordered_json("v");
            }
        }
        const bool bare = keys.isEmpty();
        // Signed only once the body is complete: a key added later would not be covered by the
        // signature.
        const ordered_json query = bare ? baseRequestParamsSign(nullptr, nullptr, HttpRequestType::post)
                                        : baseRequestParamsSign(nullptr, &body);
        UserLoginApi api = getUserLoginClient();
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // Stays 0 if no branch below matches the row's name, so a new row without its own call
        // fails the comparison with 600.
        int status = 0;
        if (tag == "sendCode")
            status = int(*run(api.sendCode(query, body)).status);
        if (tag == "verifyCode")
            status = int(*run(api.verifyCode(query, body)).status);
        if (tag == "appleLogin")
            status = int(*run(api.appleLogin(query, body)).status);
        if (tag == "login")
            status = int(*run(api.login(query, body)).status);
        if (tag == "logout")
            status = int(*run(api.logout(query)).status);
        if (tag == "deRegister")
            status = int(*run(api.deRegister(query)).status);
        if (tag == "bindSendVerifyCode")
            status = int(*run(api.bindSendVerifyCode(query, body)).status);
        if (tag == "bindingMobile")
            status = int(*run(api.bindingMobile(query, body)).status);

        // A status other than 200 still completes: the caller decides.
        QCOMPARE(status, 600);
        QCOMPARE(m_server->requests().size(), 1);
        const FakeBackend::Received &r = m_server->requests().first();
        QCOMPARE(r.method, method);
        QCOMPARE(r.path, path);
        QVERIFY(r.sigValid);
        if (bare) {
            QCOMPARE(r.body, QByteArray("{}"));
        } else {
            QCOMPARE(keysOf(r.body), keys);
        }
        if (carriesPhone) {
            QVERIFY(!r.body.contains("13812345678"));
            // A failed decryption yields an empty string, which fails the comparison instead of
            // reading an empty optional.
            QCOMPARE(FakeBackend::decryptPhone(r.body).value_or(QString()), QStringLiteral("13812345678"));
        }
    }

    void unbindingSendsTheNumberInTheSignedQuery()
    {
        m_server->route("GET", UserLoginApi::kUnbindPath, FakeBackend::Reply::envelope({}));
        ordered_json params = ordered_json::object();
        params["mobile"] = "13812345678";
        // A GET carries no body, so the number goes into the map that is signed and travels in the
        // resulting query.
        const ordered_json query = BaseRequestParams().makeSignMap(&params);
        UserLoginApi api = getDevUserLoginClient();
        QCOMPARE(int(*run(api.unBindingMobile(query)).status), 200);
        const FakeBackend::Received &r = m_server->requests().first();
        QCOMPARE(r.method, QStringLiteral("GET"));
        QCOMPARE(r.queryValue("mobile"), QStringLiteral("13812345678"));
        QVERIFY(r.sigValid);
        QVERIFY(r.body.isEmpty());
    }

    // Two encryptions differ (fresh IV) and both decrypt with the configured key only.
    void freshIvEachTime()
    {
        const QString a = qzEncrypter(QStringLiteral("13812345678"));
        const QString b = qzEncrypter(QStringLiteral("13812345678"));
        // With a fixed IV the same number would encrypt to the same text twice. The decrypting
        // side receives nothing but the text, so what differs between the two must travel inside
        // it.
        QVERIFY(a != b);
        QCOMPARE(FakeBackend::decryptPhoneText(a).value_or(QString()), QStringLiteral("13812345678"));
        QCOMPARE(FakeBackend::decryptPhoneText(b).value_or(QString()), QStringLiteral("13812345678"));
    }
};

// The class is declared in a .cpp file, so its moc output is included below, after the full
// declaration.
QTEST_MAIN(TestLoginApi)
#include "tst_login_api.moc"
