/*
 * Formats two counts of seconds as a position/duration label.
 */
#include "feature/detail/detail_video_time.h"

namespace {
QString twoDigits(qint64 value)
{
    return value <= 9 ? QStringLiteral("0") + QString::number(value) : QString::number(value);
}

QString minutesSeconds(qint64 seconds)
{
    // A negative count reads as 00:00; 65 gives 65 / 60 = 1 and 65 % 60 = 5, so 01:05.
    const qint64 s = std::max<qint64>(seconds, 0);
    return twoDigits(s / 60) + QLatin1Char(':') + twoDigits(s % 60);
}
} // namespace

QString detailVideoTimeText(qint64 positionSeconds, qint64 durationSeconds)
{
    return minutesSeconds(positionSeconds) + QLatin1Char('/') + minutesSeconds(durationSeconds);
}
