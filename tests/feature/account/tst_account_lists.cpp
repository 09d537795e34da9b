// The local side of the account lists: recent reads grouped into day sections from the read history,
// and the subscription row's update text from the display time the user has seen.

#include "common/database/database_util.h"
#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "common/read_history/feed_dao_proxy.h"
#include "common/read_history/feed_delete_event.h"
#include "common/utils/sp_utils.h"
#include "common/utils/string_extension.h"
#include "common/utils/time_util.h"
#include "db_fixture.h"
#include "feature/account/recent_read_list_vm.h"
#include "feature/account/subscribe_list_vm.h"
#include "services_fixture.h"
#include "test_support.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QtTest>
#include <ctime>

using TestSupport::awaitVoid;

namespace {

// Both steps are needed: qputenv changes only the environment, and tzset makes the C library read
// TZ again. Without the second call, local time conversions could keep using the zone set before.
void setZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

// Text without a suffix is read as local time in the zone in force at the call, so setZone has to
// come first. In Asia/Shanghai, "2026-03-10T00:00:00.000" is 16:00 UTC on 9 March. A trailing "Z"
// makes the instant independent of the zone.
qint64 localMs(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs).toMSecsSinceEpoch();
}

// Builds the smallest row the list accepts. readMs is in milliseconds, while the sections keep
// whole seconds. Passing std::nullopt as contentType gives the row that ends a page early.
FeedBeanData readAt(qint64 id, qint64 readMs, std::optional<qint64> contentType = 1)
{
    FeedBeanData feed;
    feed.id = id;
    feed.title = QStringLiteral("读过%1").arg(id);
    feed.newContentType = contentType;
    feed.readTimeNew = readMs;
    return feed;
}

// Reduces the sections to "title:count" strings in list order, such as "今天:20", so one comparison
// checks the order of the days, their titles and their sizes. A day whose reads were all removed
// still shows, as "昨天:0".
QStringList titles(const RecentReadListVM &vm)
{
    QStringList out;
    for (const TimeModel &day : vm.sections()) {
        out << QStringLiteral("%1:%2").arg(day.title).arg(day.feeds.size());
    }
    return out;
}

} // namespace

// Drives RecentReadListVM and SubscribeListCell with a clock and a time zone that the test
// controls. The shared m_now is what the device clock returns, so a test sets the zone first, then
// m_now, then reads or records. Tests that page through the history start from a new database
// file; the day title tests hand rows straight to the view model.
class TestAccountLists : public QObject
{
    Q_OBJECT

    qint64 m_now = 0;
    // Taken when the object is constructed, before a test can change TZ, so that cleanupTestCase
    // can put the process zone back.
    QByteArray m_zone = qgetenv("TZ");

