#include "refresh_scroll_position.h"

#include "refresh_frame_clock.h"

#include <algorithm>
#include <cmath>

RefreshScrollPosition::RefreshScrollPosition(RefreshFrameClock &clock)
    : m_clock(clock)
{
}

void RefreshScrollPosition::setBouncing(BouncingSettings settings)
{
    m_bouncing = settings;
    m_physics = EasyRefreshPhysics();
}

ScrollMetrics RefreshScrollPosition::metrics() const
{
    ScrollMetrics m;
    m.minScrollExtent = m_minScrollExtent;
    m.maxScrollExtent = m_maxScrollExtent;
    m.pixels = m_pixels;
    m.viewportDimension = m_viewportDimension;
    return m;
}

double RefreshScrollPosition::setPixels(double value)
{
    const double refused = EasyRefreshPhysics::applyBoundaryConditions(metrics(), value, m_bouncing, m_extraExtent);
    m_pixels = value - refused;
    m_clock.requestFrame();
    return refused;
}

double RefreshScrollPosition::ballisticVelocity() const
{
    return m_simulation.dx((m_clock.now() - m_activityStart) / 1000.0);
}

void RefreshScrollPosition::correctBy(double correction)
{
    m_pixels += correction;
    // A running programmatic pull keeps its distance from the content.
    if (m_activity == Activity::Driven) {
        m_drivenFrom += correction;
        m_drivenTo += correction;
    } else if (m_activity == Activity::Ballistic) {
        const double velocity = ballisticVelocity();
        m_clock.postFrame(&m_clock, [this, velocity] {
            if (m_activity == Activity::Ballistic) {
                goBallistic(velocity);
            }
        });
    }
}

void RefreshScrollPosition::followContent(double correction)
{
    if (correction == 0 || !std::isfinite(correction)) {
        return;
    }
    const bool wasInRange = m_pixels >= m_minScrollExtent;
    const bool wasAtTop = std::abs(m_pixels - m_minScrollExtent) < 0.5;
    m_pixels += correction;
    // A better estimate of where the content starts is no pull: a resting list that it takes past
    // its top rests at the top, with no header shown and nothing told that the header moved. A
    // list resting at its top stays there: nothing lies above its first row, and a list jumped to
    // its top from far down builds its rows there from an estimate that then moves.
    if (m_activity == Activity::Idle && ((wasInRange && m_pixels < m_minScrollExtent) || wasAtTop)) {
        m_pixels = m_minScrollExtent;
    }
    if (m_activity == Activity::Driven) {
        const qint64 now = m_clock.now();
        m_drivenDuration = std::max(0, m_drivenDuration - int(now - m_activityStart));
        m_drivenFrom = m_pixels;
        m_activityStart = now;
    } else if (m_activity == Activity::Ballistic) {
        goBallistic(carriedVelocity());
    }
    m_clock.requestFrame();
}

void RefreshScrollPosition::applyNewDimensions(double maxScrollExtent, TaskState &task)
{
    if (maxScrollExtent == m_maxScrollExtent) {
        return;
    }
    m_maxScrollExtent = maxScrollExtent;
    m_pixels = EasyRefreshPhysics::adjustPositionForNewDimensions(m_pixels, task);
    if (m_activity == Activity::Ballistic) {
        goBallistic(carriedVelocity());
    }
}

double RefreshScrollPosition::carriedVelocity() const
{
    // A fling goes on in its direction. A spring back into range that the list's new extent or
    // start interrupted starts again from rest: its speed was towards an edge that has moved, and
    // carried on inside the range it would fling the list away from where it rests.
    return m_ballisticFromDrag ? ballisticVelocity() : 0.0;
}

void RefreshScrollPosition::settle()
{
    if (m_activity == Activity::Idle && (m_pixels < m_minScrollExtent || m_pixels > m_maxScrollExtent)) {
        startBallistic(0, false);
    }
}

void RefreshScrollPosition::holdEnd()
{
    goIdle();
    m_pixels = m_maxScrollExtent;
    m_endHeld = true;
    m_clock.requestFrame();
}

bool RefreshScrollPosition::followHeldEnd()
{
    if (!m_endHeld || m_activity != Activity::Idle || m_pixels == m_maxScrollExtent) {
        return false;
    }
    m_pixels = m_maxScrollExtent;
    return true;
}

