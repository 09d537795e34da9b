#pragma once

#include "bouncing_simulation.h"
#include "easy_refresh_physics.h"
#include "task_state.h"

#include <QtGlobal>
#include <functional>

class RefreshFrameClock;

// The scroll position of a refreshable list and what moves it: the finger (drag with the
// physics' resistance, then a fling), the wheel, programmatic jumps and linear animations, and the
// spring back into range. Offset 0 is the list top; negative is pulled past it. Every change asks
// the frame clock for a frame.
class RefreshScrollPosition
{
public:
    explicit RefreshScrollPosition(RefreshFrameClock &clock);

    double pixels() const { return m_pixels; }
    double minScrollExtent() const { return m_minScrollExtent; }
    double maxScrollExtent() const { return m_maxScrollExtent; }
    bool focus() const { return m_focus; }
    BouncingSettings bouncing() const { return m_bouncing; }
    // New edge rules start with fresh physics.
    void setBouncing(BouncingSettings settings);
    void setViewportDimension(double value) { m_viewportDimension = value; }
    // The empty space below short content, which the bottom edge rule allows for.
    void setExtraExtent(double value) { m_extraExtent = value; }
    double extraExtent() const { return m_extraExtent; }

    void dragStart();
    void dragUpdate(double fingerDelta);
    void dragEnd(double fingerVelocity);
    // Within the range only; never pulls past an edge.
    void scrollBy(double delta);
    void jumpTo(double offset);
    // `onEnd` runs after the frame that ends the animation, also when another motion interrupts it.
    void animateTo(double offset, int durationMs, std::function<void()> onEnd = nullptr);
    // Moves whatever runs to time `now` (milliseconds of the frame clock).
    void tick(qint64 now);

    // A layout change of `correction` (the header gained or lost its held extent) moves the offset
    // with it, so the content stays put.
    void correctBy(double correction);
    // The list re-estimated where its content starts (rows of other heights came or went beyond
    // the viewport): the offset moves by `correction` so the content stays put on the screen. A
    // programmatic move keeps its target and its remaining time; a fling its velocity.
    void followContent(double correction);
    // The content's extent changed; a finished load's new rows must not move the list. Consumes
    // the task state's callFinishLoad.
    void applyNewDimensions(double maxScrollExtent, TaskState &task);
    // After a frame: a list left outside its range with nothing moving it springs back.
    void settle();

    // Holds the list at its end: while its rows grow back after it was shown again, its end moves
    // and the list goes with it. Any move ends the hold (a drag, a wheel step that moves it, a jump
    // or an animation, whoever asks).
    void holdEnd();
    // The list's rows came or went (a load's page): they follow below what shows.
    void releaseEnd() { m_endHeld = false; }
    bool endHeld() const { return m_endHeld; }
    // After the extent changed: a held list goes to its new end; true when it moved.
    bool followHeldEnd();

private:
    enum class Activity { Idle, Drag, Ballistic, Driven };

    ScrollMetrics metrics() const;
    double setPixels(double value);
    void beginActivity(Activity next);
    void goIdle() { beginActivity(Activity::Idle); }
    // A new fling or spring; `fromDrag`: it ends a drag, whose damped last step past the end may
    // have left a trailing limit short of the end (every other motion springs back to the end).
    void startBallistic(double velocity, bool fromDrag);
    // The running fling or spring again from where the list is now, with the same trailing rule.
    void goBallistic(double velocity);
    double ballisticVelocity() const;
    // The velocity a running fling or spring keeps when it starts again from a new position.
    double carriedVelocity() const;

    RefreshFrameClock &m_clock;
    double m_pixels = 0;
    double m_minScrollExtent = 0;
    double m_maxScrollExtent = 0;
    double m_viewportDimension = 0;
    double m_extraExtent = 0;
    bool m_focus = false;
    BouncingSettings m_bouncing;
    EasyRefreshPhysics m_physics;

    Activity m_activity = Activity::Idle;
    BouncingSimulation m_simulation;
    bool m_ballisticFromDrag = false;
    bool m_endHeld = false;
    qint64 m_activityStart = 0;
    double m_drivenFrom = 0;
    double m_drivenTo = 0;
    int m_drivenDuration = 0;
    std::function<void()> m_drivenOnEnd;
};