    // Records `count` reads through the read-history proxy, each one second after the previous,
    // starting at `startMs`; the last one recorded is the most recently read.
    void recordReads(qint64 firstId, int count, qint64 startMs)
    {
        // The clock is moved before each insert, because the sections expected later follow m_now
        // and not the 0 passed as read time. With firstId 200 and 25 reads from 09:00:00, id 224
        // is recorded at 09:00:24 and is the newest.
        for (int i = 0; i < count; ++i) {
            m_now = startMs + i * 1000;
            auto feed = std::make_shared<FeedBeanData>(readAt(firstId + i, 0));
            // QVERIFY returns only from this helper when it fails: the test is marked as failed,
            // but the calling test function carries on.
            QVERIFY(awaitVoid(FeedDaoProxy::get().insertFeed(feed)));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(freshPreferences());
        // The lambda reads m_now at each call, so assigning m_now is enough to move the clock. It
        // holds this object's address, which is why cleanupTestCase has to take the clock out
        // again.
        TimeUtil::setDeviceClockForTest([this] { return m_now; });
    }
    void cleanupTestCase()
    {
        setZone(m_zone);
        TimeUtil::resetForTest();
    }
    // Runs after each test function and after each data row, so no test inherits an open database
    // from the one before.
    void cleanup() { DatabaseUtil::resetForTest(); }

    void dayTitles_data()
    {
        // The zone is spelled out as QByteArray to match its column, while plain literals are
        // stored as QString and fit the other three.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("title");
        // Local times of the zone, except where the instant is given in UTC ("Z").
        QTest::newRow("midnight today") << QByteArray("Asia/Shanghai") << "2026-03-10T12:00:00.000"
                                        << "2026-03-10T00:00:00.000"
                                        << "今天";
        // 59.400 seconds rounds down to 23:59:59, so the read stays on 9 March.
        QTest::newRow("last second of yesterday") << QByteArray("Asia/Shanghai") << "2026-03-10T12:00:00.000"
                                                  << "2026-03-09T23:59:59.400"
                                                  << "昨天";
        // 59.600 seconds rounds up to 00:00:00 on 10 March, which moves the read to the next day.
        // Cutting off the milliseconds would give "昨天" here.
        QTest::newRow("rounds into today") << QByteArray("Asia/Shanghai") << "2026-03-10T12:00:00.000"
                                           << "2026-03-09T23:59:59.600"
                                           << "今天";
        // Only 24 hours, 10 minutes and 1 second lie between the two times, but they are two
        // calendar dates apart. The title depends on dates and not on elapsed hours.
        QTest::newRow("day before yesterday") << QByteArray("Asia/Shanghai") << "2026-03-10T00:10:00.000"
                                              << "2026-03-08T23:59:59.000"
                                              << "3月8日";
        // Two days back, yet in another year, so the title carries the year as well.
        QTest::newRow("earlier year") << QByteArray("Asia/Shanghai") << "2026-01-01T08:00:00.000"
                                      << "2025-12-30T10:00:00.000"
                                      << "2025年12月30日";
        // In Shanghai (UTC+8) the clock shows 20:00 and the read 11:30, both on 10 March.
        QTest::newRow("one instant, Shanghai") << QByteArray("Asia/Shanghai") << "2026-03-10T12:00:00.000Z"
                                               << "2026-03-10T03:30:00.000Z"
                                               << "今天";
        // The same two instants as in the row above. New York is at UTC-4 on this date, so the
        // clock shows 08:00 on 10 March and the read 23:30 on 9 March.
        QTest::newRow("one instant, New York") << QByteArray("America/New_York") << "2026-03-10T12:00:00.000Z"
                                               << "2026-03-10T03:30:00.000Z"
                                               << "昨天";
        QTest::newRow("New York across its midnight") << QByteArray("America/New_York") << "2026-03-10T00:30:00.000"
                                                      << "2026-03-09T23:50:00.000"
                                                      << "昨天";
    }

    void dayTitles()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, now);
        QFETCH(QString, read);
        QFETCH(QString, title);
        // Has to come before both localMs calls, which read the texts in the zone set here.
        setZone(zone);
        m_now = localMs(now);
        RecentReadListVM vm;
        std::vector<FeedBeanData> rows;
        rows.push_back(readAt(1, localMs(read)));
        // Hands the rows over directly, so grouping is tested without a database.
        vm.configureList(true, std::move(rows));
        QCOMPARE(vm.sections().size(), size_t(1));
        QCOMPARE(vm.sections()[0].title, title);
        // Row 0 is the day's header, so the only read is at row 1. It is marked with the page it
        // is shown on.
        QCOMPARE(vm.rows()->feedAt(1)->currentPage, CurrentPage::recentReadPage);
        // The section time is in seconds, rounded to the nearest and not cut off, which agrees
        // with the "rounds into today" row.
        QCOMPARE(vm.sections()[0].time, qint64(std::llround(localMs(read) / 1000.0)));
    }

    // The second row has no content type, and the third, though complete, is not listed either.
    // The row therefore stops the scan; if it were merely skipped, a "昨天:1" section would follow.
    void rowWithoutContentTypeEndsThePage()
    {
        setZone("Asia/Shanghai");
        m_now = localMs("2026-03-10T12:00:00.000");
        RecentReadListVM vm;
        std::vector<FeedBeanData> rows;
        rows.push_back(readAt(1, localMs("2026-03-10T11:00:00.000")));
        rows.push_back(readAt(2, localMs("2026-03-10T10:00:00.000"), std::nullopt));
        rows.push_back(readAt(3, localMs("2026-03-09T10:00:00.000")));
        vm.configureList(true, std::move(rows));
        QCOMPARE(titles(vm), QStringList { "今天:1" });
    }

    void pagesContinueTheLastDay()
    {
        setZone("Asia/Shanghai");
        // The database is closed before its file is removed and opened again afterwards, so the
        // history starts empty and the counts below are exact.
        DatabaseUtil::resetForTest();
        DbFixture::removeAppDatabase();
        QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
        // 5 reads yesterday evening, then 25 today (read most recently, so listed first).
        recordReads(100, 5, localMs("2026-03-09T20:00:00.000"));
        recordReads(200, 25, localMs("2026-03-10T09:00:00.000"));
        // Recording left the clock at 09:00:24; noon of the same day keeps the first reads under
        // yesterday and the rest under today.
        m_now = localMs("2026-03-10T12:00:00.000");

        RecentReadListVM vm;
        // Checks the model's signals against its rows at every change from here on, and reports a
        // mismatch as a test failure.
        QAbstractItemModelTester tester(vm.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(awaitVoid(vm.getList(true)));
        // A page holds 20 reads, newest first: ids 224 down to 205, all from today.
        QCOMPARE(titles(vm), QStringList { "今天:20" });
        QVERIFY(vm.hasMore());
        QCOMPARE(vm.sections()[0].feeds.front()->id(), qint64(224));
        // The next page inserts its rows where their days are: five more today, then a new day.
        QSignalSpy inserted(vm.rows(), &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(vm.rows(), &QAbstractItemModel::modelReset);
        // Loads the remaining ten: 204 to 200 go into today's section, and 104 to 100 open
        // yesterday's.
        QVERIFY(awaitVoid(vm.getList(false)));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.count(), 10); // row by row, each where its day ends
        // Row 21 is the first free row after one header and 20 reads. In all, 11 rows arrive
        // through 10 signals, the header of the new day among them, so one signal carries two
        // rows.
        QCOMPARE(inserted.first().at(1).toInt(), 21);
        QCOMPARE(titles(vm), (QStringList { "今天:25", "昨天:5" }));
        QVERIFY(!vm.hasMore());
        // The offset counts reads without headers: 30 here, against 32 rows in the model.
        QCOMPARE(vm.offset(), 30);
        QCOMPARE(vm.blankStatus(), BlankPageStatus::none);
        // The flattened rows: a header before each day.
        QCOMPARE(vm.rows()->rowCount(), 32);
        QVERIFY(vm.rows()->index(0).data(RecentReadRowModel::IsHeaderRole).toBool());
        // Today's header is row 0 and its reads are rows 1 to 25, so yesterday's header is row 26
        // and its reads are rows 27 to 31.
        QVERIFY(vm.rows()->index(26).data(RecentReadRowModel::IsHeaderRole).toBool());
        QCOMPARE(vm.rows()->sectionTitleAt(27), QStringLiteral("昨天"));
        QCOMPARE(vm.rows()->index(27).data(RecentReadRowModel::SectionTitleRole), QVariant(QStringLiteral("昨天")));

        // A read of an item elsewhere (its live instance) redraws that row alone.
        QSignalSpy redrawn(vm.rows(), &QAbstractItemModel::dataChanged);
        // Id 100 is the oldest read and so the last row, 31. The signal is counted without
        // waiting, so the live item has to reach the model synchronously.
        LiveRecords::get().feed(100)->setZols(4);
        QCOMPARE(redrawn.count(), 1);
        QCOMPARE(redrawn.first().at(0).value<QModelIndex>().row(), 31);
        QCOMPARE(vm.rows()->feedAt(31)->zolsValue(), 4);

        // Deleted elsewhere: the row goes at once; an emptied day keeps its header.
        QVERIFY(awaitVoid(FeedDaoProxy::get().deleteFeed(203)));
        // The deletion was made through the proxy and not the view model, so its effect is waited
        // for. The direct vm.deleteFeed calls below are checked without a wait.
        QTRY_COMPARE(titles(vm), (QStringList { "今天:24", "昨天:5" }));
        for (qint64 id = 100; id < 105; ++id) {
            vm.deleteFeed(id);
        }
        QCOMPARE(titles(vm), (QStringList { "今天:24", "昨天:0" }));
        // 24 reads and two headers, one of them for a day that is now empty.
        QCOMPARE(vm.rows()->rowCount(), 26);
        QCOMPARE(resets.count(), 0);

        // Reading from the start again replaces the sections.
        QVERIFY(awaitVoid(vm.getList(true)));
        QCOMPARE(titles(vm), QStringList { "今天:20" });
        QCOMPARE(vm.offset(), 20);
    }

    void exactPageThenNothing()
    {
        setZone("Asia/Shanghai");
        DatabaseUtil::resetForTest();
        DbFixture::removeAppDatabase();
        QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
        // Exactly one full page. A full page cannot tell whether more follows, so hasMore stays
        // true until the next read comes back empty; that empty read leaves the sections as they
        // were.
        recordReads(300, 20, localMs("2026-03-10T09:00:00.000"));
        m_now = localMs("2026-03-10T12:00:00.000");
        RecentReadListVM vm;
        QVERIFY(awaitVoid(vm.getList(true)));
        QVERIFY(vm.hasMore());
        QVERIFY(awaitVoid(vm.getList(false)));
        QVERIFY(!vm.hasMore());
        QCOMPARE(titles(vm), QStringList { "今天:20" });
    }

    void emptyAndClosedHistory()
    {
        DatabaseUtil::resetForTest();
        DbFixture::removeAppDatabase();
        RecentReadListVM vm;
        QVERIFY(awaitVoid(vm.getList(true))); // no database open
        QCOMPARE(vm.blankStatus(), BlankPageStatus::noNetworkError);
        QCOMPARE(vm.failureText(), QString::fromUtf8(RecentReadListVM::kReadFailedText));
        // The busy flag has to be cleared on failure too, since this same view model loads again
        // below.
        QVERIFY(!vm.isBusy());
        QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
        // A read that succeeds but finds nothing replaces the failure: the blank status turns to
        // no data and the failure text is cleared.
        QVERIFY(awaitVoid(vm.getList(true)));
        QVERIFY(vm.isEmpty());
        QCOMPARE(vm.blankStatus(), BlankPageStatus::noDataError);
        QVERIFY(vm.failureText().isEmpty());
        QVERIFY(!vm.hasMore());
    }

    // A history file found damaged inside is said to be so (it went aside, the next read is of a
    // fresh, empty history).
    void damagedHistory()
    {
        DatabaseUtil::resetForTest();
        // Files set aside by earlier runs are removed first, so the count of 1 at the end belongs
        // to this test.
        DbFixture::removeDamagedAside();
        DbFixture::writeHistory(400, 1700000000000);
        DbFixture::damagePages(2, 11);
        // Opening succeeds in spite of the damage; it comes to light in the first getList, which
        // still completes and reports it through blankStatus and failureText.
        QVERIFY(awaitVoid(DatabaseUtil::initDatabase()));
        RecentReadListVM vm;
        QVERIFY(awaitVoid(vm.getList(true)));
        QCOMPARE(vm.blankStatus(), BlankPageStatus::noNetworkError);
        QCOMPARE(vm.failureText(), QString::fromUtf8(RecentReadListVM::kDamagedText));
        QVERIFY(awaitVoid(vm.getList(true)));
        QCOMPARE(vm.blankStatus(), BlankPageStatus::noDataError);
        QVERIFY(vm.failureText().isEmpty());
        QCOMPARE(DbFixture::damagedAside().size(), 1);
        DbFixture::removeDamagedAside();
    }

    void updateText_data()
    {
        QTest::addColumn<std::optional<qint64>>("seen");
        QTest::addColumn<qint64>("displayTime");
        QTest::addColumn<bool>("updated");
        // Only a display time strictly later than the seen one counts as an update. With nothing
        // seen, the comparison works as if 0 had been seen: 1 is an update and 0 is not.
        QTest::newRow("newer than seen") << std::optional<qint64>(5000) << qint64(6000) << true;
        QTest::newRow("equal") << std::optional<qint64>(6000) << qint64(6000) << false;
        QTest::newRow("older") << std::optional<qint64>(7000) << qint64(6000) << false;
        QTest::newRow("nothing seen") << std::optional<qint64>() << qint64(1) << true;
        QTest::newRow("nothing seen, no time") << std::optional<qint64>() << qint64(0) << false;
    }

    void updateText()
    {
        QFETCH(std::optional<qint64>, seen);
        QFETCH(qint64, displayTime);
        QFETCH(bool, updated);
        setZone("Asia/Shanghai");
        m_now = localMs("2026-03-10T12:00:00.000");
        TopicBeanData topic;
        topic.id = 1001;
        topic.displayTime = displayTime;
        // The key ends in the topic's id, so it has to match the 1001 set above.
        const QString key = QStringLiteral("subscribeDisplayTime_id_1001");
        if (seen) {
            SpUtils::setInt(key, *seen);
        } else {
            // Preferences outlive a data row. The 7000 stored by "older" would otherwise still be
            // there for "nothing seen" and hide its update at time 1.
            SpUtils::remove(key);
        }
        if (updated) {
            // The expected text is built with the same formatter, so this fixes how the line is
            // put together, not how the time itself is formatted.
            QCOMPARE(SubscribeListCell::updateText(topic),
                StringExtension::formatLastShowTime(displayTime, true) + QStringLiteral(" 更新"));
            QVERIFY(!SubscribeListCell::showTime(topic).isEmpty());
        } else {
            QCOMPARE(SubscribeListCell::updateText(topic), QStringLiteral("暂无更新"));
        }
    }

    void cellFlags()
    {
        TopicBeanData topic;
        QVERIFY(SubscribeListCell::isSubscribed(topic)); // an absent flag shows as subscribed
        QVERIFY(!SubscribeListCell::isEvent(topic));
        // The old flag alone decides while the new one is absent. Once the new flag is set it
        // wins, so old false with new true shows as subscribed.
        topic.isSubscribedOld = false;
        QVERIFY(!SubscribeListCell::isSubscribed(topic));
        topic.isSubscribedNew = true;
        QVERIFY(SubscribeListCell::isSubscribed(topic));
        topic.kind = 1;
        QVERIFY(SubscribeListCell::isEvent(topic));
    }
};

// Supplies main() for this test program. The include after it is needed because a Q_OBJECT class
// is declared in a .cpp file.
QTEST_MAIN(TestAccountLists)
#include "tst_account_lists.moc"
