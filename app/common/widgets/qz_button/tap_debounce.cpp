/*
 * Measures the quiet time from the last accepted tap: after one at 1000, a tap at 1299 is refused
 * and one at 1300 runs.
 */
#include "tap_debounce.h"

TapDebounce::TapDebounce(QObject *parent)
    : QObject(parent)
{
    _clock.start();
}

bool TapDebounce::tryTap(qint64 nowMs)
{
    if (_lastAccepted && nowMs - *_lastAccepted < kQuietMs) {
        return false;
    }
    _lastAccepted = nowMs;
    emit canTapChanged();
    return true;
}

bool TapDebounce::tap()
{
    return tryTap(_clock.elapsed());
}

bool TapDebounce::canTap() const
{
    return !_lastAccepted || _clock.elapsed() - *_lastAccepted >= kQuietMs;
}
