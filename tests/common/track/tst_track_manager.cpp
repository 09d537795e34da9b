/*
 * Drives the event tracker end to end: events enter through TrackManager, go out as multipart
 * uploads of length-prefixed protobuf records to a local FakeBackend, and land in the unsent-log
 * file when the reply is not an acceptance. A later accepted upload triggers a resend of what the
 * file holds, so the tests check both the requests the back end received and the file's content.
 * TrackManager, the clock, the device facts and that file are process-wide state, which init()
 * resets before a test and cleanup() lets come to rest after it. Event calls return before their
 * upload is done, so a test has to call settle() or wait for a request before it looks at results.
 */
#include "common/config/app_config.h"
#include "common/config/build_settings.h"
#include "common/device/device_utils.h"
#include "common/network_state/network_utils.h"
#include "common/platform/host_platform.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "common/track/cache_operation_file.h"
#include "common/track/track_codec.h"
#include "common/track/track_manager.h"
#include "common/track/track_net_api.h"
#include "common/track/track_params.h"
#include "common/track/unsent_log_file.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/time_util.h"
#include "fake_backend.h"
#include "shell/cid/cid_manager.h"
#include "test_support.h"
#include "track_records.h"

#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace rawlog;
using TestSupport::awaitFor;
using TestSupport::decodeRecords;
using TestSupport::parseMultipart;
using TestSupport::recordsOf;

namespace {

// The device clock is pinned to this value in init(), so create and submit times can be compared
// exactly instead of within a tolerance.
constexpr qint64 kNow = 1700000000000;
const QString kReport = QStringLiteral("/tarvo-pingback/log/report");

// A page view whose "content" names it, so tests can follow each record.
Log namedRecord(const QString &name)
{
    Log log;
    log.mutable_publicmeta()->set_version("2.8.0");
    log.mutable_pageviewmeta()->set_content(name.toStdString());
    return log;
}

// Page views win over clicks; a record with neither gives an empty string, the protobuf default,
// rather than an error.
QString contentOf(const Log &log)
{
    return QString::fromStdString(log.has_pageviewmeta() ? log.pageviewmeta().content() : log.clickmeta().content());
}

// Runs the event loop until the manager has no pending operation. The loop body comes first, so
// events already queued get one turn of 10 ms even when the count is zero on entry. The count is
// read again at the end, so running out of time gives false.
bool settle(int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    do {
        TestSupport::spin(10);
    } while (TrackManager::getInstance().pendingOperations() > 0 && t.elapsed() < ms);
    return TrackManager::getInstance().pendingOperations() == 0;
}

// A read that does not finish yields a marker entry instead of an empty list, so a test that
// expects an empty file cannot pass by timing out.
QStringList stored()
{
    return awaitFor(UnsentLogFile::entries()).value_or(QStringList { QStringLiteral("<time-out>") });
}

} // namespace

class TestTrackManager : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    // Has to live as long as the test object: the settings file that LUMO_SETTINGS points to lies
    // in it, and the directory is deleted with this member.
    QTemporaryDir m_dir;
    // Value of LUMO_SETTINGS before the suite changed it, put back in cleanupTestCase().
    QByteArray m_settingsBefore;

