#include "feature/test_pages/custom_gesture_state.h"

#include <QDateTime>

namespace {
std::function<qint64()> gestureClock;

qint64 nowMs()
{
    return gestureClock ? gestureClock() : QDateTime::currentMSecsSinceEpoch();
}
} // namespace

bool customGestureTap(int &tapCount, qint64 &lastTapTime, qint64 now, int requiredTaps)
{
    const qint64 gap = now - lastTapTime;
    lastTapTime = now;
    if (gap > 1000) {
        tapCount = 0;
    }
    ++tapCount;
    if (tapCount >= requiredTaps) {
        tapCount = 0;
        return true;
    }
    return false;
}

CustomGestureState::CustomGestureState(QObject *parent)
    : QObject(parent)
    , _lastTapTime(nowMs())
{
}

void CustomGestureState::tap()
{
    const bool unlock = customGestureTap(_tapCount, _lastTapTime, nowMs(), _requiredTaps);
    Q_EMIT changed();
    if (unlock) {
        Q_EMIT unlocked();
    }
}

void CustomGestureState::setClockForTest(std::function<qint64()> clock)
{
    gestureClock = std::move(clock);
}
