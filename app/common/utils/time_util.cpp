/*
 * Gives the time as the device clock plus an offset learned from the back end. A zero offset also
 * means that none is known, so `currentTimeStamp` asks the preferences on each call until it is
 * nonzero. `setServerTimeStamp` replaces the offset in memory and in the preferences.
 */
#include "common/utils/time_util.h"

#include "common/utils/log.h"
#include "common/utils/sp_utils.h"

#include <QDateTime>
#include <QtNumeric>

qint64 TimeUtil::_timeOffset = 0;

namespace {
std::function<qint64()> &deviceClock()
{
    static std::function<qint64()> clock;
    return clock;
}
} // namespace

qint64 TimeUtil::deviceNow()
{
    const auto &clock = deviceClock();
    return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

qint64 TimeUtil::currentTimeStamp()
{
    // The stored offset is picked up lazily, since the clock may be read before the store opens.
    if (_timeOffset == 0) {
        if (const auto stored = SpUtils::getInt(QString::fromLatin1(kTimeOffsetKey))) {
            if (*stored >= -kMaxOffsetMs && *stored <= kMaxOffsetMs) {
                _timeOffset = *stored;
            } else {
                // Kept by an earlier version from a reply it should not have believed.
                qCWarning(lcApp) << "the stored clock offset of" << *stored << "ms is past the bound; it is dropped";
                // The offset stays zero here, so without the removal each later call would read
                // and log the same value again.
                SpUtils::remove(QString::fromLatin1(kTimeOffsetKey));
            }
        }
    }
    return deviceNow() + _timeOffset;
}

bool TimeUtil::setServerTimeStamp(qint64 timeStamp)
{
    if (timeStamp <= 0) {
        return false;
    }
    const qint64 device = deviceNow();
    qint64 offset = 0;
    // The overflow test comes first, so the bound is only compared with a valid difference.
    if (qSubOverflow(timeStamp, device, &offset) || offset > kMaxOffsetMs || offset < -kMaxOffsetMs) {
        qCWarning(lcApp) << "the back end's time" << timeStamp << "is more than a year from the device's clock"
                         << device << "; the clock is left as it is";
        return false;
    }
    _timeOffset = offset;
    SpUtils::setInt(QString::fromLatin1(kTimeOffsetKey), _timeOffset);
    return true;
}

void TimeUtil::setDeviceClockForTest(std::function<qint64()> clock)
{
    deviceClock() = std::move(clock);
}

void TimeUtil::resetForTest()
{
    // Only memory is reset: an offset still in the preferences is picked up by the next
    // `currentTimeStamp`.
    deviceClock() = nullptr;
    _timeOffset = 0;
}