void RefreshScrollPosition::beginActivity(Activity next)
{
    if (m_activity == Activity::Driven && m_drivenOnEnd) {
        // An interrupted animation still reports its end, after the current frame.
        auto onEnd = std::move(m_drivenOnEnd);
        m_drivenOnEnd = nullptr;
        m_clock.postFrame(&m_clock, std::move(onEnd));
        m_clock.requestFrame();
    }
    m_activity = next;
    m_activityStart = m_clock.now();
    m_clock.setMoving(m_activity == Activity::Ballistic || m_activity == Activity::Driven);
}

void RefreshScrollPosition::dragStart()
{
    m_endHeld = false;
    beginActivity(Activity::Drag);
    m_focus = true;
    m_clock.requestFrame();
}

void RefreshScrollPosition::dragUpdate(double fingerDelta)
{
    if (m_activity != Activity::Drag || fingerDelta == 0) {
        return;
    }
    const double applied = m_physics.applyPhysicsToUserOffset(metrics(), fingerDelta);
    setPixels(m_pixels - applied);
}

void RefreshScrollPosition::dragEnd(double fingerVelocity)
{
    if (m_activity != Activity::Drag) {
        return;
    }
    m_focus = false;
    double velocity = -fingerVelocity;
    if (std::abs(velocity) < EasyRefreshPhysics::minFlingVelocity) {
        velocity = 0;
    }
    velocity = std::clamp(velocity, -EasyRefreshPhysics::maxFlingVelocity, EasyRefreshPhysics::maxFlingVelocity);
    startBallistic(velocity, true);
    m_clock.requestFrame();
}

void RefreshScrollPosition::scrollBy(double delta)
{
    if (m_activity == Activity::Drag) {
        return;
    }
    goIdle();
    const double target = std::clamp(m_pixels + delta, m_minScrollExtent, m_maxScrollExtent);
    // A wheel never pulls the list past an edge, but it may bring one back into range. A wheel
    // turned on at the end moves nothing: a held end stays held.
    if ((delta > 0 && target > m_pixels) || (delta < 0 && target < m_pixels)) {
        m_endHeld = false;
        setPixels(target);
    }
}

void RefreshScrollPosition::jumpTo(double offset)
{
    m_endHeld = false;
    goIdle();
    m_pixels = offset;
    m_clock.requestFrame();
}

void RefreshScrollPosition::animateTo(double offset, int durationMs, std::function<void()> onEnd)
{
    m_endHeld = false;
    beginActivity(Activity::Driven);
    m_drivenFrom = m_pixels;
    m_drivenTo = offset;
    m_drivenDuration = std::max(durationMs, 0);
    m_drivenOnEnd = std::move(onEnd);
    if (m_drivenDuration == 0) {
        tick(m_clock.now());
    }
}

void RefreshScrollPosition::startBallistic(double velocity, bool fromDrag)
{
    m_ballisticFromDrag = fromDrag;
    goBallistic(velocity);
}

void RefreshScrollPosition::goBallistic(double velocity)
{
    const ScrollMetrics m = metrics();
    const bool inRange = m.pixels >= m.minScrollExtent && m.pixels <= m.maxScrollExtent;
    if (std::abs(velocity) < BouncingSimulation::toleranceVelocity && inRange) {
        goIdle();
        return;
    }
    // The trailing limit is what the last drag left (0 before any drag): a list that came past its
    // end another way (its rows re-estimated shorter, a programmatic move) springs back to its end,
    // not to its top or to where an older drag's end lay.
    const double trailing
        = m_ballisticFromDrag ? std::min(m_physics.trailingLimit(), m.maxScrollExtent) : m.maxScrollExtent;
    beginActivity(Activity::Ballistic);
    m_simulation
        = BouncingSimulation(m.pixels, velocity * 0.91, m.minScrollExtent, std::max(trailing, m.minScrollExtent));
}

void RefreshScrollPosition::tick(qint64 t)
{
    if (m_activity == Activity::Ballistic) {
        const double seconds = (t - m_activityStart) / 1000.0;
        if (m_simulation.isDone(seconds)) {
            setPixels(m_simulation.finalPosition(seconds));
            goIdle();
        } else if (setPixels(m_simulation.x(seconds)) != 0) {
            goIdle();
        }
    } else if (m_activity == Activity::Driven) {
        const double progress
            = m_drivenDuration <= 0 ? 1.0 : std::min(1.0, double(t - m_activityStart) / m_drivenDuration);
        setPixels(m_drivenFrom + (m_drivenTo - m_drivenFrom) * progress);
        if (progress >= 1.0) {
            auto onEnd = std::move(m_drivenOnEnd);
            m_drivenOnEnd = nullptr;
            startBallistic(0, false);
            if (onEnd) {
                m_clock.postFrame(&m_clock, std::move(onEnd));
                m_clock.requestFrame();
            }
        }
    }
}
