/*
 * Scroll rules in pure functions: each call gets the current metrics and answers without keeping
 * state. A finger step is damped past an edge, a proposed offset is checked against the start, and
 * a release yields a simulation or none. Offsets grow towards the end, finger steps towards the
 * start.
 */
#include "common/widgets/position_list/custom_bouncing_scroll_physics.h"

#include <algorithm>
#include <cmath>

namespace {
bool outOfRange(const ScrollMetrics &p)
{
    return p.pixels < p.minScrollExtent || p.pixels > p.maxScrollExtent;
}
} // namespace

double CustomBouncingScrollPhysics::applyPhysicsToUserOffset(const ScrollMetrics &position, double offset)
{
    if (!outOfRange(position)) {
        return offset;
    }
    const double pastStart = std::max(position.minScrollExtent - position.pixels, 0.0);
    const double pastEnd = std::max(position.pixels - position.maxScrollExtent, 0.0);
    const double past = std::max(pastStart, pastEnd);
    // Easing means the finger brings the content back into range; friction is then taken at the
    // place the step would reach, so returning is lighter than pulling further out.
    const bool easing = (pastStart > 0 && offset < 0) || (pastEnd > 0 && offset > 0);
    const double dimension = position.viewportDimension > 0 ? position.viewportDimension : 1.0;
    const double x = easing ? (past - std::abs(offset)) / dimension : past / dimension;
    // With a viewport of 500 and 50 past the end, a step of -10 gives x = 0.1, friction 0.4212 and
    // a move of -4.212.
    const double friction = 0.52 * std::pow(1 - x, 2);
    const double d = std::abs(offset);
    double moved = d;
    if (past > 0 && friction > 0) {
        moved = d < past / friction ? d * friction : past + (d - past / friction);
    }
    return offset < 0 ? -moved : moved;
}

// Only the start is guarded. From 5 to a proposed -3 the answer is -3, so the caller lands on 0;
// an overshoot at the end is let through.
double CustomBouncingScrollPhysics::applyBoundaryConditions(const ScrollMetrics &position, double value)
{
    const double p = position.pixels;
    const double minimum = position.minScrollExtent;
    if (value < p && p <= minimum) {
        return value - p;
    }
    if (value < minimum && minimum < p) {
        return value - minimum;
    }
    return 0;
}

std::optional<BouncingSimulation> CustomBouncingScrollPhysics::createBallisticSimulation(
    const ScrollMetrics &position, double velocity)
{
    // Out of range, even a release at no speed needs a simulation, or the list would stay past its
    // edge.
    if (std::abs(velocity) >= BouncingSimulation::toleranceVelocity || outOfRange(position)) {
        return BouncingSimulation(position.pixels, velocity, position.minScrollExtent, position.maxScrollExtent);
    }
    return std::nullopt;
}

double CustomBouncingScrollPhysics::carriedMomentum(double velocity)
{
    // The sign is kept apart because the power works on the magnitude: 1000 gives about 650, -1000
    // about -650, and the cap is 40000.
    const double sign = velocity < 0 ? -1.0 : (velocity > 0 ? 1.0 : 0.0);
    return sign * std::min(0.000816 * std::pow(std::abs(velocity), 1.967), 40000.0);
}
