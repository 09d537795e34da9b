/*
 * Checks request signing and text encryption against results worked out independently: an MD5 over
 * the exact text that should be signed, and a decryption by the openssl command-line tool. The
 * setup slot writes a settings file, points LUMO_SETTINGS at it and reloads the build settings, so
 * each expected value below depends on that slot having run first.
 */
#include "common/config/build_settings.h"
#include "common/net/qz_aes_encrypt.h"
#include "common/net/request_sig_util.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

// The temporary folder lives as long as the test object, so the settings file and the ciphertext
// given to openssl stay readable through the whole run.
class TestSignEncrypt : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The hex is lower case and the comparison is case-sensitive, so a signature in upper case
    // would fail.
    static QString md5(const QByteArray &text)
    {
        return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A known salt and key for the checks below, on top of the test settings.
        const QString ini = m_dir.filePath("s.ini");
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("secrets/sign_salt", "TestSalt12345678");
        s.setValue("secrets/phone_key", "0123456789abcdef");
        s.setValue("secrets/phone_key_word", "abc");
        s.setValue("secrets/phone_key_prefix", "p_");
        // Written out now because s is still open: without the sync, reload() could read the file
        // before the values are in it.
        s.sync();
        qputenv("LUMO_SETTINGS", ini.toUtf8());
        BuildSettings::reload();
    }

    void workedExample()
    {
        ordered_json q = ordered_json::object();
        q["version"] = "2.8.0";
        q["appid"] = "330007";
        q["flyer"] = "1700000000000";
        q["app_key_vs"] = "2.8.0";
        q["platform"] = 5;
        q["client"] = 1;
        q["offset"] = 0;
        q["limit"] = 20;
        // Keys are sorted, joined as key=value with no separator, and the salt comes last.
        // "app_key_vs" precedes "appid" because '_' (0x5F) is below 'i' (0x69).
        const QString expected = md5("app_key_vs=2.8.0appid=330007client=1flyer=1700000000000limit=20offset=0"
                                     "platform=5version=2.8.0TestSalt12345678");
        QCOMPARE(RequestSigUtil::createSig(HttpRequestType::get, q, nullptr), expected);
        // An existing "sig" is never part of what is signed.
        q["sig"] = "stale";
        QCOMPARE(RequestSigUtil::createSig(HttpRequestType::get, q, nullptr), expected);
    }

    void bodyTexts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("body");   // JSON text, or empty for no body
        QTest::addColumn<QByteArray>("signedPart");  // the body part of the hashed text
        // A post without a body signs an empty object, so the hashed text is
        // a=1b=2{}TestSalt12345678; a get without one adds nothing.
        QTest::newRow("post without body") << int(HttpRequestType::post) << QByteArray() << QByteArray("{}");
        QTest::newRow("get without body") << int(HttpRequestType::get) << QByteArray() << QByteArray();
        // Body members keep their own order, b before a here, although the query is sorted.
        QTest::newRow("get with body") << int(HttpRequestType::get) << QByteArray(R"({"b":1,"a":"x"})")
                                       << QByteArray(R"({"b":1,"a":"x"})");
        QTest::newRow("chinese unescaped") << int(HttpRequestType::post) << QByteArray("{\"t\":\"中文\\\"q\"}")
                                           << QByteArray("{\"t\":\"中文\\\"q\"}");
        QTest::newRow("null member") << int(HttpRequestType::post) << QByteArray(R"({"n":null})")
                                     << QByteArray(R"({"n":null})");
    }

    void bodyTexts()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, signedPart);
        // The string "2" and the number 1 are both signed without quotes, giving a=1b=2.
        const ordered_json q = {{"b", "2"}, {"a", 1}};
        std::optional<ordered_json> parsed;
        if (!body.isEmpty()) {
            // A missing body has to reach createSig as a null pointer, hence the optional.
            parsed = ordered_json::parse(body.toStdString());
        }
        QCOMPARE(RequestSigUtil::createSig(HttpRequestType(type), q, parsed ? &*parsed : nullptr),
                 md5("a=1b=2" + signedPart + "TestSalt12345678"));
    }

    void keyOrderDoesNotMatterAndNullFails()
    {
        const ordered_json a = {{"x", "1"}, {"flag", true}, {"app_key_vs", "v"}, {"appid", "id"}};
        const ordered_json b = {{"appid", "id"}, {"app_key_vs", "v"}, {"flag", true}, {"x", "1"}};
        QCOMPARE(RequestSigUtil::createSig(HttpRequestType::get, a, nullptr),
                 RequestSigUtil::createSig(HttpRequestType::get, b, nullptr));
        QCOMPARE(RequestSigUtil::createSig(HttpRequestType::get, a, nullptr),
                 md5("app_key_vs=vappid=idflag=truex=1TestSalt12345678"));
        // A null in the query throws, whereas a null inside the body is signed as it stands (the
        // "null member" row).
        const ordered_json withNull = {{"x", nullptr}};
        QVERIFY_THROWS_EXCEPTION(SignError, RequestSigUtil::createSig(HttpRequestType::get, withNull, nullptr));
    }

    void encryptionDecryptsWithOpenssl_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("11 digits") << "13800138000";
        QTest::newRow("empty") << "";
    }

    void encryptionDecryptsWithOpenssl()
    {
        QFETCH(QString, plain);
        const QString a = qzEncrypter(plain);
        const QString b = qzEncrypter(plain);
        QVERIFY(a != b); // a fresh IV every time
        const QByteArray raw = QByteArray::fromBase64(a.toLatin1());
        // A 16-byte IV and one padded block: 11 digits take 5 bytes of padding, an empty text a
        // whole block of 16. In base64, 32 bytes become 44 characters.
        QCOMPARE(raw.size(), 32);
        QCOMPARE(a.size(), 44);

        QFile cipher(m_dir.filePath("c.bin"));
        QVERIFY(cipher.open(QIODevice::WriteOnly));
        cipher.write(raw.mid(16));
        cipher.close();
        QProcess openssl;
        // The key and IV are passed as hex, so openssl derives nothing itself. It also strips the
        // padding, and a wrong key would normally show as a non-zero exit code.
        openssl.start("openssl", {"enc", "-d", "-aes-128-cbc", "-K", QByteArray("0123456789abcdef").toHex(), "-iv",
                                  raw.left(16).toHex(), "-in", cipher.fileName()});
        QVERIFY(openssl.waitForFinished(10000));
        QCOMPARE(openssl.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(openssl.readAllStandardOutput()), plain);
    }

    void keyNameRaisesEveryByte()
    {
        // Each byte of "abc" goes up by one to "bcd"; the prefix is put in front unchanged.
        QCOMPARE(asciiAdd(), QStringLiteral("p_bcd"));
    }
};

QTEST_MAIN(TestSignEncrypt)
#include "tst_sign_encrypt.moc"