private Q_SLOTS:
    void initTestCase()
    {
        m_server = new FakeBackend;
        QVERIFY(m_server->start());
        m_server->setRejectBadSignature(false);
        QSettings s(m_dir.filePath("h.ini"), QSettings::IniFormat);
        s.setValue("hosts/api_online", m_server->baseUrl());
        s.setValue("network/extra_ca_file", FakeBackend::caFile());
        // QSettings may delay its write; sync() puts the values on disk now, before the settings
        // are reloaded from that path further down.
        s.sync();
        m_settingsBefore = qgetenv("LUMO_SETTINGS");
        // Must precede the reload, which is what makes the new path take effect. The server is
        // already started by then, because its base URL goes into the file.
        qputenv("LUMO_SETTINGS", m_dir.filePath("h.ini").toUtf8());
        BuildSettings::reload();
        AppConfig::setNetEnvironmentForTest(NetEnvironment::online);
    }

    void cleanupTestCase()
    {
        // Same order as in the set-up: the variable first, then the reload, so that the settings
        // stop referring to the fake server before it is deleted.
        qputenv("LUMO_SETTINGS", m_settingsBefore);
        BuildSettings::reload();
        delete m_server;
    }

    void init()
    {
        // Starts the test with an in-memory store and no saved user, so a user saved by an earlier
        // launchRecord row does not show up in later records.
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        CidManager::_getInstance().setCid({});
        DeviceUtils::resetForTest();
        HostPlatform::resetForTest();
        TrackParams::resetForTest();
        TimeUtil::resetForTest();
        // Pinned after the reset above, so the fixed clock is the one in force when the test
        // starts.
        TimeUtil::setDeviceClockForTest([] { return kNow; });
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::wifi; });
        // The two sizes differ, and one has a fraction, so launchRecord() can tell width from
        // height and check the number format: they come back as "1400.0" and "812.5".
        GlobalScreenUtils::setScreenSizeForTest(1400, 812.5);
        m_server->clearRequests();
        // Accepting is the default; a test that needs a refusal or a delay routes the same path
        // again with its own reply.
        m_server->route("POST", kReport, FakeBackend::Reply::json(R"({"status":200})"));
        // Leaves the unsent file empty. Records left by an earlier test would otherwise be resent
        // after the first accepted upload and add a request the test does not expect.
        qzFileWrite(QString(), QString::fromLatin1(UnsentLogFile::kPath), FileWriteMode::truncate);
    }

    void cleanup()
    {
        // An upload still running here would reach the server during the next test and be counted
        // among its requests.
        QVERIFY(settle());
        NetworkUtils::setSourceForTest(nullptr);
        HostPlatform::resetForTest();
    }

    // Two records of 30 and 200 bytes: 1 + 30 + 2 + 200 bytes, the second prefix C8 01.
    void uploadBodyIsLengthDelimitedRecords()
    {
        // Builds a record of an exact encoded size. The tag is first set to an empty string so
        // that its key and length byte are already in the measured size, and the padding then
        // makes up the difference. For 200 the tag passes 127 bytes, so length prefixes grow by a
        // byte and the trimming loop takes the surplus off again.
        auto sized = [](int size) {
            Log log;
            log.mutable_publicmeta()->set_submittime(kNow);
            log.mutable_appdebugmeta()->set_tag("");
            const int pad = size - int(log.ByteSizeLong());
            log.mutable_appdebugmeta()->set_tag(std::string(size_t(pad), 'x'));
            // A longer tag needs a longer length prefix for the inner message; trim to fit.
            while (int(log.ByteSizeLong()) > size) {
                log.mutable_appdebugmeta()->mutable_tag()->pop_back();
            }
            return log;
        };
        const Log a = sized(30), b = sized(200);
        // Checks the helper itself: the offsets used further down hold only for exactly 30 and 200
        // bytes.
        QCOMPARE(int(a.ByteSizeLong()), 30);
        QCOMPARE(int(b.ByteSizeLong()), 200);
        const auto ok = awaitFor(TrackManager::_uploadLogs({ a, b }));
        // Comparing with an optional that holds true rules out a refused upload as well as a wait
        // that ran out.
        QCOMPARE(ok, std::optional<bool>(true));

        const auto requests = m_server->requestsTo(kReport);
        QCOMPARE(requests.size(), 1);
        // The records travel in the form body alone, with nothing in the query and no
        // Authorization header.
        QVERIFY(requests[0].query.isEmpty());
        QVERIFY(!requests[0].hasHeader("Authorization"));
        const auto parts = parseMultipart(requests[0]);
        QCOMPARE(parts.size(), 1);
        QVERIFY(parts[0].headers.contains(R"(content-disposition: form-data; name="message"; filename="message")"));
        QVERIFY(parts[0].headers.contains("content-type: application/octet-stream"));
        const QByteArray body = parts[0].content;
        QCOMPARE(body.size(), 1 + 30 + 2 + 200);
        // A length below 128 fits one varint byte, so 30 is simply 1E.
        QCOMPARE(body.left(1), QByteArray::fromHex("1e"));
        // Offset 31 is the first prefix plus the first record, 1 + 30. A varint carries seven bits
        // a byte, low bits first: 200 is 72 + 128, so the first byte is 72 with the continuation
        // bit, C8, and the second is 1.
        QCOMPARE(body.mid(31, 2), QByteArray::fromHex("c801"));
        QCOMPARE(body,
            TrackCodec::varint(30) + TrackCodec::writeToBuffer(a) + TrackCodec::varint(200)
                + TrackCodec::writeToBuffer(b));
        // Reads the body back with the test's own decoder, so the framing is not judged by
        // TrackCodec alone.
        QList<int> lengths;
        const auto back = decodeRecords(body, &lengths);
        QCOMPARE(lengths, QList<int>({ 30, 200 }));
        QCOMPARE(back[1].appdebugmeta().tag(), b.appdebugmeta().tag());
    }

    // The last argument of buildForm() decides whether the debug text becomes a second part. The
    // text keeps its own trailing newline, and the CRLF that ends the part comes after it.
    void debugDataOnlyForTestConfigurations()
    {
        const auto with = TrackNetAPI::buildForm("AB", QStringLiteral("dump\n"), true);
        QVERIFY(with.body.contains(R"(name="debugData"; filename="debugData")"));
        QVERIFY(with.body.contains("\r\n\r\ndump\n\r\n"));
        const auto without = TrackNetAPI::buildForm("AB", QStringLiteral("dump\n"), false);
        QVERIFY(!without.body.contains("debugData"));
        QVERIFY(without.contentType.startsWith("multipart/form-data; boundary="));
    }

    // An upload counts as accepted when HTTP succeeds and the JSON object in the reply has status
    // 200 or 1002. The "http 500" row carries an accepting body to show that the HTTP status is
    // checked too.
    void acceptedStatuses_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("200") << 200 << QByteArray(R"({"status":200})") << true;
        QTest::newRow("1002") << 200 << QByteArray(R"({"status":1002,"message":"dup"})") << true;
        QTest::newRow("201") << 200 << QByteArray(R"({"status":201})") << false;
        QTest::newRow("http 500") << 500 << QByteArray(R"({"status":200})") << false;
        QTest::newRow("not json") << 200 << QByteArray("<html>") << false;
        QTest::newRow("json list") << 200 << QByteArray("[]") << false;
    }
    void acceptedStatuses()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        m_server->route("POST", kReport, FakeBackend::Reply::json(reply, httpStatus));
        // The 201 row is a well-formed refusal and expects no error log; the other refused rows
        // do. The expectation has to be registered before the upload, and Qt Test fails the row if
        // the message never arrives.
        if (!accepted && QByteArray(QTest::currentDataTag()) != "201") {
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^error = .* \ndebugs ====== publicMeta: \\{"));
        }
        QCOMPARE(awaitFor(TrackManager::_uploadLogs({ namedRecord("x") })), std::optional<bool>(accepted));
    }

    // A failed page view is kept; a later click goes out alone, then the page view, then the file is empty.
    void failedRecordIsStoredAndResentAfterASuccess()
    {
        // The refusal sits in the JSON body while HTTP itself succeeds, so the record is kept
        // because of the status field.
        m_server->route("POST", kReport, FakeBackend::Reply::json(R"({"status":500})"));
        TrackManager::page(TrackPage::subscribe, { .content = QStringLiteral("kept") });
        // The upload attempt and the write to the file both have to finish before the file is
        // read.
        QVERIFY(settle());
        QStringList file = stored();
        QCOMPARE(file.size(), 1);
        const Log kept = TrackCodec::logFromJson(file[0]);
        QCOMPARE(kept.publicmeta().submittime(), kNow); // stamped by the failed attempt
        QCOMPARE(contentOf(kept), QStringLiteral("kept"));
        const QString raw = qzFileRead(QString::fromLatin1(UnsentLogFile::kPath));
        // The file is a JSON array of strings, and each string is itself the JSON text of one
        // record, which is why the inner quotes are escaped. Inside a record the keys are protobuf
        // field numbers, not names.
        QVERIFY(raw.startsWith(QStringLiteral("[\"{\\\"1\\\":{")));
        QVERIFY(QFileInfo::exists(
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/QZTrack/unsendLogs")));

        m_server->route("POST", kReport, FakeBackend::Reply::json(R"({"status":200})"));
        m_server->clearRequests();
        // Moving the clock by five seconds separates the two times: the resent record must keep
        // its create time, kNow, while its submit time becomes kNow + 5000.
        TimeUtil::setDeviceClockForTest([] { return kNow + 5000; });
        TrackManager::click(TrackClick::share, { .content = QStringLiteral("live") });
        QVERIFY(settle());
        const auto requests = m_server->requestsTo(kReport);
        // The click's success sets off the second request; the stored page view is not merged into
        // the click's upload.
        QCOMPARE(requests.size(), 2);
        const auto first = recordsOf(requests[0]), second = recordsOf(requests[1]);
        QCOMPARE(first.size(), size_t(1));
        QCOMPARE(contentOf(first[0]), QStringLiteral("live"));
        QCOMPARE(second.size(), size_t(1));
        QCOMPARE(contentOf(second[0]), QStringLiteral("kept"));
        QCOMPARE(second[0].publicmeta().createtime(), kNow);
        QCOMPARE(second[0].publicmeta().submittime(), kNow + 5000);
        // The entry leaves the file once its resend is accepted, otherwise it would go out again
        // after the next success.
        QCOMPARE(stored(), QStringList());
    }

    void storedOverflowSendsNewestThousand()
    {
        QStringList entries;
        // Order in the file matters: entries are taken from the front, so numbers 0 to 999 are
        // sent and 1000 to 1499 are the ones over the limit.
        for (int i = 0; i < 1500; ++i) {
            entries << TrackCodec::writeToJson(namedRecord(QString::number(i))); // 0 is the newest
        }
        qzFileWrite(UnsentLogFile::encode(entries), QString::fromLatin1(UnsentLogFile::kPath), FileWriteMode::truncate);
        // The quit event is just the trigger: once its own upload is accepted, the stored entries
        // follow in a second request.
        TrackManager::appQuit();
        // Encoding and sending a thousand records takes a while under the sanitizers on a loaded
        // machine: waited for, not timed.
        QTRY_VERIFY_WITH_TIMEOUT(
            m_server->requestsTo(kReport).size() == 2 && TrackManager::getInstance().pendingOperations() == 0, 120000);
        const auto requests = m_server->requestsTo(kReport);
        QCOMPARE(requests.size(), 2);
        QCOMPARE(recordsOf(requests[0])[0].appquitmeta().quittype(), Q_SWITCH);
        const auto batch = recordsOf(requests[1]);
        QCOMPARE(batch.size(), size_t(1000));
        QCOMPARE(contentOf(batch.front()), QStringLiteral("0"));
        QCOMPARE(contentOf(batch.back()), QStringLiteral("999"));
        // The 500 entries beyond the limit are dropped, not left for a later batch: two requests
        // went out, the batch held 1000 records, and the file is empty.
        QCOMPARE(stored(), QStringList());
    }

    // A stored file that is not JSON counts as empty and the next failure overwrites it.
    void brokenFileIsReplaced()
    {
        qzFileWrite(
            QStringLiteral("[\"unterminated"), QString::fromLatin1(UnsentLogFile::kPath), FileWriteMode::truncate);
        // The upload must be refused, because the damaged file is replaced when a failed record is
        // stored.
        m_server->route("POST", kReport, FakeBackend::Reply::json(R"({"status":3})"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("faled=="));
        TrackManager::page(TrackPage::me);
        QVERIFY(settle());
        // One entry means that the damaged text added nothing and that the new record was written
        // as readable JSON.
        QCOMPARE(stored().size(), 1);
    }

    // Stopping, as the program quits, ends an upload the back end never answers before stop()
    // returns: the record is stored for the next start (not logged as a failure), and later
    // events send and store nothing.
    void stopEndsAnUploadInFlight()
    {
        FakeBackend::Reply never = FakeBackend::Reply::json(R"({"status":200})");
        never.hang = true;
        m_server->route("POST", kReport, never);
        TrackManager &manager = TrackManager::getInstance();
        TrackManager::page(TrackPage::me, { .content = QStringLiteral("cut off") });
        // Waits until the back end has the request. Calling stop() earlier could catch the record
        // before its upload began and would test a different path.
        QTRY_COMPARE(m_server->requestsTo(kReport).size(), 1);
        QVERIFY(manager.pendingOperations() > 0);

        manager.stop();
        // Nothing spins the event loop between stop() and this check, so stop() itself has to
        // finish the pending work before it returns.
        QCOMPARE(manager.pendingOperations(), 0);
        // An event after stop() must not even raise the pending count. That it is not stored
        // either shows below, where the file holds the single record "cut off".
        TrackManager::click(TrackClick::share, { .content = QStringLiteral("after") });
        QCOMPARE(manager.pendingOperations(), 0);
        // The manager is one shared instance, so it has to run again for the tests that follow.
        manager.restartForTest();
        const QStringList file = stored();
        QCOMPARE(file.size(), 1);
        QCOMPARE(contentOf(TrackCodec::logFromJson(file[0])), QStringLiteral("cut off"));
    }

    // Many events with uploads failing and succeeding out of order: every record ends up accepted
    // exactly once or kept in the file, never lost and never sent twice.
    void overlappingFailuresAndRetriesLoseNothing()
    {
        // The route handlers refer to these locals, so uploads must be over before the function
        // returns; the settle() calls take care of that, and init() replaces the route for the
        // next test.
        QHash<QString, int> accepted;
        int calls = 0;
        // Live uploads fail two times in three, batches every other time; replies come back out of order.
        m_server->route("POST", kReport, [&](const FakeBackend::Received &r) {
            ++calls;
            const auto records = recordsOf(r);
            // More than one record marks a batch from the file; a resend of a single record is
            // judged like a live one. Call 4 accepts a batch but refuses a single record, call 3
            // does the opposite, and call 6 accepts both.
            const bool ok = records.size() > 1 ? calls % 2 == 0 : calls % 3 == 0;
            FakeBackend::Reply reply = FakeBackend::Reply::json(ok ? R"({"status":200})" : R"({"status":9})");
            // The delay runs from 0 to 39 ms and jumps around: call 5 waits 35 ms and call 6 waits
            // 2 ms, so the later reply can overtake the earlier one.
            reply.delayMs = (calls * 7) % 40;
            // Counted when the server decides, not when the client hears of it, so a record sent
            // again while its reply is on the way would be counted twice.
            if (ok) {
                for (const Log &log : records) {
                    accepted[contentOf(log)] += 1;
                }
            }
            return reply;
        });
        QSet<QString> sent;
        for (int i = 0; i < 60; ++i) {
            const QString id = QStringLiteral("e%1").arg(i);
            sent.insert(id);
            TrackManager::click(TrackClick::feed, { .content = id });
            // Splits the 60 events into ten waves of six; the wait runs the event loop, so
            // failures and resends of one wave mix with new events of the next.
            if (i % 6 == 5) {
                // Between waves, some uploads of this wave have landed (in whatever order).
                const int answered = calls;
                QTRY_VERIFY_WITH_TIMEOUT(calls > answered, 10000);
            }
        }
        QVERIFY(settle(20000));
        // Drain what is left with successful uploads.
        m_server->route("POST", kReport, [&](const FakeBackend::Received &r) {
            for (const Log &log : recordsOf(r)) {
                accepted[contentOf(log)] += 1;
            }
            return FakeBackend::Reply::json(R"({"status":200})");
        });
        // Stored records are resent after an accepted upload, so one more event is needed to start
        // the drain. With 61 records in all, the limit of a thousand per batch plays no part.
        TrackManager::click(TrackClick::feed, { .content = QStringLiteral("final") });
        sent.insert(QStringLiteral("final"));
        QVERIFY(settle(20000));
        QCOMPARE(stored(), QStringList());
        // Equal sets mean that no record was lost and none arrived under an unknown name; the loop
        // below then rules out duplicates.
        QCOMPARE(QSet<QString>(accepted.keyBegin(), accepted.keyEnd()), sent);
        for (auto it = accepted.cbegin(); it != accepted.cend(); ++it) {
            QVERIFY2(it.value() == 1, qPrintable(it.key()));
        }
    }

    void clickFields()
    {
        TrackManager::click(TrackClick::login,
            { .optionId = QStringLiteral("o1"),
                .status = TrackStatus::success,
                .loginStatue = TrackLoginStatus::failed,
                .shareChannel = TrackParShareChannel::weiBo });
        TrackManager::page(TrackPage::selectLogin);
        QVERIFY(settle());
        const auto requests = m_server->requestsTo(kReport);
        QCOMPARE(requests.size(), 2);
        // Each record goes out in an upload of its own, so they may arrive in either order.
        const bool clickFirst = recordsOf(requests[0])[0].has_clickmeta();
        // Picks the click and the page view by content, since the index in the request list
        // depends on which upload arrived first.
        const Log click = recordsOf(requests[clickFirst ? 0 : 1])[0];
        QCOMPARE(click.publicmeta().event(), E_CLICK);
        QCOMPARE(click.clickmeta().clickposition(), C_LOGIN);
        // Both a status and a login status were given; the login status decides, so the success
        // passed as status does not appear.
        QCOMPARE(click.clickmeta().status(), ST_FAIL);
        QCOMPARE(click.clickmeta().opinionid(), std::string("o1"));
        QCOMPARE(click.clickmeta().sharechannel(), SHC_WEIBO);
        // Options left out of the call must be absent from the record, not sent as zero or as an
        // empty string.
        QVERIFY(!click.clickmeta().has_eventpage());
        QVERIFY(!click.clickmeta().has_content());
        QVERIFY(TrackCodec::writeToBuffer(click).contains(QByteArray::fromHex("7a026f31"))); // field 15, "o1"
        const Log page = recordsOf(requests[clickFirst ? 1 : 0])[0];
        QCOMPARE(page.pageviewmeta().pageenum(), P_SELECT_LOGIN);
        QVERIFY(!page.pageviewmeta().has_content());
    }

    // The common part on the desktop road and on plain Linux; the launch's device facts.
    void launchRecord_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("os");
        QTest::addColumn<int>("pf");
        // The last two columns are the numeric enum values that go on the wire; both desktop
        // systems share platform 4, while plain Linux reports 0 and 1.
        QTest::newRow("macOS") << int(HostPlatform::MacOS) << 5 << 4;
        QTest::newRow("windows") << int(HostPlatform::Windows) << 4 << 4;
        QTest::newRow("linux") << int(HostPlatform::Linux) << 0 << 1;
    }
    void launchRecord()
    {
        QFETCH(int, platform);
        QFETCH(int, os);
        QFETCH(int, pf);
        // Set before the launch, because the platform is read while the record is built.
        HostPlatform::setCurrentForTest(HostPlatform::Kind(platform));
        CidManager::_getInstance().setCid(QStringLiteral("cid-1"));
        DeviceUtils::subChannelId = QStringLiteral("sub9");
        UserBeanData user;
        user.uid = 10086;
        user.token = QStringLiteral("t");
        UserModel::get().saveUserData(user);
        // Differs from the wifi source of init(), so the value 1 under key "19" below must come
        // from this call.
        NetworkUtils::setSourceForTest([] { return ConnectivityResult::mobile; });
        // Waits for the launch call itself; the upload it starts is a separate pending operation,
        // which settle() covers.
        QVERIFY(TestSupport::awaitVoid(TrackManager::launch(TrackLaunch::sWITCH)));
        QVERIFY(settle());
        const auto requests = m_server->requestsTo(kReport);
        QCOMPARE(requests.size(), 1);
        const Log log = recordsOf(requests[0])[0];
        const PublicMeta &p = log.publicmeta();
        QCOMPARE(int(p.os()), os);
        QCOMPARE(int(p.platform()), pf);
        QCOMPARE(p.deviceid(), std::string("cid-1"));
        // The numeric uid goes out as decimal text.
        QCOMPARE(p.userid(), std::string("10086"));
        QCOMPARE(p.subchannelid(), std::string("sub9"));
        QCOMPARE(p.version(), std::string("2.8.0"));
        QCOMPARE(p.event(), E_APP_LAUNCH);
        QCOMPARE(p.createtime(), kNow);
        QVERIFY(!p.has_channelid() && !p.has_ip() && !p.has_aid() && !p.has_tel());
        QCOMPARE(log.applaunchmeta().launchtype(), L_SWITCH);
        // Only the screen size and the network type: no empty strings for absent facts.
        QCOMPARE(TrackCodec::writeToJson(log.basicmeta()), QStringLiteral(R"({"5":"812.5","6":"1400.0","19":1})"));
    }

    void launchWithoutNetworkStateSendsNothing()
    {
        // The source throws instead of returning a state. launch() has to catch that, log it and
        // still complete, and since the state is part of the record, no record is sent.
        NetworkUtils::setSourceForTest([]() -> ConnectivityResult { throw ConnectivityError { "down" }; });
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("launch failed"));
        QVERIFY(TestSupport::awaitVoid(TrackManager::launch(TrackLaunch::launch)));
        QVERIFY(settle());
        QCOMPARE(m_server->requestsTo(kReport).size(), 0);
    }

    void sessionIdLivesThirtyMinutes()
    {
        QDateTime now = QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0, 7));
        // The clock reads the local variable by reference, so assigning to now is enough to move
        // the time.
        TrackParams::setLocalClockForTest([&] { return now; });
        const QString first = TrackParams::sessionId();
        // 36 characters of a version 4 UUID followed by the millisecond part of the clock, here 7,
        // without padding.
        QCOMPARE(first.size(), 37);
        QVERIFY(first.endsWith(QLatin1Char('7')));
        QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}7$")
                    .match(first)
                    .hasMatch());
        // One second short of the limit, so the id must stay the same.
        now = now.addSecs(29 * 60 + 59);
        QCOMPARE(TrackParams::sessionId(), first);
        now = now.addSecs(-3600); // clock set back
        QCOMPARE(TrackParams::sessionId(), first);
        // Exactly thirty minutes after the first id was made: a new id is due at the limit itself,
        // not just past it.
        now = QDateTime(QDate(2024, 3, 1), QTime(10, 30, 0, 7));
        const QString second = TrackParams::sessionId();
        QVERIFY(second != first);
        now = now.addMSecs(29 * 60 * 1000 + 59999 - 7 + 999); // 30:00.992 later → renewed again
        const QString third = TrackParams::sessionId();
        QVERIFY(third != second);
        // The appended milliseconds have one to three digits, which gives 37 to 39 characters.
        QVERIFY(third.size() >= 37 && third.size() <= 39);
    }

    void deviceFactsPerPlatform()
    {
        // Whole numbers keep a ".0", and fractions use their short form without trailing digits.
        QCOMPARE(TrackParams::doubleText(1400), QStringLiteral("1400.0"));
        QCOMPARE(TrackParams::doubleText(412.5), QStringLiteral("412.5"));
        QCOMPARE(TrackParams::doubleText(0.1), QStringLiteral("0.1"));

        // No device record: nothing, on every platform.
        HostPlatform::setCurrentForTest(HostPlatform::Android);
        // The platform alone yields no facts; they are empty optionals until a device record is
        // set.
        QVERIFY(!TrackParams::model() && !TrackParams::brand() && !TrackParams::aid() && !TrackParams::channelId());
        QCOMPARE(TrackParams::os(), 1);

        AndroidDeviceInfo android;
        android.brand = QStringLiteral("Pixel");
        android.device = QStringLiteral("p7");
        android.androidId = QStringLiteral("aid");
        android.channelId = QStringLiteral("c3");
        android.isSim = true;
        android.carrier = 9; // not a carrier value: left out, the record still goes
        DeviceUtils::_andDeviceInfo = android;
        QCOMPARE(TrackParams::brand(), std::optional<QString>(QStringLiteral("Pixel")));
        QCOMPARE(TrackParams::aid(), std::optional<QString>(QStringLiteral("aid")));
        QCOMPARE(TrackParams::channelId(), std::optional<QString>(QStringLiteral("c3")));
        // The bad carrier value is reported in the log and leaves the field unset, while the other
        // fields are still filled in.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("carrier 9"));
        const auto basic = awaitFor(TrackManager::_getBaseMeta());
        QVERIFY(basic);
        QVERIFY(basic->issim() && !basic->has_carrier() && !basic->has_isbluetooth());
        // The record's model is taken from the device field, "p7", since no model was set.
        QCOMPARE(basic->model(), std::string("p7"));
        QCOMPARE(basic->nettype(), N_WIFI);

        // The Android record stays in place on purpose for the checks below: the missing android
        // id and SIM flag show that the platform chooses the source, not the presence of a record.
        HostPlatform::setCurrentForTest(HostPlatform::IOS);
        IOSDeviceInfo ios;
        ios.model = QStringLiteral("iPhone");
        DeviceUtils::_iosDeviceInfo = ios;
        // Channel "21" and brand "Apple" are fixed for this platform; the device record above sets
        // just the model.
        QCOMPARE(TrackParams::channelId(), std::optional<QString>(QStringLiteral("21")));
        QCOMPARE(TrackParams::brand(), std::optional<QString>(QStringLiteral("Apple")));
        QCOMPARE(TrackParams::model(), std::optional<QString>(QStringLiteral("iPhone")));
        QVERIFY(!TrackParams::aid());
        QVERIFY(!TrackParams::isSim()); // Android-only fact
        QCOMPARE(TrackParams::os(), 2);
    }

    void fileHelpers()
    {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // Removes the directory, so the next write has to create it along with the file.
        QDir(base + QStringLiteral("/QZTrack")).removeRecursively();
        qzFileWrite(QStringLiteral("[]"), QString::fromLatin1(UnsentLogFile::kPath), FileWriteMode::truncate);
        QVERIFY(QFileInfo::exists(base + QStringLiteral("/QZTrack/unsendLogs")));
        // Writing an empty string with truncate leaves a file of zero bytes rather than removing
        // it, and it reads back as an empty string.
        qzFileWrite(QString(), QString::fromLatin1(UnsentLogFile::kPath), FileWriteMode::truncate);
        QCOMPARE(QFileInfo(base + QStringLiteral("/QZTrack/unsendLogs")).size(), 0);
        QCOMPARE(qzFileRead(QString::fromLatin1(UnsentLogFile::kPath)), QString());
        // Called twice to show that clearing is harmless when the file is already gone; the next
        // check also relies on starting without old content.
        qzFileClear();
        qzFileClear();
        qzFileWriteTest(QStringLiteral("abc"));
        // The text is wrapped in a newline on both sides.
        QCOMPARE(qzFileRead(QString::fromLatin1(kTestLogPath)), QStringLiteral("\nabc\n"));
        qzFileClear();
        QVERIFY(!QFileInfo::exists(base + QString::fromLatin1(kTestLogPath)));
        // A path that climbs out of the data directory must be refused with an exception, not
        // resolved.
        QVERIFY_THROWS_EXCEPTION(
            CacheFileError, qzFileWrite(QStringLiteral("x"), QStringLiteral("/../escape"), FileWriteMode::truncate));
        QFile bad(base + QStringLiteral("/bad"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // These two bytes are not valid UTF-8. Such a file reads as empty, not as text with
        // replacement characters.
        bad.write("\xff\xfe");
        bad.close();
        QCOMPARE(qzFileRead(QStringLiteral("/bad")), QString());
    }
};

QTEST_GUILESS_MAIN(TestTrackManager)
#include "tst_track_manager.moc"
