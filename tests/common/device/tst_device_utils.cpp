/*
 * Checks how a JSON answer from the platform channel becomes a device record. serve installs a
 * handler that plays the platform side, updateDynamicInfo asks it and parses the text, and the
 * result lands in the static record for the current platform: desktop, Android or iOS. spush and
 * svd then read from the record that matches the platform at the time of the call. Platform,
 * records and channel handler outlive a single test, so cleanup resets them all. Two tests skip
 * the channel and call parseDeviceInfo directly.
 */
#include "common/channel/method_channel.h"
#include "common/channel/qz_method_channel_util.h"
#include "common/device/device_utils.h"
#include "common/platform/host_platform.h"
#include "test_support.h"

#include <QtTest>

class TestDeviceUtils : public QObject
{
    Q_OBJECT

    QString m_answer;

    // The MethodChannel object is a temporary; the handler stays registered under the channel's
    // name after it is gone. The handler reads m_answer when it is called, through this.
    void serve(const QString &answer)
    {
        m_answer = answer;
        MethodChannel(QString::fromLatin1(kCommonValueChannel))
            .setMethodCallHandler([this](const QString &, const QVariant &, const MethodChannel::Reply &reply) {
                reply(MethodResult::success(m_answer));
            });
    }

private Q_SLOTS:
    void cleanup()
    {
        HostPlatform::resetForTest();
        DeviceUtils::resetForTest();
        // An empty handler takes the place of the one that captured this.
        MethodChannel(QString::fromLatin1(kCommonValueChannel)).setMethodCallHandler({});
    }

    void desktopRecord()
    {
        // No platform is set, so this test relies on HostPlatform reporting a desktop by itself.
        serve(R"({"deviceId":"C02XK1ABJGH5","os":"MacOS"})");
        QVERIFY(TestSupport::awaitVoid(DeviceUtils::updateDynamicInfo()));
        QVERIFY(DeviceUtils::_pcDeviceInfo);
        QCOMPARE(DeviceUtils::_pcDeviceInfo->deviceId.value_or(""), QStringLiteral("C02XK1ABJGH5"));
        QCOMPARE(DeviceUtils::spush(), std::nullopt);
        QCOMPARE(DeviceUtils::svd(), QString());
        QVERIFY(!DeviceUtils::_andDeviceInfo && !DeviceUtils::_iosDeviceInfo);
    }

    void desktopWithoutIdHasNoId()
    {
        serve(R"({"os":"MacOS"})");
        QVERIFY(TestSupport::awaitVoid(DeviceUtils::updateDynamicInfo()));
        QVERIFY(DeviceUtils::_pcDeviceInfo);
        // A missing key leaves the field absent instead of an empty string, and the record is
        // still created.
        QVERIFY(!DeviceUtils::_pcDeviceInfo->deviceId);
    }

