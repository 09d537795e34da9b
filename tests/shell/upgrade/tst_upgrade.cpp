/*
 * Runs the app-upgrade check against a fake backend, a settable clock and a fake URL launcher. A
 * test routes a reply for the upgrade request, starts either the system check or the user check,
 * and watches the dialogue and toast signals of the shared notifier. Where a button matters, the
 * test passes it to the notifier's answer(), whose effects show up in the launcher, the clipboard
 * or the stored preferences. The notifier, the clock, the preferences and the updating flag
 * outlive a single test, so they are reset or spied on afresh each time. Separate table-driven
 * tests check the button layout arithmetic.
 */
#include "common/platform/platform_services.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/time_util.h"
#include "services_fixture.h"
#include "shell/upgrade/app_upgrade_api.h"
#include "shell/upgrade/app_upgrade_helper.h"
#include "shell/upgrade/app_upgrade_notifier.h"
#include "shell/upgrade/version_update_layout.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

using TestSupport::awaitVoid;

namespace {

const QString kTryUpdate = QString::fromLatin1(AppUpgradeApi::kTryUpdatePath);
// One day in milliseconds, 86,400,000; the start days in the tables are multiplied by it, so
// fractions such as 2.99 work.
constexpr qint64 kDay = 24LL * 60 * 60 * 1000;
constexpr qint64 kStart = 1700000000000;

// Builds the release reply body. Each arg() fills the lowest marker left, so the url goes in
// first, then isForceUpdate, then isPopUp, which is not the parameter order. The url is pasted in
// without JSON escaping, so it must hold no quote or backslash. The versionCode 27 is one above
// the 26 that the client sends.
QByteArray release(int isPopUp, int isForceUpdate, const QString &url = "https://dl.example/lumo-2.9.0.dmg")
{
    return QStringLiteral(R"({"versionName":"2.9.0","versionNum":"2.9.0","versionCode":27,"url":"%1",)"
                          R"("comment":"修复若干问题","isForceUpdate":%2,"isPopUp":%3})")
        .arg(url)
        .arg(isForceUpdate)
        .arg(isPopUp)
        .toUtf8();
}

// Stands in for the system browser: it opens nothing and reports the outcome that the test has
// chosen.
class FakeUrlLauncher : public UrlLauncherService
{
public:
    QList<QUrl> launched;
    bool opens = true; // false: no browser on this machine
    bool launch(const QUrl &url) override
    {
        // The address is recorded before the outcome is returned, so a failed attempt is listed
        // too; the missing-browser rows rely on that.
        launched << url;
        return opens;
    }
};

} // namespace

// Qt Test runs init() and cleanup() around every data row, not only around every test function, so
// each row starts with no stored count or decline time.
class TestUpgrade : public QObject
{
    Q_OBJECT

    std::unique_ptr<BackendFixture> m_backend;
    // Registered by address in init(), so it has to outlive the registration. One object serves
    // all rows, hence its list and flag are set back each time.
    FakeUrlLauncher m_launcher;

    // One start-up's system check, waited for to the end.
    void startUp() { QVERIFY(awaitVoid(AppUpgradeHelper::_runCheck(&AppUpgradeHelper::_onSysResult, false), 3000)); }

private Q_SLOTS:
    void init()
    {
        TimeUtil::resetForTest();
        // A static flag: if a row ended early with a check still running, it would stay true and
        // the next user check would be ignored.
        AppUpgradeHelper::updating = false;
        QVERIFY(freshPreferences());
        m_backend = std::make_unique<BackendFixture>();
        QVERIFY(m_backend->start());
        m_launcher.launched.clear();
        m_launcher.opens = true;
        // Clears whatever is registered first, so the fake launcher is the only service these
        // tests put in place.
        PlatformServices::clearForTest();
        PlatformServices::registerService(PlatformServiceKey::urlLauncher, &m_launcher);
    }

    void cleanup()
    {
        m_backend.reset();
        PlatformServices::clearForTest();
        TimeUtil::resetForTest();
    }

