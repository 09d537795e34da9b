/*
 * Tests the desktop host: replies on the common value channel, the device id with its fallbacks,
 * the shared release version, and the size and place of the main window. init() sets the channel
 * up before each test and points both id sources into a temporary folder, and cleanup() takes the
 * channel down again; some tests then redirect those paths to files of their own. The window tests
 * rely on main(), which describes four offscreen screens to Qt before the application object
 * exists, so expected positions can be given as exact numbers.
 */
#include "common/channel/method_channel.h"
#include "common/channel/qz_method_channel_util.h"
#include "common/config/app_version.h"
#include "common/database/database_util.h"
#include "common/net/base_request_params.h"
#include "feature/web/pc_browser_widget.h"
#include "common/platform/platform_services.h"
#include "main_window.h"
#include "os_method_channel.h"
#include "platform_services_impl.h"
#include "shell/upgrade/app_upgrade_helper.h"
#include "test_support.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

using TestSupport::awaitFor;

namespace {

// Captures what the process writes to its standard output while alive.
class StdoutCapture
{
public:
    // Points the descriptor of stdout at a temporary file and keeps a duplicate of the old one.
    // Flushing first sends text still buffered to the old target, so it does not end up in the
    // capture.
    StdoutCapture()
    {
        std::fflush(stdout);
        m_saved = dup(fileno(stdout));
        m_file = std::tmpfile();
        dup2(fileno(m_file), fileno(stdout));
    }
    // Ends the capture and returns its text. Call it once only, since it closes the saved
    // descriptor and the file; until then stdout stays redirected, Qt Test's own report included.
    QString finish()
    {
        // This flush has to come before dup2, or buffered text would go to the restored output and
        // be missing from the result.
        std::fflush(stdout);
        dup2(m_saved, fileno(stdout));
        close(m_saved);
        // Writing through the duplicated descriptor moved the shared file offset to the end, so
        // reading has to go back to the start.
        std::rewind(m_file);
        QByteArray out;
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, m_file)) > 0) {
            out.append(buf, qsizetype(n));
        }
        std::fclose(m_file);
        return QString::fromUtf8(out);
    }

private:
    int m_saved = -1;
    FILE *m_file = nullptr;
};

// One of the offscreen screens this program is given (see main()).
QScreen *screenNamed(const QString &name)
{
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (screen->name() == name) {
            return screen;
        }
    }
    return nullptr;
}

} // namespace

class TestHost : public QObject
{
    Q_OBJECT
    QTemporaryDir m_ids;

private Q_SLOTS:
    void init()
    {
        OSMethodChannel::setUp();
        // Nothing here reads this machine's own id: a minimal container has none.
        OSMethodChannel::setMachineIdPathsForTest({ m_ids.filePath("no-machine-id") });
        OSMethodChannel::setOwnIdPathForTest(m_ids.filePath("data/device_id"));
        // The folder lives as long as the test object, so an id kept by one test would otherwise
        // be found by the next.
        QFile::remove(m_ids.filePath("data/device_id"));
    }

    void cleanup() { OSMethodChannel::tearDownForTest(); }

    void channelTable_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QVariant>("reply");