    void badInputIsLoggedAndLeavesRecordNone_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("json");
        QTest::newRow("not an object") << int(HostPlatform::MacOS) << "[1,2]";
        QTest::newRow("not json") << int(HostPlatform::MacOS) << "{oops";
        QTest::newRow("numeric device id") << int(HostPlatform::MacOS) << R"({"deviceId":12,"os":"MacOS"})";
        // Text in an integer field is refused only if it is not a number: iosRecord turns carrier
        // "3" into 3.
        QTest::newRow("android integer holds text") << int(HostPlatform::Android) << R"({"carrier":"abc"})";
        // The same text is accepted for spush on Android, as androidConversions shows, so the two
        // platforms convert differently.
        QTest::newRow("ios spush as text") << int(HostPlatform::IOS) << R"({"spush":"1"})";
    }

    void badInputIsLoggedAndLeavesRecordNone()
    {
        QFETCH(int, platform);
        QFETCH(QString, json);
        HostPlatform::setCurrentForTest(HostPlatform::Kind(platform));
        serve(json);
        // Must be announced before the call. The test also fails if no such message arrives, so
        // this checks the logging as well.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^e:"));
        // Unusable content still completes normally; an empty answer, tested next, is what throws.
        QVERIFY(TestSupport::awaitVoid(DeviceUtils::updateDynamicInfo()));
        QVERIFY(!DeviceUtils::_pcDeviceInfo && !DeviceUtils::_andDeviceInfo && !DeviceUtils::_iosDeviceInfo);
    }

    void emptyAnswerFails()
    {
        serve(QString());
        // Stays empty if nothing is thrown, so the comparison below also fails when the exception
        // is missing.
        QString failure;
        try {
            TestSupport::awaitVoid(DeviceUtils::updateDynamicInfo());
        } catch (const DeviceInfoError &e) {
            failure = e.text;
        }
        QCOMPARE(failure, QStringLiteral("_deviceInfoStr为空"));
    }

    void androidConversions_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("spush");
        QTest::addColumn<bool>("isRoot");
        QTest::newRow("spush text") << R"({"spush":"1","isRoot":true})" << 1 << true;
        QTest::newRow("spush number") << R"({"spush":1,"isRoot":false})" << 1 << false;
        // Fractions are cut off, not rounded, so 2.9 gives 2. The text "true" counts as true,
        // while "no" in the next row gives false.
        QTest::newRow("flag as text") << R"({"spush":2.9,"isRoot":"true"})" << 2 << true;
        QTest::newRow("flag as other text") << R"({"spush":0,"isRoot":"no"})" << 0 << false;
    }

    void androidConversions()
    {
        QFETCH(QString, json);
        QFETCH(int, spush);
        QFETCH(bool, isRoot);
        HostPlatform::setCurrentForTest(HostPlatform::Android);
        serve(json);
        QVERIFY(TestSupport::awaitVoid(DeviceUtils::updateDynamicInfo()));
        QVERIFY(DeviceUtils::_andDeviceInfo);
        QCOMPARE(DeviceUtils::spush(), std::optional<int>(spush));
        QCOMPARE(DeviceUtils::_andDeviceInfo->isRoot, std::optional<bool>(isRoot));
    }

    void androidTextFormsAndSvd()
    {
        HostPlatform::setCurrentForTest(HostPlatform::Android);
        // The number 5 in a text field becomes "5", and the list under appList does not stop the
        // other fields from being read.
        DeviceUtils::parseDeviceInfo(R"({"brand":5,"svd":"9.1","androidId":"a1","board":"x","appList":[1]})");
        QCOMPARE(DeviceUtils::_andDeviceInfo->brand.value_or(""), QStringLiteral("5"));
        QCOMPARE(DeviceUtils::svd(), QStringLiteral("9.1"));
        QCOMPARE(DeviceUtils::_andDeviceInfo->androidId.value_or(""), QStringLiteral("a1"));
        QVERIFY(!DeviceUtils::_andDeviceInfo->isSim);
    }

    void iosRecord()
    {
        HostPlatform::setCurrentForTest(HostPlatform::IOS);
        DeviceUtils::parseDeviceInfo(
            R"({"idfa":"ID-FA","spush":1,"svd":"17.0","isVirtual":false,"carrier":"3","name":"phone"})");
        QVERIFY(DeviceUtils::_iosDeviceInfo);
        QCOMPARE(DeviceUtils::_iosDeviceInfo->idfa.value_or(""), QStringLiteral("ID-FA"));
        QCOMPARE(DeviceUtils::spush(), std::optional<int>(1));
        QCOMPARE(DeviceUtils::svd(), QStringLiteral("17.0"));
        QCOMPARE(DeviceUtils::_iosDeviceInfo->carrier, std::optional<int>(3));
        // Asked on another platform, the phone values are absent.
        HostPlatform::setCurrentForTest(HostPlatform::MacOS);
        // The iOS record is still there; only the platform has changed, and the getters go by
        // that.
        QCOMPARE(DeviceUtils::spush(), std::nullopt);
        QCOMPARE(DeviceUtils::svd(), QString());
    }
};

QTEST_MAIN(TestDeviceUtils)
#include "tst_device_utils.moc"
