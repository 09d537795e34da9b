#pragma once

#include "common/widgets/refresh/bouncing_simulation.h"
#include "common/widgets/refresh/easy_refresh_physics.h"

#include <optional>

// The chat room's list physics: elastic past the end of the content, where the list springs back,
// but clamped at its start, so the content is never pulled down past its first row (a downward
// drag there moves the panel instead). Offsets are finger steps, positive towards the start.
class CustomBouncingScrollPhysics
{
public:
    static constexpr double minFlingVelocity = 100.0;
    static constexpr double dragStartDistanceMotionThreshold = 3.5;

    // The part of a finger step that moves the content.
    static double applyPhysicsToUserOffset(const ScrollMetrics &position, double offset);
    // The part of a proposed change of the scroll offset (to `value`) that is refused.
    static double applyBoundaryConditions(const ScrollMetrics &position, double value);
    // The motion after the finger lifts (`velocity` in scroll units per second), or none.
    static std::optional<BouncingSimulation> createBallisticSimulation(const ScrollMetrics &position, double velocity);
    static double carriedMomentum(double velocity);
};