    // Starts on the given days (from the first start); "d" after a day means the user declines the
    // announcement of that start. Expected: which starts announce, and the count left after each.
    void announcementsOverDays_data()
    {
        // Each entry of starts pairs with one character of announced and one comma-separated field
        // of counts, so all three need the same length.
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<int>("isPopUp");
        QTest::addColumn<QString>("announced");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<double>("serverAheadDays");
        // The first announcement stores 3, the next two lower it to 2 and 1. A count of 1 means
        // used up: the fourth start stays silent and the count does not reach 0.
        QTest::newRow("three starts announce, the fourth not") << QStringList { "0", "0", "1", "2" } << 1 << "1110"
                                                               << "3,2,1,1" << 0.0;
        // The quiet time ends at exactly three days: 2.99 is still silent, 3 announces. Silent
        // starts do not use up the count, so it stays at 3 until day 3 lowers it to 2.
        QTest::newRow("declined: quiet for three whole days") << QStringList { "0d", "1", "2.99", "3" } << 1 << "1001"
                                                              << "3,3,3,2" << 0.0;
        // Declining does not restore the count. Days 0, 3 and 6 announce and leave 3, 2 and 1;
        // days 9 and 20 are past the quiet time but find the count used up.
        QTest::newRow("declined twice, then the count runs out")
            << QStringList { "0d", "3d", "6", "9", "20" } << 1 << "11100"
            << "3,2,1,1,1" << 0.0;
        // The "-" stands for no stored count: a start that may not announce does not even create
        // one.
        QTest::newRow("isPopUp 0 never announces") << QStringList { "0", "5" } << 0 << "00"
                                                   << "-,-" << 0.0;
        // The decline is stored on the corrected clock, the three days are counted on the local one.
        QTest::newRow("server a day ahead: three local days after the stored time")
            << QStringList { "0d", "3", "4" } << 1 << "101"
            << "3,3,2" << 1.0;
    }

    void announcementsOverDays()
    {
        QFETCH(QStringList, starts);
        QFETCH(int, isPopUp);
        QFETCH(QString, announced);
        QFETCH(QString, counts);
        QFETCH(double, serverAheadDays);
        const qint64 offset = qint64(serverAheadDays * kDay);
        m_backend->server.route("GET", kTryUpdate, FakeBackend::Reply::envelope(release(isPopUp, 0)));
        // The spy has to exist before the check starts, as it records only signals emitted after
        // its construction.
        QSignalSpy dialogues(&AppUpgradeNotifier::instance(), &AppUpgradeNotifier::dialogueRequested);
        const QStringList expectedCounts = counts.split(',');
        for (int i = 0; i < starts.size(); ++i) {
            QString start = starts[i];
            const bool decline = start.endsWith('d');
            start.remove('d');
            const qint64 now = kStart + qint64(start.toDouble() * kDay);
            // The lambda captures now by value, so the clock stands still at this start's time
            // until the next pass replaces it.
            TimeUtil::setDeviceClockForTest([now] { return now; });
            if (offset != 0) {
                // Puts the corrected clock at now + offset. The device clock is set first, so both
                // refer to the same start. With no offset this is skipped, and the decline time is
                // expected to equal the device time.
                TimeUtil::setServerTimeStamp(now + offset);
            }
            dialogues.clear();
            // A failed check inside startUp() returns from startUp() only; this loop would still
            // go on to the comparisons below.
            startUp();
            QCOMPARE(dialogues.size(), announced[i] == '1' ? 1 : 0);
            if (!dialogues.isEmpty()) {
                QCOMPARE(dialogues[0][0].toString(), QStringLiteral("2.9.0"));
                QCOMPARE(dialogues[0][1].toString(), QStringLiteral("修复若干问题"));
                QCOMPARE(dialogues[0][2].toBool(), false);
                // Without a decline the dialogue is left unanswered, which must not keep the next
                // start from announcing.
                if (decline) {
                    AppUpgradeNotifier::instance().answer(int(UpdateDialogBtnType::doNotUpdate));
                    QCOMPARE(AppUpgradeHelper::_getLocalLastPopTimestamp(), std::optional<qint64>(now + offset));
                }
            }
            // Read after any answer, so the expected count also shows that declining leaves it
            // unchanged.
            const auto count = AppUpgradeHelper::_getLocalSurplusPopCount();
            QCOMPARE(count ? QString::number(*count) : QStringLiteral("-"), expectedCounts[i]);
        }
        // The request is the same for every start, so looking at the first one is enough.
        const auto request = m_backend->server.requestsTo(kTryUpdate).first();
        QVERIFY(request.sigValid);
        QCOMPARE(request.queryValue("sysType"), QStringLiteral("1"));
        QCOMPARE(request.queryValue("versionCode"), QStringLiteral("26"));
        QCOMPARE(request.queryValue("versionNum"), QStringLiteral("2.8.0"));
    }

