#pragma once

#include <QtGlobal>
#include <functional>

// The server-corrected clock. The offset (server minus device, in ms) arrives with the remote
// settings and is kept in the preferences so it is right before the first reply of a run.
class TimeUtil
{
public:
    static constexpr auto kTimeOffsetKey = "time_offset";

    // Milliseconds since the epoch, corrected by the server offset.
    static qint64 currentTimeStamp();
    // Milliseconds since the epoch on the device's own clock, uncorrected.
    static qint64 localTimeStamp() { return deviceNow(); }
    // The back end's current time in ms; 0 or less is ignored.
    static void setServerTimeStamp(qint64 timeStamp);

    // Tests: replace the device clock (ms since the epoch) and forget the offset.
    static void setDeviceClockForTest(std::function<qint64()> clock);
    static void resetForTest();

private:
    static qint64 deviceNow();
    static qint64 _timeOffset;
};
