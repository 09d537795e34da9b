/*
 * Runs the settings request against a local fake back end with a pinned device clock.
 * ConfigManager::_init() fetches the settings, stores them in a preference and passes the server's
 * time to TimeUtil as an offset; the getters read the stored copy and fall back to built-in
 * values. The first stored copy that is read holds until the next start, which a test imitates
 * with resetForTest(). Manager and clock are static and are reset around each test. Further tests
 * cover failed replies, damaged copies, the pages of each environment and the JSON records.
 */
#include "common/config/config_api.h"
#include "common/config/config_manager.h"
#include "common/net/base_request_params.h"
#include "common/utils/time_util.h"
#include "model/config/app_upgrade_info_bean.h"
#include "model/config/config_bean.h"
#include "model/generated/json/base/json_convert_engine.h"
#include "model/push/cid_creat_bean.h"
#include "services_fixture.h"
#include "settings_route.h"
#include "source_folder.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QtTest>
#include <limits>
#include <nlohmann/json.hpp>

using TestSupport::awaitVoid;

namespace {

const QString kSettings = QString::fromLatin1(ConfigApi::kSettingsPath);
constexpr qint64 kDeviceNow = 1700000000000;

// Its "now" is 1700000600000, which is 600000 ms or ten minutes past kDeviceNow, so a corrected
// clock differs from an untouched one. firstReadFixesTheRun() edits this text by search, so the
// spacing matters.
const QByteArray kSettingsData = R"({
    "user_service_agreement": {"url": "https://m.example/service"},
    "user_privacy_agreement": {"url": "https://m.example/privacy"},
    "user_deregister_agreement": {"url": "https://m.example/cancel"},
    "feedback": {"wechat_id": "kefu", "wechat_offiaccount_id": "gzh"},
    "now": 1700000600000,
    "appstore_rating": true,
    "topic_apply": false,
    "is_comment_global_forbidden": false})";

// The order is shared with defaults() and fromReply(), as the lists are compared place by place:
// the account id comes before the customer id, the reverse of the JSON.
QStringList allGetters()
{
    return { ConfigManager::getUserServiceAgreementUrl(), ConfigManager::getUserPrivacyAgreementUrl(),
        ConfigManager::getUserDeregisterAgreementUrl(), ConfigManager::getWeiboId(),
        ConfigManager::getWeChatOffiAcountId(), ConfigManager::getWeChatCustomerId() };
}

QStringList defaults()
{
    const QString web = BuildSettings::string("web/domain");
    return { web + "/tn-lumozol-h5/protocol/userService", web + "/tn-lumozol-h5/protocol/privacy",
        web + "/tn-lumozol-h5/protocol/cancellation", "Lumozol", "lumozol", "mirellumo" };
}

// The settings of the reply above; it has no "weibo_id", so that getter keeps its default.
QStringList fromReply()
{
    return { "https://m.example/service", "https://m.example/privacy", "https://m.example/cancel", "Lumozol", "gzh",
        "kefu" };
}

} // namespace

Q_DECLARE_METATYPE(FakeBackend::Reply)

class TestConfigManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<BackendFixture> m_backend;

