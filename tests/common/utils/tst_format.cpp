/*
 * Checks the Chinese display texts for counts and times, and the clock that corrects device time
 * by a server offset. Time tests build their inputs with localMs() in the machine's own zone and
 * pin "now" with nowAt(), so the expected texts do not depend on where or when they run. The
 * pinned clock is global, so cleanup() resets it after each test. serverClock() also goes through
 * the settings store, and its steps depend on their order: memory first, then the opened store,
 * then a simulated new run.
 */
#include "common/utils/sp_utils.h"
#include "common/utils/string_extension.h"
#include "common/utils/time_util.h"
#include "test_support.h"

#include <QFile>
#include <QtTest>

using namespace StringExtension;

namespace {

qint64 localMs(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toMSecsSinceEpoch();
}

// Runs the texts at a fixed local "now" of 2024-03-11 (a day after the US clock change).
void nowAt(int h, int mi)
{
    // Captured by value, because the clock function is still called after nowAt() has returned.
    const qint64 now = localMs(2024, 3, 11, h, mi);
    TimeUtil::setDeviceClockForTest([now] { return now; });
}

// True in a zone whose clocks changed on 2024-03-10, so that day has 23 hours.
bool shortDayBefore()
{
    // Subtracts the two local midnights: 82800000 ms where the clocks went forward that day,
    // 86400000 ms elsewhere. One row of fromEventAndComment_data() needs this to pick its expected
    // text, so the suite passes in either kind of zone.
    return localMs(2024, 3, 11, 0, 0) - localMs(2024, 3, 10, 0, 0) != 86400000;
}

} // namespace

class TestFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { TimeUtil::resetForTest(); }

    // The unit is chosen from the raw number, then the quotient is rounded to one decimal and a
    // final ".0" is dropped.
    void counts_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("negative") << qint64(-5) << "-5";
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("9999") << qint64(9999) << "9999";
        QTest::newRow("10000") << qint64(10000) << "1万";
        // 10499 / 10000 is 1.0499, which rounds to 1.0 and loses its ".0".
        QTest::newRow("10499 drops .0") << qint64(10499) << "1万";
        QTest::newRow("10500 (1.05 lies above the tie)") << qint64(10500) << "1.1万";
        // 1.25 is exact in binary, so this is a true tie; it goes up to 1.3, where rounding half
        // to even would give 1.2.
        QTest::newRow("12500 tie rounds up") << qint64(12500) << "1.3万";
        QTest::newRow("13750") << qint64(13750) << "1.4万";
        QTest::newRow("15000") << qint64(15000) << "1.5万";
        // 9999.9999 rounds up to 10000.0, but the unit was already chosen, so the text does not
        // move on to the next one.
        QTest::newRow("99999999") << qint64(99999999) << "10000万";
        QTest::newRow("100000000") << qint64(100000000) << "1亿";
        QTest::newRow("125000000 tie rounds up") << qint64(125000000) << "1.3亿";
        QTest::newRow("150000000") << qint64(150000000) << "1.5亿";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "92233720368.5亿";
    }

    void counts()
    {
        QFETCH(qint64, n);
        QFETCH(QString, text);
        QCOMPARE(formatCommonNumber(n), text);
    }

    // A zero quotient still gets its unit, and it shows as "0", not "0.0".
    void calculateCountKeepsShortTexts() { QCOMPARE(_calculateCount(0, 10.0, "x"), QStringLiteral("0x")); }

    void showTime_data()
    {
        QTest::addColumn<qint64>("t"); // ms
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("text");
        using P = CurrentPage;
        const qint64 today = localMs(2024, 3, 11, 8, 5);
        const qint64 yesterday = localMs(2024, 3, 10, 8, 5);
        const qint64 older = localMs(2024, 1, 2, 9, 7);
        const qint64 lastYear = localMs(2023, 12, 31, 23, 59);
        QTest::newRow("today, recent reads") << today << int(P::recentReadPage) << "08:05";
        QTest::newRow("today, home feed") << today << int(P::homeSubscribeFeedPage) << "08:05";
        QTest::newRow("today, default") << today << int(P::defaultPage) << "今天 08:05";
        QTest::newRow("today, topic") << today << int(P::topicDetailPage) << "今天 08:05";
        // A time on the next day is treated as today, so a clock slightly behind the server's does
        // not produce a date.
        QTest::newRow("future counts as today") << localMs(2024, 3, 12, 10, 0) << int(P::myCollection) << "今天 10:00";
        // The home feed switches to a date as soon as the day is over, while the pages in the next
        // two rows say yesterday and keep the time.
        QTest::newRow("yesterday, home feed") << yesterday << int(P::homeSubscribeFeedPage) << "3月10日";
        QTest::newRow("yesterday, default") << yesterday << int(P::defaultPage) << "昨天 08:05";
        QTest::newRow("yesterday, recent reads") << yesterday << int(P::recentReadPage) << "昨天 08:05";
        QTest::newRow("older, topic") << older << int(P::topicDetailPage) << "1月2日 09:07";
        QTest::newRow("older, home topics") << older << int(P::homeSubscribeTopicPage) << "1月2日 09:07";
        QTest::newRow("older, today tab") << older << int(P::todayRecommendPage) << "1月2日 09:07";
        QTest::newRow("older, collection") << older << int(P::myCollection) << "1月2日";
        QTest::newRow("older, home feed") << older << int(P::homeSubscribeFeedPage) << "1月2日";
        // Another year drops the time of day even on the topic page, which shows it for older
        // dates of the current year.
        QTest::newRow("other year, topic") << lastYear << int(P::topicDetailPage) << "2023年12月31日";
    }

    void showTime()
    {
        QFETCH(qint64, t);
        QFETCH(int, page);
        QFETCH(QString, text);
        // The rows hold absolute times around 11 March 2024, so "now" is set to noon of that day
        // before formatting.
        nowAt(12, 0);
        QCOMPARE(formatShowTime(t, CurrentPage(page)), text);
        // 10 digits are seconds, 13 are milliseconds: the same instant gives the same text.
        QCOMPARE(formatShowTime(t / 1000, CurrentPage(page)), text);
    }

    // The length of the decimal text picks the unit: ten characters are taken as seconds and
    // multiplied by 1000, longer values here stay as they are.
    void digitRule()
    {
        QCOMPARE(toMilliseconds(1700000000), qint64(1700000000000));
        QCOMPARE(toMilliseconds(1700000000000), qint64(1700000000000));
        QCOMPARE(toMilliseconds(-999999999), qint64(-999999999000)); // the sign counts as a digit
        QCOMPARE(toMilliseconds(99999999999), qint64(99999999999)); // 11 digits: milliseconds
    }

    void titleAndLastShowTime_data()
    {
        QTest::addColumn<qint64>("t"); // ms
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("last");
        QTest::newRow("today") << localMs(2024, 3, 11, 8, 5) << "今天"
                               << "08:05";
        QTest::newRow("yesterday") << localMs(2024, 3, 10, 23, 59) << "昨天"
                                   << "3月10日";
        QTest::newRow("older") << localMs(2024, 2, 29, 7, 0) << "2月29日"
                               << "2月29日";
        QTest::newRow("other year") << localMs(2023, 12, 31, 23, 59) << "2023年12月31日"
                                    << "2023年12月31日";
    }

    void titleAndLastShowTime()
    {
        QFETCH(qint64, t);
        QFETCH(QString, title);
        QFETCH(QString, last);
        nowAt(12, 0);
        QCOMPARE(formatShowTimeInTitle(t), title);
        QCOMPARE(formatShowTimeInTitle(t / 1000), title);
        // Without the second argument the value is taken as seconds; passing true marks it as
        // milliseconds. The title function above needs no flag, since it goes by the number of
        // digits.
        QCOMPARE(formatLastShowTime(t / 1000), last);
        QCOMPARE(formatLastShowTime(t, true), last);
    }

    void lastShowTimeTakesSecondsWhateverTheLength()
    {
        nowAt(12, 0);
        // 13 digits read as seconds lie far in the future, so they show as a time of day.
        const qint64 ms = localMs(2023, 12, 31, 23, 59);
        // Five characters is the length of "HH:mm", the form used for today and later; the exact
        // time depends on the zone, so just the length is checked.
        QCOMPARE(formatLastShowTime(ms).size(), 5);
        // Multiplying this value by 1000 would not fit in 64 bits, so the conversion has to cope
        // with the limit.
        QCOMPARE(formatLastShowTime(std::numeric_limits<qint64>::max()).size(), 5); // no overflow
    }

    void fromEventAndComment_data()
    {
        QTest::addColumn<int>("nowHour");
        QTest::addColumn<int>("nowMinute");
        QTest::addColumn<qint64>("t");
        QTest::addColumn<QString>("text");
        const qint64 noon = localMs(2024, 3, 11, 12, 0);
        // The first two rows sit on either side of the three-minute limit: 179000 ms is still
        // "just now", 180000 ms is 3 minutes.
        QTest::newRow("2m59s ago") << 12 << 0 << noon - 179000 << "刚刚";
        QTest::newRow("3 min ago") << 12 << 0 << noon - 180000 << "3分钟前";
        QTest::newRow("59 min ago") << 12 << 0 << noon - 59 * 60000 << "59分钟前";
        QTest::newRow("60 min ago") << 12 << 0 << noon - 60 * 60000 << "1小时前";
        // 11 hours 59 minutes shows as 11, as hours are cut off and not rounded.
        QTest::newRow("11h59 ago") << 12 << 0 << localMs(2024, 3, 11, 0, 1) << "11小时前";
        QTest::newRow("30 min ahead") << 12 << 0 << noon + 30 * 60000 << "刚刚";
        // Just 85 minutes ago, yet not shown as an hour ago: crossing midnight takes precedence
        // over the elapsed time.
        QTest::newRow("yesterday 23:05") << 0 << 30 << localMs(2024, 3, 10, 23, 5) << "昨天 23:05";
        QTest::newRow("yesterday 09:05 unpadded") << 0 << 30 << localMs(2024, 3, 10, 9, 5) << "昨天 9:05";
        QTest::newRow("older") << 0 << 30 << localMs(2024, 1, 2, 9, 7) << "1月2日 9:07";
        QTest::newRow("other year") << 0 << 30 << localMs(2023, 12, 31, 23, 59) << "2023年12月31日 23:59";
        // "Yesterday" starts a fixed 24 hours before midnight: after a 23-hour day that is
        // 23:00 two calendar days back.
        QTest::newRow("before a short day")
            << 0 << 30 << localMs(2024, 3, 9, 23, 30)
            << (shortDayBefore() ? QStringLiteral("昨天 23:30") : QStringLiteral("3月9日 23:30"));
    }

    void fromEventAndComment()
    {
        QFETCH(int, nowHour);
        QFETCH(int, nowMinute);
        QFETCH(qint64, t);
        QFETCH(QString, text);
        nowAt(nowHour, nowMinute);
        QCOMPARE(formatFromEventAndComment(t), text);
    }

    void serverClock()
    {
        // Closes the store and deletes its file, so an offset saved by an earlier run cannot
        // affect the first checks.
        SpUtils::closeForTest();
        QFile::remove(SpUtils::filePath());
        const qint64 device = 1700000000000;
        TimeUtil::setDeviceClockForTest([device] { return device; });
        // Before the store opens the offset lives in memory only.
        TimeUtil::setServerTimeStamp(device + 5000);
        // What is kept is the difference between server and device, here +5000 ms, and it is added
        // to the device clock on each read.
        QCOMPARE(TimeUtil::currentTimeStamp(), device + 5000);
        QVERIFY(TestSupport::awaitVoid(SpUtils::init()));
        TimeUtil::setServerTimeStamp(device - 2000);
        QCOMPARE(TimeUtil::currentTimeStamp(), device - 2000);
        TimeUtil::setServerTimeStamp(0);
        TimeUtil::setServerTimeStamp(-1);
        // Zero and negative server times are ignored, so the offset of -2000 from the last valid
        // call stays.
        QCOMPARE(TimeUtil::currentTimeStamp(), device - 2000);
        QCOMPARE(SpUtils::getInt(TimeUtil::kTimeOffsetKey), -2000);

        // A new run picks the stored offset up before the first settings reply.
        TimeUtil::resetForTest();
        // The reset dropped the pinned clock together with the offset in memory, so the clock is
        // set again; the store stays open.
        TimeUtil::setDeviceClockForTest([device] { return device; });
        // With nothing in memory, the -2000 can have come from the store alone.
        QCOMPARE(TimeUtil::currentTimeStamp(), device - 2000);
        SpUtils::closeForTest();
    }
};

QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
