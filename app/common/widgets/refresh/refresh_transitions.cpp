/*
 * Picks the next state of a pull-to-refresh header and a load footer, and decides when the
 * infinite-load latch fires or clears. Both transition functions start from a result that repeats
 * the input state with every flag off, then send a pull to the drag rules and an ended task to the
 * finish rules. Nothing is kept between calls, so the caller must store the returned state and
 * pass it back at the next pass.
 */
#include "refresh_transitions.h"

#include <cmath>

namespace {

// The rules of the `drag` state, also reached from `inactive` once a pull starts.
HeaderTransitionResult headerDragRules(const HeaderTransitionInput &in, HeaderTransitionResult r)
{
    const double p = in.pulledExtent;
    if (p == 0) {
        r.state = RefreshMode::Inactive;
        return r;
    }
    if (p <= in.triggerDistance) {
        if (in.hasLayoutExtent && !in.hasTask) {
            r.clearLayoutExtentAfterFrame = true;
        }
        r.state = RefreshMode::Drag;
        return r;
    }
    // The pull must pass the trigger strictly; the refresh starts only once the finger is off.
    r.setLayoutExtentAfterFrame = !in.hasLayoutExtent;
    // The extent request above stands whatever this test says: a pull of 80 against a trigger of
    // 70 asks for the extent even while the finger keeps the state at Drag. callRefresh is
    // reported for clearing only when the header arms.
    if (in.refreshEnabled && !in.hasTask && !in.finger) {
        r.clearCallRefresh = in.callRefresh;
        r.startRefreshAfterFrame = true;
        r.state = RefreshMode::Armed;
        return r;
    }
    r.state = RefreshMode::Drag;
    return r;
}

// With a completion duration the header rests in Refreshed and the end comes later. Otherwise it
// ends now and the remaining pull picks the state: a trigger of 70 puts the limit at 7, so 30
// gives Done and 5 gives Inactive.
HeaderTransitionResult headerFinish(const HeaderTransitionInput &in, HeaderTransitionResult r)
{
    if (in.hasCompletionDuration) {
        r.goToDoneAfterCompletion = true;
        r.state = RefreshMode::Refreshed;
        return r;
    }
    r.goToDone = true;
    r.state = in.pulledExtent > in.triggerDistance * 0.1 ? RefreshMode::Done : RefreshMode::Inactive;
    return r;
}

} // namespace

HeaderTransitionResult headerTransition(const HeaderTransitionInput &in)
{
    HeaderTransitionResult r;
    r.state = in.state;
    const double p = in.pulledExtent;
    switch (in.state) {
    case RefreshMode::Inactive:
        if (p <= 0 || (!in.finger && !in.callRefresh)) {
            r.state = RefreshMode::Inactive;
            return r;
        }
        return headerDragRules(in, r);
    case RefreshMode::Drag:
        return headerDragRules(in, r);
    case RefreshMode::Armed:
        if (!in.hasTask) {
            return headerFinish(in, r);
        }
        // The match is exact: with an indicator extent of 70, pulls of 69 and 71 both stay Armed,
        // and only 70 goes on to the task check in the same pass.
        if (p != in.indicatorExtent) {
            r.state = RefreshMode::Armed;
            return r;
        }
        [[fallthrough]];
    case RefreshMode::Refresh:
        if (in.refreshTaskPresent) {
            r.state = RefreshMode::Refresh;
            return r;
        }
        return headerFinish(in, r);
    case RefreshMode::Refreshed:
        r.state = RefreshMode::Refreshed;
        return r;
    case RefreshMode::Done:
        r.state = p > in.triggerDistance * 0.1 ? RefreshMode::Done : RefreshMode::Inactive;
        return r;
    }
    return r;
}

namespace {

// The limit is a fixed 7, while the header's scales with its trigger distance (10 for a trigger of
// 100).
LoadTransitionResult loadDoneRule(const LoadTransitionInput &in, LoadTransitionResult r)
{
    r.goToDone = true;
    r.state = in.pulledExtent > 7 ? LoadMode::Done : LoadMode::Inactive;
    return r;
}

LoadTransitionResult loadDragRules(const LoadTransitionInput &in, LoadTransitionResult r)
{
    const double p = in.pulledExtent;
    if (p == 0) {
        r.state = LoadMode::Inactive;
        return r;
    }
    if (p <= in.triggerDistance) {
        if (in.hasLayoutExtent && !in.hasTask) {
            r.clearLayoutExtentAfterFrame = true;
        }
        r.state = LoadMode::Drag;
        return r;
    }
    // Above the trigger, or not a number.
    r.setLayoutExtentAfterFrame = !in.hasLayoutExtent;
    if (in.loadEnabled && !in.hasTask && !in.finger) {
        r.startLoadAfterFrame = true;
        r.state = LoadMode::Armed;
        return r;
    }
    r.state = LoadMode::Drag;
    return r;
}

} // namespace

LoadTransitionResult loadTransition(const LoadTransitionInput &in)
{
    LoadTransitionResult r;
    r.state = in.state;
    // Tested before the switch, so it freezes the footer in any state, with no side effects.
    if (in.noMore) {
        return r;
    }
    const double p = in.pulledExtent;
    switch (in.state) {
    case LoadMode::Done:
        r.state = LoadMode::Inactive;
        return r;
    case LoadMode::Inactive:
        // NaN fails every ordered comparison, so it needs its own test here; the drag rules then
        // treat it as a pull past the trigger.
        if ((p > 0 || std::isnan(p)) && (in.finger || in.callLoad)) {
            return loadDragRules(in, r);
        }
        r.state = LoadMode::Inactive;
        return r;
    case LoadMode::Drag:
        return loadDragRules(in, r);
    case LoadMode::Armed:
        if (!in.hasTask) {
            return loadDoneRule(in, r);
        }
        // Unlike the header's exact match, a pull below the extent also goes on: against 60, 65
        // waits while 50 reaches the task check.
        if (p > in.indicatorExtent) {
            r.state = LoadMode::Armed;
            return r;
        }
        [[fallthrough]];
    case LoadMode::Load:
        if (in.loadTaskPresent) {
            r.state = LoadMode::Load;
            return r;
        }
        return loadDoneRule(in, r);
    case LoadMode::Loaded:
        return r;
    }
    return r;
}

// Fires while more than 1 px remains to paint and the empty extent does not fill it: 50 remaining
// with 0 empty fires, 50 with 80 clears. On a tie only a negative cache origin fires. Ordinary
// numbers always give Fire or Clear; None is left for NaN.
InfiniteLoadAction infiniteLoadAction(double remainingPaintExtent, double extraExtent, double cacheOrigin)
{
    const double r = remainingPaintExtent;
    if (r > 1 && (extraExtent < r || (extraExtent == r && cacheOrigin < 0))) {
        return InfiniteLoadAction::Fire;
    }
    if (r <= 1 || extraExtent > 0 || extraExtent == r) {
        return InfiniteLoadAction::Clear;
    }
    return InfiniteLoadAction::None;
}
