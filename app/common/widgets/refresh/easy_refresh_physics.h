#pragma once

#include "task_state.h"

// What the physics reads of the scroll position (logical pixels).
struct ScrollMetrics {
    double minScrollExtent = 0;
    double maxScrollExtent = 0;
    double pixels = 0;
    double viewportDimension = 0;
};

// Scroll physics of a refreshable list: the list may be pulled past an edge with growing
// resistance, and an edge is enforced only where bouncing is switched off.
class EasyRefreshPhysics
{
public:
    static constexpr double minFlingVelocity = 100.0;
    static constexpr double dragStartDistanceMotionThreshold = 3.5;
    static constexpr double maxFlingVelocity = 8000.0;

    // The part of a finger step (`offset`, positive when the finger moves towards the top edge's
    // outside) that moves the list. Records the trailing limit that the next fling springs back to.
    double applyPhysicsToUserOffset(const ScrollMetrics &position, double offset);

    // The part of the proposed offset `value` that is refused; the list ends at value - result.
    static double applyBoundaryConditions(
        const ScrollMetrics &position, double value, BouncingSettings bouncing, double extraExtent);

    // Keeps the list still when a finished load changes the content's extent; consumes the
    // task state's callFinishLoad.
    static double adjustPositionForNewDimensions(double newPixels, TaskState &taskState);

    static double carriedMomentum(double velocity);

    double trailingLimit() const { return m_trailingLimit; }

private:
    double m_trailingLimit = 0;
};
