/*
 * Gives the position and speed of a released list in closed form for a time t, so no state changes
 * between queries. The constructor picks the path: a spring at once when the list is already past
 * an edge, otherwise friction, followed by a spring if friction would carry it over an edge. The
 * query methods follow that choice and count the spring's time from the hand-over.
 */
#include "bouncing_simulation.h"

#include <algorithm>

namespace {
// A spring of mass 0.5 and stiffness 100, slightly overdamped (ratio 1.1), so the list settles
// on the edge without swinging past it.
constexpr double kMass = 0.5;
constexpr double kStiffness = 100.0;
constexpr double kRatio = 1.1;
constexpr double kMaxSpringTransferVelocity = 5000.0;
} // namespace

void BouncingSimulation::Spring::init(double start, double end_, double velocity)
{
    end = end_;
    const double damping = kRatio * 2.0 * std::sqrt(kMass * kStiffness);
    // A ratio above 1 keeps this positive (242 - 200 = 42) and gives two distinct negative roots,
    // about -22.0 and -9.1. At exactly 1 they would coincide and c2 would divide by zero.
    const double cmk = damping * damping - 4 * kMass * kStiffness;
    r1 = (-damping - std::sqrt(cmk)) / (2.0 * kMass);
    r2 = (-damping + std::sqrt(cmk)) / (2.0 * kMass);
    const double distance = start - end;
    // Solves c1 + c2 = distance and c1 * r1 + c2 * r2 = velocity, the state at t = 0.
    c2 = (velocity - r1 * distance) / (r2 - r1);
    c1 = distance - c2;
}

BouncingSimulation::BouncingSimulation(double position, double velocity, double leadingExtent, double trailingExtent)
{
    if (position < leadingExtent) {
        m_springOnly = m_hasSpring = true;
        m_spring.init(position, leadingExtent, velocity);
        return;
    }
    if (position > trailingExtent) {
        m_springOnly = m_hasSpring = true;
        m_spring.init(position, trailingExtent, velocity);
        return;
    }
    m_friction.position = position;
    m_friction.velocity = velocity;
    if (velocity == 0) {
        return;
    }
    const double finalX = m_friction.finalX();
    // From 0 at 1000 with the edge at 300, friction would rest near 499, so the spring takes over
    // after about 0.46 s at a speed near 399.
    if (velocity > 0 && finalX > trailingExtent) {
        m_springTime = m_friction.timeAtX(trailingExtent);
        m_hasSpring = true;
        m_spring.init(
            trailingExtent, trailingExtent, std::min(m_friction.dx(m_springTime), kMaxSpringTransferVelocity));
    } else if (velocity < 0 && finalX < leadingExtent) {
        m_springTime = m_friction.timeAtX(leadingExtent);
        m_hasSpring = true;
        m_spring.init(leadingExtent, leadingExtent, std::max(m_friction.dx(m_springTime), -kMaxSpringTransferVelocity));
    }
}

double BouncingSimulation::x(double t) const
{
    if (m_springOnly) {
        return m_spring.x(t);
    }
    if (m_hasSpring && t > m_springTime) {
        return m_spring.x(t - m_springTime);
    }
    return m_friction.x(t);
}

double BouncingSimulation::dx(double t) const
{
    if (m_springOnly) {
        return m_spring.dx(t);
    }
    if (m_hasSpring && t > m_springTime) {
        return m_spring.dx(t - m_springTime);
    }
    return m_friction.dx(t);
}

bool BouncingSimulation::isDone(double t) const
{
    if (m_springOnly) {
        return m_spring.isDone(t);
    }
    if (m_hasSpring && t > m_springTime) {
        return m_spring.isDone(t - m_springTime);
    }
    return std::abs(m_friction.dx(t)) < toleranceVelocity;
}

double BouncingSimulation::finalPosition(double t) const
{
    // A finished spring rests exactly on its edge, so a header waiting for its exact extent sees it.
    if (m_springOnly || (m_hasSpring && t > m_springTime)) {
        return m_spring.end;
    }
    // Once done, friction rests where it is at t, up to about 10 pixels short of finalX.
    return m_friction.x(t);
}