    // A compulsory release opens on every start whatever the count; "立即更新" keeps it open and,
    // on the desktop, opens the download address.
    void compulsoryAlwaysOpens()
    {
        m_backend->server.route("GET", kTryUpdate, FakeBackend::Reply::envelope(release(0, 1)));
        // A count of 1 already silences optional announcements, and isPopUp is 0 as well, so only
        // the compulsory flag can open these dialogues. The last comparison shows that they do not
        // alter the count.
        SpUtils::setInt(AppUpgradeHelper::surplusPopCountKey(), 1);
        QSignalSpy dialogues(&AppUpgradeNotifier::instance(), &AppUpgradeNotifier::dialogueRequested);
        startUp();
        startUp();
        QCOMPARE(dialogues.size(), 2);
        QCOMPARE(dialogues[1][2].toBool(), true);
        // Answered twice on purpose: the second answer opens the address again only because the
        // first did not end the compulsory dialogue.
        AppUpgradeNotifier::instance().answer(int(UpdateDialogBtnType::forceUpdate));
        AppUpgradeNotifier::instance().answer(int(UpdateDialogBtnType::forceUpdate));
        QCOMPARE(m_launcher.launched,
            QList<QUrl>({ QUrl("https://dl.example/lumo-2.9.0.dmg"), QUrl("https://dl.example/lumo-2.9.0.dmg") }));
        QCOMPARE(AppUpgradeHelper::_getLocalSurplusPopCount(), std::optional<qint64>(1));
    }

