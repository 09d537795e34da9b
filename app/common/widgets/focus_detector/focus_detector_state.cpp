/*
 * Turns visible fractions and lifecycle states into gained and lost callbacks, and computes the
 * fraction itself by cutting an item's rectangle down clip by clip. The flags isVisible and
 * isInForeground carry the state between calls and change before a callback runs.
 */
#include "common/widgets/focus_detector/focus_detector_state.h"

#include <cmath>

void FocusDetectorState::_notifyVisibilityStatusChange(double fraction)
{
    if (!isInForeground || std::isnan(fraction)) {
        return;
    }
    bool gained = false, lost = false;
    switch (policy) {
    case VisibilityPolicy::begin:
        gained = fraction > 0;
        lost = fraction == 0;
        break;
    case VisibilityPolicy::center:
        gained = fraction >= 0.5;
        lost = fraction < 0.5;
        break;
    case VisibilityPolicy::end:
        gained = fraction >= 1.0;
        lost = fraction < 1.0;
        break;
    }
    const bool wasVisible = isVisible;
    if (!wasVisible && gained) {
        isVisible = true;
        call(onVisibilityGained);
    }
    if (wasVisible && lost) {
        isVisible = false;
        call(onFocusLost);
        call(onVisibilityLost);
    }
}

void FocusDetectorState::_notifyPlaneTransition(AppLifecycleState state)
{
    // This cannot block a resume: isInForeground turns false only while isVisible is true, and
    // fractions are ignored until it is true again, so isVisible stays set meanwhile.
    if (!isVisible) {
        return;
    }
    if (state == AppLifecycleState::resumed && !isInForeground) {
        isInForeground = true;
    } else if (state == AppLifecycleState::paused && isInForeground) {
        isInForeground = false;
        call(onFocusLost);
    }
}

double visibleFraction(const QRectF &item, const QList<QRectF> &clips)
{
    const double area = item.width() * item.height();
    // Written as a negation so that a NaN area also ends here, before the division.
    if (!(area > 0)) {
        return 0;
    }
    QRectF seen = item;
    for (const QRectF &clip : clips) {
        seen = seen.intersected(clip);
        if (seen.isEmpty()) {
            return 0;
        }
    }
    // An item of 200 by 100 with its lower half below the window keeps 10000 of 20000, or 0.5,
    // which is just enough for center.
    return std::clamp(seen.width() * seen.height() / area, 0.0, 1.0);
}
