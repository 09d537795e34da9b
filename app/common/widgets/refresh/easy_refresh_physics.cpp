/*
 * Holds the arithmetic of pulling a list past its ends: damping a drag, cutting a move at an end
 * that may not bounce, and carrying speed over. The methods work on the metrics they are given and
 * return a number; moving the list is left to the caller.
 */
#include "easy_refresh_physics.h"

#include <algorithm>
#include <cmath>

double EasyRefreshPhysics::applyPhysicsToUserOffset(const ScrollMetrics &position, double offset)
{
    const double min = position.minScrollExtent;
    const double max = position.maxScrollExtent;
    const double pixels = position.pixels;
    m_trailingLimit = max;
    if (min <= pixels && pixels <= max) {
        return offset;
    }
    const double overStart = std::max(min - pixels, 0.0);
    const double overEnd = std::max(pixels - max, 0.0);
    const double over = std::max(overStart, overEnd);
    const bool easing = (overStart > 0 && offset < 0) || (overEnd > 0 && offset > 0);
    const double magnitude = std::abs(offset);
    const double viewport = position.viewportDimension > 0 ? position.viewportDimension : 1.0;
    // Easing back counts the distance left after the move, so it is damped less: 60 over in a 600
    // viewport, a move of 30 gives f 0.05 and applies about 14.1, against 0.1 and 12.6 when
    // pulling further.
    const double f = easing ? (over - magnitude) / viewport : over / viewport;
    const double friction = 0.52 * (1 - f) * (1 - f);

    double applied = magnitude;
    if (over > 0 && friction > 0) {
        const double limit = over / friction;
        // Only the part up to limit is damped; the rest counts in full. With over 10 and friction
        // 0.5, limit is 20 and a move of 50 applies 10 + 30 = 40.
        applied = magnitude < limit ? magnitude * friction : over + (magnitude - limit);
    }
    const double result = offset < 0 ? -applied : applied;
    m_trailingLimit = std::max(max + result, 0.0);
    return result;
}

double EasyRefreshPhysics::applyBoundaryConditions(
    const ScrollMetrics &position, double value, BouncingSettings bouncing, double extraExtent)
{
    const double min = position.minScrollExtent;
    const double max = position.maxScrollExtent;
    const double pixels = position.pixels;
    if (!bouncing.top) {
        if (value < pixels && pixels <= min) {
            return value - pixels;
        }
        if (value < min && min < pixels) {
            return value - min;
        }
        if (value < min) {
            // Still past the top but coming back: value less this result is min - 0.0001, a hair
            // beyond the edge.
            return value - min + 0.0001;
        }
    }
    const bool bottomOverScroll = extraExtent > 0;
    if (!bouncing.bottom && !bottomOverScroll) {
        if (max <= pixels && pixels < value) {
            return value - pixels;
        }
        if (pixels < max && max < value) {
            return value - max;
        }
        if (value > max) {
            return value - max;
        }
    }
    return 0;
}

double EasyRefreshPhysics::adjustPositionForNewDimensions(double newPixels, TaskState &taskState)
{
    if (taskState.callFinishLoad) {
        taskState = taskState.copy({}, {}, {}, {}, false);
    }
    return newPixels;
}

double EasyRefreshPhysics::carriedMomentum(double velocity)
{
    const double sign = velocity < 0 ? -1.0 : (velocity > 0 ? 1.0 : 0.0);
    // The power works on the magnitude and the sign is put back after: 1000 gives about 650, and
    // the result is capped at 40000 either way.
    return sign * std::min(0.000816 * std::pow(std::abs(velocity), 1.967), 40000.0);
}
