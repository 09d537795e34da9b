#include "common/utils/time_util.h"

#include "common/utils/sp_utils.h"

#include <QDateTime>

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
            _timeOffset = *stored;
        }
    }
    return deviceNow() + _timeOffset;
}

void TimeUtil::setServerTimeStamp(qint64 timeStamp)
{
    if (timeStamp <= 0) {
        return;
    }
    _timeOffset = timeStamp - deviceNow();
    SpUtils::setInt(QString::fromLatin1(kTimeOffsetKey), _timeOffset);
}

void TimeUtil::setDeviceClockForTest(std::function<qint64()> clock)
{
    deviceClock() = std::move(clock);
}

void TimeUtil::resetForTest()
{
    deviceClock() = nullptr;
    _timeOffset = 0;
}
