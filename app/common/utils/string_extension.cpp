/*
 * Turns counts and timestamps into short Chinese display texts. Each time formatter brings its
 * input to milliseconds, takes one snapshot of the clock through `days`, and tests the boundaries
 * from newest to oldest, so the first match decides the wording. The boundaries are compared with
 * the unclamped milliseconds, while the printed date and hour come from the clamped `local` value.
 */
#include "common/utils/string_extension.h"

#include "common/utils/time_util.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>

namespace StringExtension {

namespace {

// Fixed-point text with one decimal, an exact tie rounded away from zero (1.25 gives 1.3).
// printf rounds exact ties to even, so they are settled here first. In binary only quarters
// can be exact ties at one decimal.
QString fixedOne(double q)
{
    const double a = std::fabs(q);
    // A fraction of .25 or .75 is whole when multiplied by 4 but not by 2: 1.25 gives 5 and 2.5, a
    // tie, while 1.5 gives 6 and 3, no tie.
    const bool tie = std::floor(a * 4) == a * 4 && std::floor(a * 2) != a * 2;
    if (tie) {
        // For 1.25: 12.5 is floored to 12, raised to 13 and divided to 1.3. The work is done on
        // the absolute value and the sign put back after, so -1.25 gives -1.3.
        const double up = (std::floor(a * 10) + 1) / 10;
        return QString::number(q < 0 ? -up : up, 'f', 1);
    }
    return QString::number(q, 'f', 1);
}

// One reading of the clock with both day boundaries taken from it, so a midnight passing during
// formatting cannot make them disagree.
struct Days {
    QDateTime now;
    qint64 todayMs;
    qint64 yesterdayMs;
};

Days days()
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(TimeUtil::currentTimeStamp(), Qt::LocalTime);
    const qint64 today = QDateTime(now.date(), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
    // A fixed 24 hours, not the calendar midnight, also on a day with a clock change.
    return Days { now, today, today - 86400000 };
}

QDateTime local(qint64 ms)
{
    // Beyond ±275,000 years the calendar has no valid date; absurd inputs show that bound.
    constexpr qint64 bound = 8640000000000000;
    return QDateTime::fromMSecsSinceEpoch(std::clamp(ms, -bound, bound), Qt::LocalTime);
}

QString two(int v)
{
    return v >= 10 ? QString::number(v) : QStringLiteral("0") + QString::number(v);
}

QString hhmm(const QDateTime &t)
{
    return two(t.time().hour()) + QStringLiteral(":") + two(t.time().minute());
}

// The hour has no leading zero here: 9:05, where `hhmm` gives 09:05.
QString hmm(const QDateTime &t)
{
    return QString::number(t.time().hour()) + QStringLiteral(":") + two(t.time().minute());
}

QString md(const QDateTime &t)
{
    return QString::number(t.date().month()) + QStringLiteral("月") + QString::number(t.date().day())
        + QStringLiteral("日");
}

QString ymd(const QDateTime &t)
{
    return QString::number(t.date().year()) + QStringLiteral("年") + md(t);
}

} // namespace

QString _calculateCount(qint64 n, double divisor, const QString &unit)
{
    const double q = double(n) / divisor;
    QString s = fixedOne(q);
    // The text has exactly one decimal, so a final 0 means ".0", and two characters go: 20000
    // gives "2.0" and then "2万", while 12000 stays "1.2万".
    if (s.endsWith(QLatin1Char('0')) && s.size() > 2) {
        s.chop(2);
    }
    return s + unit;
}

QString formatCommonNumber(qint64 n)
{
    if (n >= 100000000) {
        return _calculateCount(n, 100000000.0, QStringLiteral("亿"));
    }
    // Negative counts also leave here, as plain digits.
    if (n < 10000) {
        return QString::number(n);
    }
    // The unit is chosen before rounding, so 99999999 becomes 9999.9999, rounds to 10000.0 and
    // shows as "10000万".
    return _calculateCount(n, 10000.0, QStringLiteral("万"));
}

qint64 toMilliseconds(qint64 t)
{
    // A minus sign counts as a character, so -1000000000 is already taken as milliseconds. At most
    // 10 characters also keeps the product well inside 64 bits.
    return QString::number(t).size() <= 10 ? t * 1000 : t;
}

namespace {
// Seconds of any size: an absurd value saturates instead of overflowing.
qint64 secondsToMs(qint64 t)
{
    qint64 ms = 0;
    if (__builtin_mul_overflow(t, qint64(1000), &ms)) {
        return t < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    }
    return ms;
}
} // namespace

QString formatShowTime(qint64 t, CurrentPage page)
{
    const qint64 ms = toMilliseconds(t);
    const Days d = days();
    const QDateTime time = local(ms);
    if (ms >= d.todayMs) {
        if (page == CurrentPage::recentReadPage || page == CurrentPage::homeSubscribeFeedPage) {
            return hhmm(time);
        }
        return QStringLiteral("今天 ") + hhmm(time);
    }
    if (ms >= d.yesterdayMs) {
        if (page == CurrentPage::homeSubscribeFeedPage) {
            return md(time);
        }
        return QStringLiteral("昨天 ") + hhmm(time);
    }
    // Yesterday has been handled by now, so on 1 January the day before shows as "昨天" and not with
    // its year.
    if (time.date().year() == d.now.date().year()) {
        if (page == CurrentPage::topicDetailPage || page == CurrentPage::homeSubscribeTopicPage
            || page == CurrentPage::todayRecommendPage) {
            return md(time) + QStringLiteral(" ") + hhmm(time);
        }
        return md(time);
    }
    return ymd(time);
}

QString formatShowTimeInTitle(qint64 t)
{
    const qint64 ms = toMilliseconds(t);
    const Days d = days();
    const QDateTime time = local(ms);
    if (ms >= d.todayMs) {
        return QStringLiteral("今天");
    }
    if (ms >= d.yesterdayMs) {
        return QStringLiteral("昨天");
    }
    return time.date().year() == d.now.date().year() ? md(time) : ymd(time);
}

QString formatLastShowTime(qint64 t, bool millisecond)
{
    // The caller names the unit here, not the digit count, so seconds of any size can arrive and
    // the multiplication has to saturate.
    const qint64 ms = millisecond ? t : secondsToMs(t);
    const Days d = days();
    const QDateTime time = local(ms);
    if (ms < d.todayMs) {
        return time.date().year() == d.now.date().year() ? md(time) : ymd(time);
    }
    return hhmm(time);
}

QString formatFromEventAndComment(qint64 t)
{
    const Days d = days();
    const QDateTime time = local(t);
    if (t >= d.todayMs) {
        // The age uses the same `now` as the day boundary. 150 seconds truncate to 2 minutes and
        // show "刚刚", and 90 minutes show "1小时前".
        const qint64 diff = d.now.toMSecsSinceEpoch() - t;
        const qint64 minutes = diff / 60000; // truncates toward zero, so future times count as now
        if (minutes < 3) {
            return QStringLiteral("刚刚");
        }
        if (minutes < 60) {
            return QString::number(minutes) + QStringLiteral("分钟前");
        }
        return QString::number(diff / 3600000) + QStringLiteral("小时前");
    }
    if (t >= d.yesterdayMs) {
        return QStringLiteral("昨天 ") + hmm(time);
    }
    if (time.date().year() == d.now.date().year()) {
        return md(time) + QStringLiteral(" ") + hmm(time);
    }
    return ymd(time) + QStringLiteral(" ") + hmm(time);
}

} // namespace StringExtension
