/*
 * Keeps one scroll offset and moves it by drags, wheel steps, jumps and a timed simulation after a
 * release. A drag runs from dragStart through dragUpdate to dragEnd, which either rests the list
 * or starts the ticker that calls advance until the simulation ends. Drags and simulation steps go
 * through setPixels, where the start boundary is applied; jumps and wheel steps are clamped to the
 * content at both ends.
 */
#include "common/widgets/position_list/positioned_scroll_engine.h"

#include "common/widgets/position_list/custom_bouncing_scroll_physics.h"

#include <algorithm>
#include <cmath>

PositionedScrollEngine::PositionedScrollEngine(QObject *parent)
    : QObject(parent)
{
    m_ticker.setInterval(16);
    // The position follows from the time elapsed, not from a count of ticks, so a late tick does
    // not slow the motion.
    connect(&m_ticker, &QTimer::timeout, this, [this] { advance(m_clock.elapsed() / 1000.0); });
}

void PositionedScrollEngine::setMaxScrollExtent(double value)
{
    value = std::max(0.0, value);
    if (value == m_max) {
        return;
    }
    m_max = value;
    Q_EMIT extentChanged();
    // Content that shrank under a resting list: the list rests at its new end.
    if (!m_dragging && !m_simulation && m_pixels > m_max) {
        m_pixels = m_max;
        Q_EMIT pixelsChanged();
    }
}

double PositionedScrollEngine::setPixels(double value)
{
    const double refused = CustomBouncingScrollPhysics::applyBoundaryConditions(metrics(), value);
    const double next = value - refused;
    if (next != m_pixels) {
        m_pixels = next;
        Q_EMIT pixelsChanged();
    }
    return refused;
}

void PositionedScrollEngine::setScrolling(bool value)
{
    if (m_scrolling == value) {
        return;
    }
    m_scrolling = value;
    Q_EMIT scrollingChanged();
    if (!value) {
        // Sent only on the change from scrolling to rest, when scrolling() already answers false.
        Q_EMIT scrollEnded();
    }
}

void PositionedScrollEngine::stopMotion()
{
    m_ticker.stop();
    m_simulation.reset();
    m_simulationShift = 0;
}

void PositionedScrollEngine::contentStartMoved(double delta)
{
    if (delta == 0) {
        return;
    }
    // Written directly, since setPixels could refuse a move below 0. With an offset of 300 and a
    // delta of 40 the offset becomes 260, and the shift lowers the fling's later positions by 40
    // as well.
    m_pixels -= delta;
    if (m_simulation) {
        m_simulationShift -= delta;
    }
    Q_EMIT pixelsChanged();
}

void PositionedScrollEngine::dragStart()
{
    // Catching a running fling stops its motion but leaves the scrolling flag set, so no
    // scrollEnded is sent between fling and drag.
    stopMotion();
    m_dragging = true;
    setScrolling(true);
}

void PositionedScrollEngine::dragUpdate(double delta)
{
    if (delta == 0) {
        return;
    }
    // The sign turns here: a finger moving down lowers the offset.
    setPixels(m_pixels - CustomBouncingScrollPhysics::applyPhysicsToUserOffset(metrics(), delta));
}

void PositionedScrollEngine::dragEnd(double velocity)
{
    m_dragging = false;
    const double v
        = std::abs(velocity) < CustomBouncingScrollPhysics::minFlingVelocity && !outOfRange() ? 0 : -velocity;
    m_simulation = CustomBouncingScrollPhysics::createBallisticSimulation(metrics(), v);
    m_simulationShift = 0;
    if (!m_simulation) {
        setScrolling(false);
        return;
    }
    m_clock.start();
    m_ticker.start();
}

void PositionedScrollEngine::advance(double seconds)
{
    if (!m_simulation) {
        return;
    }
    const bool done = m_simulation->isDone(seconds);
    const double target = (done ? m_simulation->finalPosition(seconds) : m_simulation->x(seconds)) + m_simulationShift;
    const double refused = setPixels(target);
    // Reaching the first row ends the fling there: the top never bounces.
    if (done || refused != 0) {
        stopMotion();
        setScrolling(false);
    }
}

void PositionedScrollEngine::scrollBy(double delta)
{
    stopMotion();
    setPixels(std::clamp(m_pixels + delta, 0.0, m_max));
    // Raised and dropped at once so that scrollEnded is sent for a wheel step too, though nothing
    // is animated.
    setScrolling(true);
    setScrolling(false);
}

void PositionedScrollEngine::jumpTo(double pixels)
{
    stopMotion();
    // With an extent of 700, a jump to 900 lands on 700.
    const double next = std::clamp(pixels, 0.0, m_max);
    if (next != m_pixels) {
        m_pixels = next;
        Q_EMIT pixelsChanged();
    }
}