        // The misspelt name is the one that gets a reply; the next row pins down that the
        // corrected one gets none.
        QTest::newRow("supportAppleSigIn") << "supportAppleSigIn" << QVariant() << true << QVariant(false);
        QTest::newRow("correct spelling is unknown") << "supportAppleSignIn" << QVariant() << false << QVariant();
        QTest::newRow("appleSignIn") << "appleSignIn" << QVariant() << false << QVariant();
        QTest::newRow("reportCrash map") << "reportCrash" << QVariant(QVariantMap{{"a", "b"}}) << false << QVariant();
        QTest::newRow("reportCrash wrong type") << "reportCrash" << QVariant(42) << false << QVariant();
        QTest::newRow("systemOpenUrl") << "systemOpenUrl" << QVariant("https://x.example") << false << QVariant();
        QTest::newRow("systemOpenUrl absent") << "systemOpenUrl" << QVariant() << false << QVariant();
        QTest::newRow("unknown") << "whatever" << QVariant() << false << QVariant();
    }

    // A call prints one line with its method name whether or not it is answered, so the output is
    // compared in every row, while the reply is compared only where one is due.
    void channelTable()
    {
        QFETCH(QString, method);
        QFETCH(QVariant, argument);
        QFETCH(bool, answered);
        QFETCH(QVariant, reply);

        StdoutCapture capture;
        const MethodChannel channel(QString::fromLatin1(kCommonValueChannel));
        // Rows without a reply get the shorter limit, since they have nothing to wait for.
        const auto result = awaitFor(channel.invokeMethod(method, argument), answered ? 3000 : 300);
        // Ended before the first check, so that a failure report reaches the real output.
        const QString out = capture.finish();

        QCOMPARE(out, QStringLiteral("setMethodCallHandler=====%1\n").arg(method));
        QCOMPARE(result.has_value(), answered);
        if (answered) {
            QCOMPARE(*result, reply);
        }
    }

    void deviceInfoHasTwoMembersAndTrimmedId()
    {
        QTemporaryDir dir;
        const QString idFile = dir.filePath("machine-id");
        QFile f(idFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("  0123456789abcdef0123456789abcdef \n");
        f.close();
        OSMethodChannel::setMachineIdPathsForTest({idFile});

        StdoutCapture capture;
        const auto first = awaitFor(QZMethodChannelUtil::getDeviceInfo());
        const auto second = awaitFor(QZMethodChannelUtil::getDeviceInfo());
        // finish() runs while the comparison's arguments are evaluated, so stdout is restored
        // before a mismatch is reported. Two calls were made, hence two lines.
        QCOMPARE(capture.finish(), QStringLiteral("setMethodCallHandler=====getDeviceInfo\n").repeated(2));
        QVERIFY(first && second);
        QCOMPARE(*first, *second);
        // This looks at the whole reply, so the JSON itself must be compact as well as the id free
        // of blanks.
        QVERIFY(!first->contains(' ') && !first->contains('\n'));

        const QJsonObject obj = QJsonDocument::fromJson(first->toUtf8()).object();
        QCOMPARE(obj.keys().size(), 2);
        QCOMPARE(obj.value("os").toString(), QStringLiteral("MacOS"));
        const QString id = obj.value("deviceId").toString();
        QCOMPARE(id, id.trimmed());
        QCOMPARE(id.size(), 32);
        QVERIFY(id != QLatin1String("Unknown"));
        // The raw machine id never leaves the machine.
        QVERIFY(!id.contains("0123456789ABCDEF0123456789ABCDEF"));

        // A different machine gives a different id.
        f.open(QIODevice::WriteOnly);
        // Opening write-only truncates the file, so nothing of the 36 bytes written earlier
        // remains behind these 33.
        f.write("fedcba9876543210fedcba9876543210\n");
        f.close();
        // The path is not set again, so the id has to follow the file's new content and not a
        // value remembered from the first read.
        QVERIFY(OSMethodChannel::platformSerialNumber().value() != id);
    }

    // The machine id is trimmed before it is hashed: the same id with a final line break or with
    // blanks around it gives the same device id as the bare one.
    void deviceIdOfMachineIdWithBlanks_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("final line break") << QByteArray("0123456789abcdef0123456789abcdef\n");
        QTest::newRow("blanks and line break") << QByteArray(" 0123456789abcdef0123456789abcdef \n");
        QTest::newRow("tab, carriage return and line break")
            << QByteArray("\t0123456789abcdef0123456789abcdef\r\n");
    }
    void deviceIdOfMachineIdWithBlanks()
    {
        QFETCH(QByteArray, stored);
        QTemporaryDir dir;
        const QString idFile = dir.filePath("machine-id");
        OSMethodChannel::setMachineIdPathsForTest({ idFile });
        // Rewrites the same file for each id, so two results can differ only through the content.
        // A failed write gives an empty string, which the size check on the bare id or the final
        // comparison then catches.
        const auto deviceId = [&idFile](const QByteArray &machineId) {
            QFile f(idFile);
            if (!f.open(QIODevice::WriteOnly) || f.write(machineId) != machineId.size()) {
                return QString();
            }
            // Closing flushes the content to disk before the host reads the file by its path.
            f.close();
            return QJsonDocument::fromJson(OSMethodChannel::deviceInfoJson().toUtf8())
                .object()
                .value("deviceId")
                .toString();
        };
        const QString bare = deviceId("0123456789abcdef0123456789abcdef");
        QCOMPARE(bare.size(), 32);
        QCOMPARE(deviceId(stored), bare);
    }

    void deviceIdWithoutMachineId_data()
    {
        QTest::addColumn<bool>("emptyMachineIdFile");
        QTest::addColumn<QByteArray>("storedBefore");
        QTest::newRow("no machine id file") << false << QByteArray();
        QTest::newRow("empty machine id file") << true << QByteArray();
        QTest::newRow("damaged own id: replaced") << false << QByteArray("not an id\n");
    }
    // With no usable machine id the host has to make an id of its own and keep it in the given
    // file. In the damaged row that file already holds text that is not 32 hexadecimal digits, and
    // the host must overwrite it instead of reporting it.
    void deviceIdWithoutMachineId()
    {
        QFETCH(bool, emptyMachineIdFile);
        QFETCH(QByteArray, storedBefore);
        QTemporaryDir dir;
        QFile empty(dir.filePath("empty"));
        if (emptyMachineIdFile) {
            QVERIFY(empty.open(QIODevice::WriteOnly));
            empty.close();
        }
        // "missing" does not exist in any row and "empty" exists only in the second, so an absent
        // file and a file without content must both lead to the fallback.
        OSMethodChannel::setMachineIdPathsForTest({dir.filePath("missing"), dir.filePath("empty")});
        const QString ownFile = dir.filePath("data/device_id");
        OSMethodChannel::setOwnIdPathForTest(ownFile);
        if (!storedBefore.isEmpty()) {
            // Only this row makes the folder beforehand; in the other two the host has to create
            // it before it can store the id.
            QVERIFY(QDir().mkpath(dir.filePath("data")));
            QFile f(ownFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(storedBefore);
        }

        const QJsonObject obj = QJsonDocument::fromJson(OSMethodChannel::deviceInfoJson().toUtf8()).object();
        QCOMPARE(obj.keys().size(), 2);
        const QString id = obj.value("deviceId").toString();
        QVERIFY2(QRegularExpression("^[0-9A-F]{32}$").match(id).hasMatch(), qPrintable(id));
        // Kept, so the next start reports the same id ...
        QFile kept(ownFile);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(kept.readAll().trimmed()), id);
        // Asked a second time with the file in place, the host must return the kept id and not
        // make a new one.
        QCOMPARE(OSMethodChannel::platformSerialNumber().value(), id);
        // ... while another install without a machine id gets another one.
        OSMethodChannel::setOwnIdPathForTest(dir.filePath("other/device_id"));
        QVERIFY(OSMethodChannel::platformSerialNumber().value() != id);
    }

    // Blocks both sources at once: no machine id to read and no place to keep an own one. The
    // reply must still have its two members, with "Unknown" as the id.
    void deviceIdUnknownOnlyWhenNothingCanBeKept()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        OSMethodChannel::setMachineIdPathsForTest({ dir.filePath("missing") });
        // A folder that cannot be made: its parent is a file.
        OSMethodChannel::setOwnIdPathForTest(dir.filePath("file/data/device_id"));
        const QJsonObject obj = QJsonDocument::fromJson(OSMethodChannel::deviceInfoJson().toUtf8()).object();
        QCOMPARE(obj.value("deviceId").toString(), QStringLiteral("Unknown"));
        QCOMPARE(obj.keys().size(), 2);
    }

    void unservedChannelFailsWithMissingPlugin()
    {
        // cleanup() tears the channel down again after this test, so a repeated teardown has to be
        // harmless. The next init() sets it up anew.
        OSMethodChannel::tearDownForTest();
        bool missing = false;
        try {
            awaitFor(QZMethodChannelUtil::supportAppleSignIn());
        } catch (const MissingPluginException &) {
            missing = true;
        }
        QVERIFY(missing);
    }

    // One release identity everywhere: package information (about texts, crash reports), requests,
    // the upgrade check and the browser's user agent.
    void oneVersionEverywhere()
    {
        // The expected values are literals, so a new release has to change them here along with
        // the constants. The full release text joins both parts: "2.8.0" and "26" give "2.8.0+26".
        HostPackageInfo info;
        QCOMPARE(info.version(), QStringLiteral("2.8.0"));
        QCOMPARE(info.buildNumber(), QStringLiteral("26"));
        QCOMPARE(QString::fromLatin1(BaseRequestParams::kVersion), info.version());
        QCOMPARE(QString::fromLatin1(AppUpgradeHelper::kVersionName), info.version());
        QCOMPARE(QString::fromLatin1(AppUpgradeHelper::kBuildNumber), info.buildNumber());
        QCOMPARE(QString::fromLatin1(PcWebWindowSupport::kUserAgentSuffix), QStringLiteral(" lumozol/2.8.0"));
        QCOMPARE(QString::fromLatin1(AppVersion::release), QStringLiteral("2.8.0+26"));
    }

    void mainWindowIsFramelessAndHidden()
    {
        MainWindow window;
        QVERIFY(window.flags() & Qt::FramelessWindowHint);
        // Constructing the window must not show it; that comes after awakeFromNib(), as the next
        // test checks.
        QVERIFY(!window.isVisible());
        QCOMPARE(window.size(), MainWindow::initialSize);
    }

    void servicesRegisteredInOrderAndWindowShownBySize()
    {
        // Registrations are held outside the window, so older ones are dropped first; otherwise
        // the list below could contain more than this window registers.
        PlatformServices::clearForTest();
        MainWindow window;
        // The screen is chosen before awakeFromNib(), because the window's size and position are
        // worked out from it.
        window.setScreen(screenNamed(QStringLiteral("large")));
        window.awakeFromNib();
        const QStringList expected{"window_frame", "network_state", "web_view_window", "package_info",
                                   "standard_folders", "photo_library", "crash_reporter", "preferences",
                                   "database", "url_launcher", "wake_lock"};
        QCOMPARE(PlatformServices::registeredKeys(), expected);
        // The application shows the window once its start-up set-up has run.
        QTRY_VERIFY(window.isVisible());
        // Centred on the 1600x1000 screen: (1600 - 1400) / 2 = 100 and (1000 - 900) / 2 = 50.
        QCOMPARE(window.geometry(), QRect(100, 50, 1400, 900));
        QCOMPARE(window.minimumSize(), QSize(500, 700));
        QVERIFY(window.rootObject() != nullptr);
        // Services and database state outlive the window, so both are reset for the tests that
        // follow.
        PlatformServices::clearForTest();
        DatabaseUtil::resetForTest();
    }

    // The frame's size and centring on screens of several free areas: the wanted size where it
    // fits, else the largest that fits, the whole window inside the area (panels left out), and
    // never below the minimum, whose top-left part then stays reachable.
    void windowFitsTheScreen_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("large") << "large" << QRect(100, 50, 1400, 900);
        // 1400x900 does not fit, so both sides shrink to the screen's 1300x800 and the window
        // starts at the screen's own left edge, 1600.
        QTest::newRow("1300x800") << "1300x800" << QRect(1600, 0, 1300, 800);
        QTest::newRow("1280x720") << "1280x720" << QRect(2900, 0, 1280, 720);
        // The 500x700 minimum wins over the 480x600 screen. Plain centring would give x = 4180 -
        // 10 and y = -50; the expected corner is held at 4180, 0 instead.
        QTest::newRow("below minimum") << "480x600" << QRect(4180, 0, 500, 700);
    }
    void windowFitsTheScreen()
    {
        QFETCH(QString, screen);
        QFETCH(QRect, expected);
        QScreen *target = screenNamed(screen);
        QVERIFY(target);
        QWindow window;
        window.setFlags(Qt::Window | Qt::FramelessWindowHint);
        window.setScreen(target);
        HostWindowFrame frame(&window);
        // The order matters: the minimum bounds the size that is set next, and centring needs the
        // final size.
        frame.setMinimumSize(QSize(500, 700));
        frame.setSize(QSize(1400, 900));
        frame.center();
        QCOMPARE(window.geometry(), expected);
    }
};

// The offscreen screens the window tests place windows on.
constexpr char kScreens[] = R"({"windowFrameMargins": false, "screens": [
    {"name": "large", "x": 0, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "1300x800", "x": 1600, "y": 0, "width": 1300, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "1280x720", "x": 2900, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "480x600", "x": 4180, "y": 0, "width": 480, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";

// Prepares the screens, then runs the tests. The screens lie side by side, each x being the sum of
// the widths before it (1600, then 1600 + 1300 = 2900, then 2900 + 1280 = 4180), so a window's
// global position shows which screen it is on. Returns 1 without running a test if the
// configuration cannot be written.
int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screens.json")));
    if (!config.open(QIODevice::WriteOnly) || config.write(kScreens) < 0) {
        return 1;
    }
    // Closed first so that the whole text is on disk when the platform plugin opens the file.
    config.close();
    // Must be set before QGuiApplication is constructed, which is when Qt picks its platform
    // plugin. It replaces a platform chosen in the caller's environment.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QGuiApplication app(argc, argv);
    TestHost test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_host.moc"