    // Where no browser opens the address, "立即更新" says so and hands the address over (the
    // clipboard and the toast), so the user can go on; a compulsory dialogue stays open and says it
    // again at the next tap. An address that opens shows no toast.
    void browserMissingHandsOverTheAddress_data()
    {
        QTest::addColumn<bool>("compulsory");
        QTest::addColumn<bool>("opens");
        QTest::newRow("optional, no browser") << false << false;
        QTest::newRow("compulsory, no browser") << true << false;
        QTest::newRow("compulsory, browser opens") << true << true;
    }
    void browserMissingHandsOverTheAddress()
    {
        QFETCH(bool, compulsory);
        QFETCH(bool, opens);
        const QString url = QStringLiteral("https://dl.example/lumo-2.9.0.dmg");
        m_launcher.opens = opens;
        // A known text on the clipboard lets the row where the browser opens prove that nothing
        // was copied over it.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        m_backend->server.route("GET", kTryUpdate, FakeBackend::Reply::envelope(release(1, compulsory ? 1 : 0, url)));
        QSignalSpy dialogues(&AppUpgradeNotifier::instance(), &AppUpgradeNotifier::dialogueRequested);
        QSignalSpy toasts(&AppUpgradeNotifier::instance(), &AppUpgradeNotifier::toastRequested);
        startUp();
        QCOMPARE(dialogues.size(), 1);
        QCOMPARE(dialogues[0][2].toBool(), compulsory);
        // The update button carries a different answer value in each kind of dialogue, so the tap
        // has to match the compulsory flag.
        const auto tap = compulsory ? UpdateDialogBtnType::forceUpdate : UpdateDialogBtnType::normalUpdate;
        AppUpgradeNotifier::instance().answer(int(tap));
        QCOMPARE(m_launcher.launched, QList<QUrl>({ QUrl(url) }));
        if (opens) {
            QCOMPARE(toasts.size(), 0);
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
            return;
        }
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts[0][0].toString(), QStringLiteral("无法打开浏览器，下载地址已复制：") + url);
        QCOMPARE(QGuiApplication::clipboard()->text(), url);
        // An optional dialogue ended with the first tap, so this second answer has no effect and
        // the toast count stays at 1; a compulsory one raises it to 2.
        AppUpgradeNotifier::instance().answer(int(tap));
        QCOMPARE(toasts.size(), compulsory ? 2 : 1);
    }

    void userCheckNoUpdateToast_data()
    {
        // The server's desc is shown only when it is a text. A missing desc and the number 7 both
        // fall back to the built-in wording.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("with desc") << QByteArray(R"({"status":1001,"desc":"当前已是最新版本"})") << "当前已是最新版本";
        QTest::newRow("without desc") << QByteArray(R"({"status":1001})") << "暂无更新";
        QTest::newRow("desc not text") << QByteArray(R"({"status":1001,"desc":7})") << "暂无更新";
    }

    void userCheckNoUpdateToast()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        m_backend->server.route("GET", kTryUpdate, FakeBackend::Reply::json(body));
        QSignalSpy toasts(&AppUpgradeNotifier::instance(), &AppUpgradeNotifier::toastRequested);
        AppUpgradeHelper::checkUpgradeByUser();
        // The flag must be set before the call returns, ahead of any reply, since it is what
        // blocks a second tap.
        QVERIFY(AppUpgradeHelper::updating);
        QTRY_COMPARE_WITH_TIMEOUT(toasts.size(), 1, 3000);
        QCOMPARE(toasts[0][0].toString(), toast);
        QVERIFY(!AppUpgradeHelper::updating);
    }

    // The system check shows nothing for 1001, with or without desc.
    void systemCheckIgnoresNoUpdate()
    {
        m_backend->server.route("GET", kTryUpdate, FakeBackend::Reply::json(R"({"status":1001,"desc":"最新"})"));
        QSignalSpy toasts(&AppUpgradeNotifier::instance(), &AppUpgradeNotifier::toastRequested);
        QSignalSpy dialogues(&AppUpgradeNotifier::instance(), &AppUpgradeNotifier::dialogueRequested);
        // Waits for the check to finish, so the zero below is not merely read too early.
        startUp();
        QCOMPARE(toasts.size() + dialogues.size(), 0);
    }

    // A failed user check ends quietly and the button works again; a tap while one runs is ignored.
    void userCheckFailureLeavesTheButtonWorking()
    {
        FakeBackend::Reply failing = FakeBackend::Reply::json("down", 500);
        // The delay keeps the first request under way while the second tap arrives; the single
        // request counted below shows that the tap was dropped.
        failing.delayMs = 100;
        m_backend->server.route("GET", kTryUpdate, failing);
        QSignalSpy toasts(&AppUpgradeNotifier::instance(), &AppUpgradeNotifier::toastRequested);
        AppUpgradeHelper::checkUpgradeByUser();
        AppUpgradeHelper::checkUpgradeByUser();
        QTRY_VERIFY_WITH_TIMEOUT(!AppUpgradeHelper::updating, 3000);
        QCOMPARE(m_backend->server.requestsTo(kTryUpdate).size(), 1);
        QCOMPARE(toasts.size(), 0);
        m_backend->server.route("GET", kTryUpdate, FakeBackend::Reply::envelope(release(1, 0), 300));
        AppUpgradeHelper::checkUpgradeByUser(); // error status with data: no callback either
        QTRY_VERIFY_WITH_TIMEOUT(!AppUpgradeHelper::updating, 3000);
        AppUpgradeHelper::checkUpgradeByUser();
        QTRY_VERIFY_WITH_TIMEOUT(!AppUpgradeHelper::updating, 3000);
        // The backend counts across both routes: one request from the double tap, one from the
        // second check and one from the third. A flag left set after either failure would make
        // this smaller.
        QCOMPARE(m_backend->server.requestsTo(kTryUpdate).size(), 3);
    }

    // The user check opens an optional dialogue even for a compulsory or unannounced release and
    // never touches the announcement count; accepting opens only web addresses.
    void userCheckDialogueAndDesktopUpgrade_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://dl.example/a.dmg" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
    }

    void userCheckDialogueAndDesktopUpgrade()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        // isPopUp 0 with isForceUpdate 1 would open a compulsory dialogue at start-up; here the
        // same reply must give one whose compulsory flag is false.
        m_backend->server.route("GET", kTryUpdate, FakeBackend::Reply::envelope(release(0, 1, url)));
        QSignalSpy dialogues(&AppUpgradeNotifier::instance(), &AppUpgradeNotifier::dialogueRequested);
        AppUpgradeHelper::checkUpgradeByUser();
        QTRY_COMPARE_WITH_TIMEOUT(dialogues.size(), 1, 3000);
        QCOMPARE(dialogues[0][2].toBool(), false);
        AppUpgradeNotifier::instance().answer(int(UpdateDialogBtnType::normalUpdate));
        QCOMPARE(m_launcher.launched.size(), opens ? 1 : 0);
        QVERIFY(!AppUpgradeHelper::_getLocalSurplusPopCount().has_value());
        QVERIFY(!AppUpgradeHelper::_getLocalLastPopTimestamp().has_value());
    }

    // With the store closed, the announcement decision still says yes for isPopUp 1, and the two
    // updates must return without harm. Reopening a fresh store then shows that neither call left
    // a count to be written later.
    void preferencesClosed()
    {
        SpUtils::closeForTest();
        AppUpgradeInfoBean data;
        data.isPopUp = 1;
        QVERIFY(AppUpgradeHelper::_isPopUpByAppSys(data));
        AppUpgradeHelper::updateLocalSurplusPopCount();
        AppUpgradeHelper::_updateLocalLastPopTimeStamp();
        QVERIFY(!AppUpgradeHelper::_getLocalSurplusPopCount().has_value());
        QVERIFY(freshPreferences());
        QVERIFY(!AppUpgradeHelper::_getLocalSurplusPopCount().has_value());
    }

    // W in the row names is the screen width less 100. The rows fit two equal buttons with a gap
    // of W - 2 * width, held between 0 and 33. The width is 108 if that leaves a gap, otherwise
    // text + 36 if that does, otherwise text + 20. For 330: W is 230, and 230 - 216 gives 14.
    void buttonLayout_data()
    {
        QTest::addColumn<double>("screenW");
        QTest::addColumn<double>("textW");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("gap");
        QTest::newRow("1400 wide") << 1400.0 << 56.0 << 108.0 << 33.0;
        QTest::newRow("W 230: gap under 33") << 330.0 << 56.0 << 108.0 << 14.0;
        // Two buttons of 108 would fill 216 exactly and leave no gap, so the width drops to 56 +
        // 36 = 92 and the gap is 216 - 184 = 32.
        QTest::newRow("W 216: text + 36") << 316.0 << 56.0 << 92.0 << 32.0;
        QTest::newRow("300 wide: text + 36") << 300.0 << 56.0 << 92.0 << 16.0;
        // The same edge one step down: 2 * 92 is exactly 184, so the width becomes 56 + 20 = 76
        // and the gap 184 - 152 = 32.
        QTest::newRow("W 184: text + 20") << 284.0 << 56.0 << 76.0 << 32.0;
        // Even the narrowest buttons need 152, so 150 - 152 = -2 is raised to 0.
        QTest::newRow("W 150: gap never negative") << 250.0 << 56.0 << 76.0 << 0.0;
        QTest::newRow("W 180: text + 20") << 280.0 << 56.0 << 76.0 << 28.0;
        QTest::newRow("W 100: gap never negative") << 200.0 << 56.0 << 76.0 << 0.0;
    }

    void buttonLayout()
    {
        QFETCH(double, screenW);
        QFETCH(double, textW);
        QFETCH(double, width);
        QFETCH(double, gap);
        const auto layout = VersionUpdateLayout::buttons(screenW, textW);
        QCOMPARE(layout.width, width);
        QCOMPARE(layout.gap, gap);
    }

    // Covers the call without a text width, which must measure the label itself. At 300 wide, W is
    // 200, so text + 36 is chosen only while the label measures under 64; the result therefore
    // depends on the font in use.
    void measuredLayout()
    {
        const double t = calculateTextWidth(QStringLiteral("立即更新"), 14, 200);
        QVERIFY(t > 0);
        QCOMPARE(VersionUpdateLayout::buttons(300).width, t + 36);
        QCOMPARE(VersionUpdateLayout::buttons(1400).width, 108.0);
    }
};

LUMO_SERVICES_TEST_MAIN(TestUpgrade)

#include "tst_upgrade.moc"
