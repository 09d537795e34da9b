/*
 * Tests the configuration (hosts by environment, the settings override, the platform number) and
 * the calls to the host over the method channel, with each test playing the host. A settings test
 * writes an ini file, names it in LUMO_SETTINGS and reloads; a channel test puts a handler on the
 * common value channel and waits for the call's result. All this state belongs to the process, so
 * cleanup() puts it back after each test.
 */
#include "common/channel/method_channel.h"
#include "common/channel/qz_method_channel_util.h"
#include "common/config/app_config.h"
#include "common/config/build_settings.h"
#include "common/platform/host_platform.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <QtTest>

using TestSupport::awaitFor;

namespace {
// Filled by collect(), which is a plain function because qInstallMessageHandler takes no capturing
// lambda; hence the global.
QStringList g_messages;
void collect(QtMsgType, const QMessageLogContext &ctx, const QString &msg)
{
    // Stored as "category|text", so one comparison checks both the logging category and the
    // wording.
    g_messages << QString::fromLatin1(ctx.category) + QLatin1Char('|') + msg;
}
} // namespace

class TestShellConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The variable is unset before the reload, or the reload would read the override again.
    // Removing the channel handler matters too: several tests install lambdas that capture their
    // own locals by reference, and these must not be called once the test has returned.
    void cleanup()
    {
        HostPlatform::resetForTest();
        AppConfig::resetPlatformForTest();
        AppConfig::init();
        qunsetenv("LUMO_SETTINGS");
        BuildSettings::reload();
        MethodChannel(QString::fromLatin1(kCommonValueChannel)).setMethodCallHandler({});
    }

    // Three environments with two host types each give six rows; the key column names the setting
    // that the pair must read, such as "hosts/api_dev" for dev with the default host.
    void hostTable_data()
    {
        QTest::addColumn<int>("environment");
        QTest::addColumn<int>("hostType");
        QTest::addColumn<QString>("key");
        const QList<std::tuple<NetEnvironment, const char *, const char *>> envs{
            {NetEnvironment::dev, "api_dev", "message_dev"},
            {NetEnvironment::test, "api_test", "message_test"},
            {NetEnvironment::online, "api_online", "message_online"}};
        for (const auto &[env, api, msg] : envs) {
            QTest::addRow("%s default", api) << int(env) << int(HostType::defaultHost) << QString("hosts/") + api;
            QTest::addRow("%s message", msg) << int(env) << int(HostType::messageHost) << QString("hosts/") + msg;
        }
    }

    void hostTable()
    {
        QFETCH(int, environment);
        QFETCH(int, hostType);
        QFETCH(QString, key);
        QTemporaryDir dir;
        const QString ini = dir.filePath("override.ini");
        QSettings s(ini, QSettings::IniFormat);
        for (const char *k : {"api_dev", "api_test", "api_online", "message_dev", "message_test", "message_online"}) {
            // Each key gets an address made from its own name, so a lookup that takes the wrong
            // environment or host type returns a visibly different host.
            s.setValue(QString("hosts/") + k, QString("https://%1.example").arg(k));
        }
        // QSettings may hold its writes back; the file has to be complete on disk before the
        // reload opens it by path.
        s.sync();
        qputenv("LUMO_SETTINGS", ini.toUtf8());
        BuildSettings::reload();

        AppConfig::setNetEnvironmentForTest(NetEnvironment(environment));
        QCOMPARE(AppConfig::getHost(HostType(hostType)),
                 QString("https://%1.example").arg(key.section('/', 1)));
    }

    // Even a trailing slash fails here, since QUrl then reports the path "/" instead of an empty
    // one.
    void builtInHostsAreHttpsWithoutPath()
    {
        for (auto env : {NetEnvironment::dev, NetEnvironment::test, NetEnvironment::online}) {
            AppConfig::setNetEnvironmentForTest(env);
            for (auto type : {HostType::defaultHost, HostType::messageHost}) {
                const QUrl url(AppConfig::getHost(type));
                QCOMPARE(url.scheme(), QStringLiteral("https"));
                QVERIFY(url.path().isEmpty());
            }
        }
    }

    // The ini file holds a single key. That key must take the new value while web/domain, read
    // before the override was set, stays as it was; the last check rules out that both readings
    // agree only because they are empty.
    void overrideKeepsOtherDefaults()
    {
        const QString before = BuildSettings::string("web/domain");
        QTemporaryDir dir;
        QSettings s(dir.filePath("o.ini"), QSettings::IniFormat);
        s.setValue("secrets/sign_salt", "pepper");
        s.sync();
        qputenv("LUMO_SETTINGS", dir.filePath("o.ini").toUtf8());
        BuildSettings::reload();
        QCOMPARE(BuildSettings::string("secrets/sign_salt"), QStringLiteral("pepper"));
        QCOMPARE(BuildSettings::string("web/domain"), before);
        QVERIFY(!before.isEmpty());
    }

    void enumTexts()
    {
        QCOMPARE(toText(NetEnvironment::online), QStringLiteral("NetEnvironment.online"));
        QCOMPARE(toText(HostType::messageHost), QStringLiteral("HostType.messageHost"));
        QCOMPARE(toText(ConfigType::online), QStringLiteral("ConfigType.online"));
        // This test sets no environment, so from here on it checks the state that AppConfig has by
        // default and that init() in cleanup() leaves.
        QCOMPARE(AppConfig::netEnvironment(), NetEnvironment::online);
        QVERIFY(AppConfig::isProduct());
        QVERIFY(!AppConfig::forTest());
    }

    // In the number column -1 stands for a platform without a number, as platform() is then empty
    // and value_or(-1) fills in; the Linux row expects that.
    void platformNumbers_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("isPC");
        QTest::newRow("iOS") << int(HostPlatform::IOS) << 2 << false;
        QTest::newRow("Android") << int(HostPlatform::Android) << 3 << false;
        QTest::newRow("macOS") << int(HostPlatform::MacOS) << 5 << true;
        QTest::newRow("Windows") << int(HostPlatform::Windows) << 6 << true;
        QTest::newRow("Linux") << int(HostPlatform::Linux) << -1 << false;
    }

    void platformNumbers()
    {
        QFETCH(int, platform);
        QFETCH(int, number);
        QFETCH(bool, isPC);
        // AppConfig keeps the first answer it works out, so it has to forget the previous row's
        // before the platform is switched.
        AppConfig::resetPlatformForTest();
        HostPlatform::setCurrentForTest(HostPlatform::Kind(platform));
        QCOMPARE(AppConfig::platform().value_or(-1), number);
        QCOMPARE(AppConfig::isPC(), isPC);
        // Kept for the process: a later platform change does not alter it.
        HostPlatform::setCurrentForTest(platform == HostPlatform::IOS ? HostPlatform::Android : HostPlatform::IOS);
        // The platform just set differs from the row's in every case: iOS changes to Android, the
        // others to iOS. On the Windows row a fresh lookup would give 2 instead of the kept 6; on
        // the Linux row this shows that an empty answer is kept as well.
        QCOMPARE(AppConfig::platform().value_or(-1), number);
    }

    // Sets no platform, so it checks the default one; 5 is the number that the macOS row above
    // expects.
    void thisBuildIsTheDesktopBuild()
    {
        QCOMPARE(HostPlatform::current(), HostPlatform::MacOS);
        QVERIFY(AppConfig::isPC());
        QCOMPARE(AppConfig::platform().value_or(-1), 5);
    }

    void platformErrorBecomesTextAfterOneDebugLine()
    {
        // The channel object is a temporary, yet the handler outlives it: handlers belong to the
        // channel's name, which is how the utility's own calls reach this one.
        MethodChannel(QString::fromLatin1(kCommonValueChannel))
            .setMethodCallHandler([](const QString &, const QVariant &, const MethodChannel::Reply &reply) {
                reply(MethodResult::error("E1", "boom"));
            });
        // Debug output of this category has to be on, or the expected line might never reach
        // collect().
        QLoggingCategory::setFilterRules("lumo.channel.debug=true");
        g_messages.clear();
        auto previous = qInstallMessageHandler(collect);
        QString failure;
        // The exception is caught here so that the message handler and filter rules below are
        // restored whatever the call does. If nothing is thrown, failure stays empty and the
        // comparison fails.
        try {
            awaitFor(QZMethodChannelUtil::supportAppleSignIn());
        } catch (const HostChannelError &e) {
            failure = e.text;
        }
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules("");
        QCOMPARE(failure, QStringLiteral("PlatformException(E1, boom, null, null)"));
        // Comparing the whole list proves that exactly one line was logged. The method name in it
        // is the channel's own spelling, which differs from the C++ function's.
        QCOMPARE(g_messages, QStringList{"lumo.channel|channelMethod:supportAppleSigIn +PlatformException+ "
                                         "PlatformException(E1, boom, null, null)"});
    }

    void appleSignReadsMapAndRejectsOthers()
    {
        // The handler captures this variable by reference, so assigning to it later changes the
        // next reply without installing a new handler.
        QVariant answer = QVariantMap{{"reason", "cancelled"}, {"email", "a@b.example"}, {"success", false}};
        MethodChannel(QString::fromLatin1(kCommonValueChannel))
            .setMethodCallHandler([&answer](const QString &, const QVariant &, const MethodChannel::Reply &reply) {
                reply(MethodResult::success(answer));
            });
        const auto data = awaitFor(QZMethodChannelUtil::appleSign());
        QVERIFY(data);
        QCOMPARE(data->reason.value_or(""), QStringLiteral("cancelled"));
        QCOMPARE(data->email.value_or(""), QStringLiteral("a@b.example"));
        // Compared as an optional, so that a success of false is told apart from a missing one;
        // user, which the map lacks, must be empty.
        QCOMPARE(data->success, std::optional<bool>(false));
        QVERIFY(!data->user);

        // No value, a value that is not a map, and a map whose success is text instead of a bool:
        // each must end in HostChannelError, not in a half-filled result.
        for (const QVariant &bad : {QVariant(), QVariant("text"), QVariant(QVariantMap{{"success", "yes"}})}) {
            answer = bad;
            bool failed = false;
            try {
                awaitFor(QZMethodChannelUtil::appleSign());
            } catch (const HostChannelError &) {
                failed = true;
            }
            QVERIFY2(failed, qPrintable(bad.toString()));
        }
    }

    // A call the host leaves unanswered, whether it drops the reply or keeps it, waits until the
    // program quits; then both callers get no answer and their frames end. A reply the host sends
    // after that is dropped, and the channel goes on serving new calls.
    void unansweredCallsEndWithNoAnswer()
    {
        MethodChannel::Reply kept;
        MethodChannel(QString::fromLatin1(kCommonValueChannel))
            .setMethodCallHandler([&kept](const QString &method, const QVariant &, const MethodChannel::Reply &reply) {
                // Only two methods are answered or kept; agreePrivacy() falls through both
                // branches, so its reply is dropped when the handler returns.
                if (method == QLatin1String("appleSignIn")) {
                    kept = reply;
                } else if (method == QLatin1String("supportAppleSigIn")) {
                    reply(MethodResult::success(true));
                }
            });
        auto dropped = QZMethodChannelUtil::agreePrivacy();
        auto held = QZMethodChannelUtil::appleSign();
        QTRY_VERIFY(kept); // both calls have reached the handler, in order
        QVERIFY(!dropped.isReady());
        QVERIFY(!held.isReady());

        // Ends both waiting calls at once: they are ready straight after it, without a turn of the
        // event loop in between.
        MethodChannel::abandonPendingCalls();
        QVERIFY(dropped.isReady());
        QVERIFY(held.isReady());
        QVERIFY_THROWS_EXCEPTION(NoAnswerException, awaitFor(std::move(dropped), 0));
        QVERIFY_THROWS_EXCEPTION(NoAnswerException, awaitFor(std::move(held), 0));
        // The late reply goes to a call that has already ended and must have no effect; the next
        // call then shows that the same handler still serves the channel.
        kept(MethodResult::success(QVariantMap { { "success", true } }));
        QCOMPARE(awaitFor(QZMethodChannelUtil::supportAppleSignIn()), std::optional<bool>(true));
    }

    // The colour must arrive unchanged as text under the key "color", and the method name on the
    // channel is not the C++ function's name.
    void navigationBarColourIsSentAsMap()
    {
        QVariant received;
        QString method;
        MethodChannel(QString::fromLatin1(kCommonValueChannel))
            .setMethodCallHandler([&](const QString &m, const QVariant &arg, const MethodChannel::Reply &reply) {
                method = m;
                received = arg;
                reply(MethodResult::success());
            });
        QVERIFY(TestSupport::awaitVoid(QZMethodChannelUtil::setAndroidNavigationBarColor("#FFFFFF")));
        QCOMPARE(method, QStringLiteral("androidSetNavigationBarColor"));
        QCOMPARE(received.toMap().value("color").toString(), QStringLiteral("#FFFFFF"));
    }
};

QTEST_MAIN(TestShellConfig)
#include "tst_app_config.moc"
