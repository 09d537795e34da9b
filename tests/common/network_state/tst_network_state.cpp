/*
 * Checks two layers of the connectivity answer. The lower one turns platform readings, either Qt's
 * reachability and medium or a folder of kernel links, into a single state; the upper one turns
 * that state into the yes/no answers for connected, wifi and mobile. The upper layer is tested
 * with a source put in place of the real query, the lower one with plain values and a made-up link
 * folder. The last test runs both against the machine itself, which needs the replaced source to
 * be gone by then.
 */
#include "common/network_state/network_utils.h"
#include "common/network_state/platform_connectivity.h"
#include "common/platform/platform_services.h"
#include "platform_services_impl.h"
#include "shell/crash/crash_reporter.h"
#include "test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <QtTest>

using TestSupport::awaitFor;

// Makes the type usable as a data column, which QFETCH reads back by its exact type.
Q_DECLARE_METATYPE(ConnectivityResult)

class TestNetworkState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test, also a failed one, so no replaced source reaches the next test;
    // realPlatformAnswers would otherwise compare the machine with a stub.
    void cleanup() { NetworkUtils::setSourceForTest(nullptr); }

    void answersPerState_data()
    {
        QTest::addColumn<ConnectivityResult>("state");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("wifi");
        QTest::addColumn<bool>("mobile");
        QTest::newRow("wifi") << ConnectivityResult::wifi << true << true << false;
        QTest::newRow("mobile") << ConnectivityResult::mobile << true << false << true;
        // Any other link counts as connected while being neither wifi nor mobile, so two negative
        // kind answers do not mean offline.
        QTest::newRow("ethernet") << ConnectivityResult::other << true << false << false;
        QTest::newRow("none") << ConnectivityResult::none << false << false << false;
    }
    void answersPerState()
    {
        QFETCH(ConnectivityResult, state);
        // The state is captured by value because the source stays installed until cleanup(), after
        // this function's locals are gone.
        NetworkUtils::setSourceForTest([state] { return state; });
        QFETCH(bool, connected);
        QFETCH(bool, wifi);
        QFETCH(bool, mobile);
        QCOMPARE(*awaitFor(NetworkUtils::isConnected()), connected);
        QCOMPARE(*awaitFor(NetworkUtils::isWifi()), wifi);
        QCOMPARE(*awaitFor(NetworkUtils::isMobileNet()), mobile);
    }

    // A failed query: the connection is assumed, the kind questions fail for their callers.
    void failedQuery()
    {
        HostCrashReporter reporter;
        // The failure is reported through this registered service and ends up in CrashReporter,
        // where the spy sees it.
        PlatformServices::registerService(QString::fromLatin1(PlatformServiceKey::crashReporter), &reporter);
        QSignalSpy recorded(&CrashReporter::instance(), &CrashReporter::errorRecorded);
        // The return type is spelled out because a lambda that only throws would be deduced to
        // return void.
        NetworkUtils::setSourceForTest([]() -> ConnectivityResult { throw ConnectivityError { "no service" }; });
        // Also an expectation: the test fails if this message is never logged.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("connectivity query failed"));
        QCOMPARE(*awaitFor(NetworkUtils::isConnected()), true);
        QCOMPARE(recorded.size(), 1);
        QCOMPARE(recorded.first().first().toString(), QStringLiteral("connectivity query failed: no service"));
        // The service was registered by the address of a local, so it is removed before that
        // object is destroyed.
        PlatformServices::clearForTest();
        QVERIFY_THROWS_EXCEPTION(ConnectivityError, awaitFor(NetworkUtils::isWifi()));
        QVERIFY_THROWS_EXCEPTION(ConnectivityError, awaitFor(NetworkUtils::isMobileNet()));
    }

    void backendMapping_data()
    {
        using R = QNetworkInformation::Reachability;
        using M = QNetworkInformation::TransportMedium;
        QTest::addColumn<R>("reachability");
        QTest::addColumn<M>("medium");
        QTest::addColumn<ConnectivityResult>("expected");
        QTest::newRow("online wifi") << R::Online << M::WiFi << ConnectivityResult::wifi;
        QTest::newRow("online cellular") << R::Online << M::Cellular << ConnectivityResult::mobile;
        QTest::newRow("online ethernet") << R::Online << M::Ethernet << ConnectivityResult::other;
        // Local reachability is enough: the medium decides just as it does when online.
        QTest::newRow("local only wifi") << R::Local << M::WiFi << ConnectivityResult::wifi;
        // Disconnected wins over the medium, so a wifi medium still reported gives none.
        QTest::newRow("disconnected") << R::Disconnected << M::WiFi << ConnectivityResult::none;
        // An unknown reading becomes other, which counts as connected, in line with a failed
        // query.
        QTest::newRow("unknown") << R::Unknown << M::Unknown << ConnectivityResult::other;
    }
    void backendMapping()
    {
        QFETCH(QNetworkInformation::Reachability, reachability);
        QFETCH(QNetworkInformation::TransportMedium, medium);
        QFETCH(ConnectivityResult, expected);
        QCOMPARE(PlatformConnectivity::fromState(reachability, medium), expected);
    }

    // Links as the kernel lists them: "name:operstate:kind" each, kind one of ethernet, wifi, wwan,
    // virtual (no device behind it) or carrier (state "unknown", carrier up).
    void linksState_data()
    {
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<ConnectivityResult>("expected");
        QTest::newRow("loopback only") << QStringList { "lo:unknown:virtual" } << ConnectivityResult::none;
        QTest::newRow("ethernet up") << QStringList { "lo:unknown:virtual", "eth0:up:ethernet" }
                                     << ConnectivityResult::other;
        QTest::newRow("ethernet down") << QStringList { "eth0:down:ethernet" } << ConnectivityResult::none;
        QTest::newRow("wifi up, ethernet down") << QStringList { "eth0:down:ethernet", "wlan0:up:wifi" }
                                                << ConnectivityResult::wifi;
        // Wifi wins when both are up, although eth0 is listed first.
        QTest::newRow("wifi and ethernet up") << QStringList { "eth0:up:ethernet", "wlan0:up:wifi" }
                                              << ConnectivityResult::wifi;
        QTest::newRow("modem up") << QStringList { "wwan0:up:wwan" } << ConnectivityResult::mobile;
        // The bridge is up but has no device folder, so it does not count as a connection.
        QTest::newRow("only a bridge up") << QStringList { "docker0:up:virtual", "eth0:down:ethernet" }
                                          << ConnectivityResult::none;
        // With an unknown state the carrier file decides: 1 counts as up, 0 in the next row does
        // not.
        QTest::newRow("state unknown, carrier up") << QStringList { "eth0:unknown:carrier" }
                                                   << ConnectivityResult::other;
        QTest::newRow("state unknown, no carrier") << QStringList { "eth0:unknown:ethernet" }
                                                   << ConnectivityResult::none;
    }
    // Builds a folder shaped like /sys/class/net, one subfolder per link. "wlan0:up:wifi" becomes
    // wlan0 with operstate "up", carrier "0", a uevent naming DEVTYPE=wlan, and the folders device
    // and wireless.
    void linksState()
    {
        QFETCH(QStringList, links);
        QFETCH(ConnectivityResult, expected);
        QTemporaryDir root;
        // True only if the text and its newline were accepted in full; the file closes on return,
        // so its content is on disk before fromLinks() reads it.
        auto write = [](const QString &path, const QByteArray &text) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(text + "\n") == text.size() + 1;
        };
        for (const QString &spec : links) {
            const QStringList parts = spec.split(QLatin1Char(':'));
            const QString link = root.filePath(parts[0]);
            const QString kind = parts[2];
            QVERIFY(QDir().mkpath(link));
            QVERIFY(write(link + "/operstate", parts[1].toLatin1()));
            // Links that are "up" get carrier 0 as well, so those rows show that operstate alone
            // is enough for them.
            QVERIFY(write(link + "/carrier", kind == "carrier" ? "1" : "0"));
            QVERIFY(write(link + "/uevent",
                "INTERFACE=" + parts[0].toLatin1() + (kind == "wwan" ? "\nDEVTYPE=wwan" : kind == "wifi" ? "\nDEVTYPE=wlan" : "")));
            if (kind != "virtual") {
                QVERIFY(QDir().mkpath(link + "/device"));
            }
            if (kind == "wifi") {
                QVERIFY(QDir().mkpath(link + "/wireless"));
            }
        }
        // The result is an optional: none means the links were read and no connection was found,
        // nullopt that they could not be read.
        QCOMPARE(PlatformConnectivity::fromLinks(root.path()), std::optional(expected));
    }

    // A missing folder must not pass for "offline"; the caller chooses the fallback, as value_or
    // does in the next test.
    void unreadableLinks() { QCOMPARE(PlatformConnectivity::fromLinks("/nonexistent/lumo-links"), std::nullopt); }

    // The real query, from NetworkManager or else the kernel's links; the answers the app asks for
    // follow what the platform reports.
    void realPlatformAnswers()
    {
        const ConnectivityResult state = PlatformConnectivity::current();
        // instance() is null while no backend is loaded. The state must then match the kernel's
        // links, or be other if those cannot be read.
        if (!QNetworkInformation::instance()) {
            QCOMPARE(state, PlatformConnectivity::fromLinks("/sys/class/net").value_or(ConnectivityResult::other));
        }
        // These calls query the platform again, so the comparison assumes that the connection does
        // not change during the test.
        QCOMPARE(*awaitFor(NetworkUtils::isConnected()), state != ConnectivityResult::none);
        QCOMPARE(*awaitFor(NetworkUtils::isWifi()), state == ConnectivityResult::wifi);
        QCOMPARE(*awaitFor(NetworkUtils::isMobileNet()), state == ConnectivityResult::mobile);
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestNetworkState)
#include "tst_network_state.moc"
