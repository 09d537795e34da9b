#pragma once

#include <QtGlobal>
#include <functional>

// The server-corrected clock. The offset (server minus device, in ms) arrives with the remote
// settings and is kept in the preferences so it is right before the first reply of a run.
class TimeUtil
{
public:
    static constexpr auto kTimeOffsetKey = "time_offset";

    // How far the back end's time may lie from the device's clock and still be taken. The offset is
    // there for a device clock set wrong by hand or in the wrong zone: hours, days, a mistyped day
    // or month, even a mistyped year. Past a year a reply's time is far likelier broken than the
    // device, and taking it would date every request, analytics event and read time by it (a time
    // near the 64-bit end even wraps them negative) until a later reply came; so it is ignored, and
    // so is a stored offset past the bound.
    static constexpr qint64 kMaxOffsetMs = 366LL * 24 * 60 * 60 * 1000;

    // Milliseconds since the epoch, corrected by the server offset.
    static qint64 currentTimeStamp();
    // Milliseconds since the epoch on the device's own clock, uncorrected.
    static qint64 localTimeStamp() { return deviceNow(); }
    // The back end's current time in ms; 0 or less, or a time more than kMaxOffsetMs from the
    // device's clock, is ignored. Returns whether it was taken.
    static bool setServerTimeStamp(qint64 timeStamp);

    // Tests: replace the device clock (ms since the epoch) and forget the offset.
    static void setDeviceClockForTest(std::function<qint64()> clock);
    static void resetForTest();

private:
    static qint64 deviceNow();
    static qint64 _timeOffset;
};
