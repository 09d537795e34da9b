/*
 * Accepts a tap only once kQuietMs have passed since the last accepted one; a refused tap does not
 * restart that wait.
 */
#include "qz_tap_debounce.h"

QZTapDebounce::QZTapDebounce(QObject *parent)
    : QObject(parent)
{
    _clock.start();
}

bool QZTapDebounce::tryTap(qint64 nowMs)
{
    if (_lastAccepted && nowMs - *_lastAccepted < kQuietMs) {
        return false;
    }
    _lastAccepted = nowMs;
    emit canTapChanged();
    return true;
}

bool QZTapDebounce::tap()
{
    return tryTap(_clock.elapsed());
}

bool QZTapDebounce::canTap() const
{
    return !_lastAccepted || _clock.elapsed() - *_lastAccepted >= kQuietMs;
}