private Q_SLOTS:
    // The clock is pinned after TimeUtil's reset and before any request, because both the
    // correction and the time stamps are worked out from it. Fresh preferences matter as much: a
    // stored copy or offset from the previous test would change the results.
    void init()
    {
        ConfigManager::resetForTest();
        TimeUtil::resetForTest();
        TimeUtil::setDeviceClockForTest([] { return kDeviceNow; });
        QVERIFY(freshPreferences());
        m_backend = std::make_unique<BackendFixture>();
        QVERIFY(m_backend->start());
    }

    void cleanup()
    {
        m_backend.reset();
        TimeUtil::resetForTest();
        ConfigManager::resetForTest();
        // Put back here and not in environmentPages(), where a failed comparison would return
        // first and leave the wrong environment for later tests.
        AppConfig::setNetEnvironmentForTest(NetEnvironment::online);
    }

    // First start: defaults before the reply; the reply sets the clock and the preference, and
    // since nothing was stored yet, the very next read serves it.
    void replyFillsGettersAndClock()
    {
        m_backend->server.route("GET", kSettings, FakeBackend::Reply::envelope(kSettingsData));
        // This read finds nothing stored, and must not bind the run to the defaults: the read
        // after the reply has to see the new values.
        QCOMPARE(allGetters(), defaults());
        LogCollector log;
        QVERIFY(awaitVoid(ConfigManager::_init(), 3000));
        const auto request = m_backend->server.requestsTo(kSettings);
        QCOMPARE(request.size(), 1);
        QVERIFY(request[0].sigValid);
        QCOMPARE(TimeUtil::currentTimeStamp(), qint64(1700000600000));
        QVERIFY(SpUtils::getString(ConfigManager::kConfigKey).has_value());
        QCOMPARE(allGetters(), fromReply());
        QCOMPARE(ConfigManager::getConfig()->appstoreRating, std::optional<bool>(true));
        QCOMPARE(log.count("config: {userServiceAgreement: {url: https://m.example/service}"), 1);
    }

    // The sample back end sends its own time with the settings, so a local run corrects the clock too.
    void sampleBackendSendsNow()
    {
        installSettingsRoute(m_backend->server, SourceFolder::sampleFixtures());
        // A device clock an hour behind: near enough for the server's time to be believed.
        TimeUtil::setDeviceClockForTest([] { return QDateTime::currentMSecsSinceEpoch() - 3600 * 1000; });
        // Without the correction the clock would read an hour earlier than this, and the first
        // check would fail.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(awaitVoid(ConfigManager::_init(), 3000));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        // The corrected clock now reads the server's time.
        QVERIFY(TimeUtil::currentTimeStamp() >= before);
        QVERIFY(TimeUtil::currentTimeStamp() <= after);
        QCOMPARE(ConfigManager::getUserServiceAgreementUrl(),
            m_backend->server.baseUrl() + QStringLiteral("/tn-lumozol-h5/protocol/userService"));
    }

    // A stored copy read before the reply stays in use for the whole run; the new one from the next start.
    void firstReadFixesTheRun()
    {
        ConfigBean old;
        old.feedbackBean = FeedbackBean();
        old.feedbackBean->weiboId = "old-weibo";
        SpUtils::setString(ConfigManager::kConfigKey, QString::fromStdString(old.toJson().dump()));
        // This read is what binds the run to the old copy, so it has to come before _init().
        QCOMPARE(ConfigManager::getWeiboId(), QStringLiteral("old-weibo"));
        QByteArray data = kSettingsData;
        // If the text is not found, replace() changes nothing and reports nothing; the last check
        // would then read the default "Lumozol" instead of "new-weibo".
        data.replace(R"("wechat_offiaccount_id": "gzh")", R"("wechat_offiaccount_id": "gzh", "weibo_id": "new-weibo")");
        m_backend->server.route("GET", kSettings, FakeBackend::Reply::envelope(data));
        QVERIFY(awaitVoid(ConfigManager::_init(), 3000));
        QCOMPARE(ConfigManager::getWeiboId(), QStringLiteral("old-weibo"));
        ConfigManager::resetForTest(); // next start
        QCOMPARE(ConfigManager::getWeiboId(), QStringLiteral("new-weibo"));
    }

    void replyWithoutNowKeepsTheClock()
    {
        m_backend->server.route("GET", kSettings, FakeBackend::Reply::envelope(R"({"feedback":{"weibo_id":"w"}})"));
        QVERIFY(awaitVoid(ConfigManager::_init(), 3000));
        QCOMPARE(TimeUtil::currentTimeStamp(), kDeviceNow);
        QCOMPARE(ConfigManager::getWeiboId(), QStringLiteral("w"));
    }

    // The back end's time is taken only within a year of the device's clock; anything else leaves
    // the clock, the stored offset and every request's time stamp as they were, while the rest of
    // the settings still count.
    void serverTimeWithinBound_data()
    {
        QTest::addColumn<QByteArray>("now");
        QTest::addColumn<qint64>("offset"); // 0: not taken
        const qint64 day = 24LL * 60 * 60 * 1000;
        QTest::newRow("ten minutes ahead") << QByteArray("1700000600000") << qint64(600000);
        QTest::newRow("a day behind") << QByteArray::number(kDeviceNow - day) << -day;
        QTest::newRow("as a number text") << QByteArray("\"1700000600000\"") << qint64(600000);
        // The bound is 366 days, or 31622400000 ms, and is included: exactly that far is taken,
        // one millisecond more is not.
        QTest::newRow("a year ahead") << QByteArray::number(kDeviceNow + 366 * day) << 366 * day;
        QTest::newRow("past a year ahead") << QByteArray::number(kDeviceNow + 366 * day + 1) << qint64(0);
        QTest::newRow("far future (2100)") << QByteArray("4102444800000") << qint64(0);
        QTest::newRow("2^63-1") << QByteArray("9223372036854775807") << qint64(0);
        // Beyond the range of qint64; in C++ turning such a double into an integer is undefined,
        // so it has to be refused before any conversion.
        QTest::newRow("1.5e300") << QByteArray("1.5e300") << qint64(0);
        QTest::newRow("negative") << QByteArray("-1700000000000") << qint64(0);
        // Subtracting the device's clock from this would overflow qint64, so the bound cannot be
        // tested by a plain difference.
        QTest::newRow("-2^63") << QByteArray("-9223372036854775808") << qint64(0);
        QTest::newRow("text") << QByteArray("\"soon\"") << qint64(0);
    }

    void serverTimeWithinBound()
    {
        QFETCH(QByteArray, now);
        QFETCH(qint64, offset);
        // Selects the rows past the bound that are written as plain positive numbers.
        // ignoreMessage() also fails the test if the message never comes, so it may only be set
        // for rows that cause the warning.
        if (offset == 0 && !now.startsWith('"') && !now.startsWith('-')) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the back end's time .* is more than a year from"));
        }
        // A stored offset that is not zero tells "left alone" from "set back to zero". A refused
        // time must give 1700000001234; ten minutes ahead must give 1700000600000, with the old
        // 1234 replaced and not added to.
        SpUtils::setInt(TimeUtil::kTimeOffsetKey, 1234);
        m_backend->server.route(
            "GET", kSettings, FakeBackend::Reply::envelope(R"({"feedback":{"weibo_id":"w"},"now":)" + now + "}"));
        QVERIFY(awaitVoid(ConfigManager::_init(), 3000));
        QCOMPARE(TimeUtil::currentTimeStamp(), kDeviceNow + (offset ? offset : 1234));
        QCOMPARE(SpUtils::getInt(TimeUtil::kTimeOffsetKey), std::optional<qint64>(offset ? offset : 1234));
        QCOMPARE(QString::fromStdString(baseRequestParamsSign()["flyer"].get<std::string>()),
            QString::number(kDeviceNow + (offset ? offset : 1234)));
        QCOMPARE(ConfigManager::getWeiboId(), QStringLiteral("w"));
    }

    // An offset an earlier version stored from such a reply is dropped at the next start.
    void storedOffsetPastTheBoundIsDropped()
    {
        // The largest offset that can be added to the pinned clock without overflow, so the bound
        // has to catch it, not the addition.
        SpUtils::setInt(TimeUtil::kTimeOffsetKey, std::numeric_limits<qint64>::max() - kDeviceNow);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("stored clock offset .* past the bound"));
        QCOMPARE(TimeUtil::currentTimeStamp(), kDeviceNow);
        QVERIFY(!SpUtils::getInt(TimeUtil::kTimeOffsetKey));
    }

    void failuresLeaveDefaults_data()
    {
        QTest::addColumn<FakeBackend::Reply>("reply");
        // The data is complete and valid, yet the error status has to win and nothing of it may be
        // used.
        QTest::newRow("error status") << FakeBackend::Reply::envelope(kSettingsData, 500, "busy");
        QTest::newRow("http 503") << FakeBackend::Reply::json("down", 503);
        QTest::newRow("not a json object") << FakeBackend::Reply::json("[1,2]");
        // One field of the wrong kind spoils the whole record, so none of it is stored.
        QTest::newRow("wrong kind inside") << FakeBackend::Reply::envelope(R"({"appstore_rating":"yes"})");
    }

    void failuresLeaveDefaults()
    {
        QFETCH(FakeBackend::Reply, reply);
        m_backend->server.route("GET", kSettings, reply);
        QVERIFY(awaitVoid(ConfigManager::_init(), 3000));
        QCOMPARE(m_backend->server.requestsTo(kSettings).size(), 1);
        QVERIFY(!SpUtils::getString(ConfigManager::kConfigKey).has_value());
        QCOMPARE(TimeUtil::currentTimeStamp(), kDeviceNow);
        QCOMPARE(allGetters(), defaults());
    }

    // A damaged stored copy counts as none instead of failing every caller.
    void damagedStoredCopyGivesDefaults()
    {
        SpUtils::setString(ConfigManager::kConfigKey, "{not json");
        QCOMPARE(allGetters(), defaults());
        // This copy parses as JSON and fails only when feedback, a text here, is converted to a
        // record.
        SpUtils::setString(ConfigManager::kConfigKey, R"({"feedback":"text"})");
        QCOMPARE(allGetters(), defaults());
    }

    void environmentPages_data()
    {
        // The host columns hold names of build settings, not hosts. The test and dev rows give the
        // same pair, with a different setting for each of the two pages.
        QTest::addColumn<int>("environment");
        QTest::addColumn<QString>("complaintHost");
        QTest::addColumn<QString>("experienceHost");
        QTest::newRow("online") << int(NetEnvironment::online) << "web/domain"
                                << "web/domain";
        QTest::newRow("test") << int(NetEnvironment::test) << "web/domain_test"
                              << "web/domain_dev";
        QTest::newRow("dev") << int(NetEnvironment::dev) << "web/domain_test"
                             << "web/domain_dev";
    }

    void environmentPages()
    {
        QFETCH(int, environment);
        QFETCH(QString, complaintHost);
        QFETCH(QString, experienceHost);
        AppConfig::setNetEnvironmentForTest(NetEnvironment(environment));
        // Without this, a missing setting would leave both sides of the next comparison as the
        // same bare path, and the test would pass.
        QVERIFY(!BuildSettings::string(complaintHost).isEmpty());
        QCOMPARE(ConfigManager::getComplaintUrl(), BuildSettings::string(complaintHost) + "/tn-lumozol-h5/complaint");
        QCOMPARE(ConfigManager::getExperienceUrl(),
            BuildSettings::string(experienceHost) + "/tn-lumozol-h5/operation/joingroup");
        // The agreement defaults stay on the online host in every environment.
        QCOMPARE(ConfigManager::getUserPrivacyAgreementUrl(), defaults()[1]);
    }

    // The three records this area reads: their keys, conversions and log forms.
    void records()
    {
        using Json = nlohmann::ordered_json;
        // ordered_json keeps keys in the order they are written; plain nlohmann::json would sort
        // them and the key check below would lose its meaning.
        ConfigBean config = JsonConvert::fromJsonAsT<ConfigBean>(Json::parse(kSettingsData.toStdString()));
        const Json written = config.toJson();
        QStringList keys;
        for (const auto &[key, value] : written.items()) {
            keys << QString::fromStdString(key);
        }
        QCOMPARE(keys,
            QStringList({ "user_service_agreement", "user_privacy_agreement", "user_deregister_agreement", "feedback",
                "now", "appstore_rating", "topic_apply", "is_comment_global_forbidden" }));
        // A field that has no value is written as null and not left out.
        QCOMPARE(QString::fromStdString(written["feedback"].dump()),
            QStringLiteral(R"({"wechat_id":"kefu","wechat_offiaccount_id":"gzh","weibo_id":null})"));
        QCOMPARE(config.toString(),
            QStringLiteral("{userServiceAgreement: {url: https://m.example/service}, userPrivacyAgreement: "
                           "{url: https://m.example/privacy}, userDeregisterAgreement: {url: https://m.example/"
                           "cancel}, feedbackBean: { weChatCustomerId : kefu, weChatOffiAccountId: gzh, weiboId: "
                           "null}, now:1700000600000, appstoreRating:true, topicApply:false, "
                           "isCommentGlobalForbidden: false}"));

        const auto upgrade = JsonConvert::fromJsonAsT<AppUpgradeInfoBean>(
            Json::parse(R"({"versionName":"2.9.0","isForceUpdate":"1"})"));
        // isForceUpdate arrives as the text "1" and is converted to an integer; the absent fields
        // print as null.
        QCOMPARE(upgrade.isForceUpdate, std::optional<qint64>(1));
        QCOMPARE(upgrade.toString(),
            QStringLiteral("{versionName: 2.9.0, versionNum: null, versionCode: null, url: null, sysType: null, "
                           "comment: null, isForceUpdate: 1, isPopUp: null, ip: null, timeStamp: null}"));

        const auto cid = JsonConvert::fromJsonAsT<CidCreatBean>(Json::parse(R"({"cid":987654321012})"));
        // A number too large for 32 bits becomes text digit for digit, and it is written back as
        // text, not as a number.
        QCOMPARE(cid.cid, std::optional<QString>("987654321012"));
        QCOMPARE(QString::fromStdString(cid.toJson().dump()), QStringLiteral(R"({"cid":"987654321012"})"));
    }
};

LUMO_SERVICES_TEST_MAIN(TestConfigManager)

#include "tst_config_manager.moc"
