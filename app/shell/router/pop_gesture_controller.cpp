/*
 * Turns the pointer positions of one press into a back swipe. A press arms the drag, its start
 * resets the direction, updates choose a direction and move the progress, and the release asks the
 * wrapper for a settle animation. The wrapper must report the end of that animation, because new
 * swipes stay blocked until it does.
 */
#include "shell/router/pop_gesture_controller.h"

#include <QQuickItem>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

void collectScrollables(QQuickItem *item, QList<QPointer<QObject>> &out)
{
    if (!item) {
        return;
    }
    // The class is matched by name, which covers derived types such as ListView. The search goes
    // on below a match, so nested scrollables are found too.
    if (item->inherits("QQuickFlickable")) {
        out.append(item);
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        collectScrollables(child, out);
    }
}

} // namespace

bool PopGestureController::isPopGestureEnabled(const Route &route)
{
    return !route.isFirst && !route.hasLocalHistory && !route.hasWillPopCallback && route.transitionCompleted
        && !route.userGestureInProgress && !route.scrolling;
}

PopGestureController::Settle PopGestureController::decideSettle(double velocity, double progress)
{
    bool pop;
    // From one page width per second the direction alone decides: 1.2 pops even at progress 0.9,
    // and -1.2 stays even at 0.1. Slower releases go by position, and exactly 0.5 pops.
    if (std::abs(velocity) >= 1.0) {
        pop = velocity > 0;
    } else {
        pop = progress <= 0.5;
    }
    Settle settle;
    settle.pop = pop;
    if (pop) {
        settle.target = 0.0;
        // The time shrinks with the distance left: popping from 0.25 takes 200 ms.
        settle.durationMs = int(std::floor(kSettleScaleMs * progress));
    } else {
        settle.target = 1.0;
        // Sliding back from 0.75 takes 200 ms; from 0.25 it would take 600 and is capped at 300.
        settle.durationMs = std::min(int(std::floor(kSettleScaleMs * (1.0 - progress))), kMaxStayMs);
    }
    return settle;
}

PopGestureController::PopGestureController(QObject *parent)
    : QObject(parent)
{
}

void PopGestureController::setProgress(qreal value)
{
    value = std::clamp<qreal>(value, 0.0, 1.0);
    // qFuzzyCompare is relative and unreliable near zero, hence the shift by 1.
    if (qFuzzyCompare(value + 1.0, m_progress + 1.0)) {
        return;
    }
    m_progress = value;
    Q_EMIT progressChanged();
}

void PopGestureController::setPageWidth(qreal width)
{
    if (width != m_pageWidth) {
        m_pageWidth = width;
        Q_EMIT pageWidthChanged();
    }
}

void PopGestureController::setRightToLeft(bool value)
{
    if (value != m_rightToLeft) {
        m_rightToLeft = value;
        Q_EMIT rightToLeftChanged();
    }
}

bool PopGestureController::routeAllowsGesture(bool isFirst, bool transitionCompleted, bool userGestureInProgress) const
{
    Route route;
    route.isFirst = isFirst;
    route.transitionCompleted = transitionCompleted;
    route.userGestureInProgress = userGestureInProgress;
    route.scrolling = isScrolling();
    return isPopGestureEnabled(route) && !m_settling;
}

bool PopGestureController::isScrolling() const
{
    if (m_scrollingForTest) {
        return true;
    }
    for (const QPointer<QObject> &flickable : m_scrollables) {
        // Flickable's `moving` stays true while a flick coasts after release. Items deleted since
        // the press read as null and are skipped.
        if (flickable && flickable->property("moving").toBool()) {
            return true;
        }
    }
    return false;
}

void PopGestureController::pointerDown(bool enabled, QQuickItem *page)
{
    // The list is rebuilt before isScrolling() reads it, so a page still coasting at the press
    // rules out the whole drag.
    m_scrollables.clear();
    collectScrollables(page, m_scrollables);
    m_scrollingAtDown = isScrolling();
    m_enabledForDrag = enabled && !m_scrollingAtDown && !m_settling;
}

void PopGestureController::dragStart(QPointF globalPosition)
{
    if (!m_enabledForDrag) {
        return;
    }
    m_started = true;
    m_dragStart = globalPosition;
    m_last = globalPosition;
    if (m_decision != Undecided) {
        m_decision = Undecided;
        Q_EMIT decisionChanged();
    }
}

void PopGestureController::dragUpdate(QPointF globalPosition)
{
    if (!m_started) {
        return;
    }
    const double deltaX = globalPosition.x() - m_last.x();
    // Updated even while something scrolls, so the page does not jump by the scrolled distance
    // afterwards.
    m_last = globalPosition;
    if (isScrolling()) {
        return;
    }
    if (m_decision == Undecided) {
        const double dx = std::abs(globalPosition.x() - m_dragStart.x());
        const double dy = std::abs(globalPosition.y() - m_dragStart.y());
        // Each axis is measured alone: (25, 10) is horizontal, (15, 15) is still undecided, and a
        // tie such as (21, 21) is vertical.
        if (dx > kDecisionDistance || dy > kDecisionDistance) {
            m_decision = dx > dy ? Horizontal : Vertical;
            if (m_decision == Horizontal && !m_gesture) {
                m_gesture = true;
                Q_EMIT gestureStarted();
            }
            Q_EMIT decisionChanged();
        }
    }
    if (m_decision == Horizontal && m_gesture && m_pageWidth > 0) {
        // Moving 40 pixels right on a 400-pixel page lowers progress by 0.1; right-to-left flips
        // the sign. Movement from updates before the decision is not made up.
        setProgress(m_progress - _convertToLogical(deltaX / m_pageWidth));
    }
}

void PopGestureController::dragEnd(qreal velocityX)
{
    if (!m_started) {
        return;
    }
    m_started = false;
    if (m_decision != Horizontal) {
        return;
    }
    // 600 pixels per second on a 400-pixel page is 1.5. Without a width the speed counts as 0,
    // leaving the choice to progress.
    const double velocity = m_pageWidth > 0 ? _convertToLogical(velocityX / m_pageWidth) : 0.0;
    endGesture(velocity);
}

void PopGestureController::dragCancel()
{
    if (!m_started) {
        return;
    }
    m_started = false;
    if (m_decision != Horizontal) {
        return;
    }
    // With no speed, progress alone decides, so a cancelled drag can still pop.
    endGesture(0.0);
}

void PopGestureController::endGesture(double velocity)
{
    m_decision = Undecided;
    Q_EMIT decisionChanged();
    if (!m_gesture) {
        return;
    }
    m_gesture = false;
    const Settle settle = decideSettle(velocity, m_progress);
    // Set before the signal, so that a wrapper calling settleFinished() from within its handler is
    // not ignored.
    m_settling = true;
    Q_EMIT settleRequested(settle.pop, settle.target, settle.durationMs);
}

void PopGestureController::settleFinished()
{
    if (!m_settling) {
        return;
    }
    m_settling = false;
    // Sent after the animation, not at release, so the gesture counts as running while the page
    // settles.
    Q_EMIT gestureStopped();
}
