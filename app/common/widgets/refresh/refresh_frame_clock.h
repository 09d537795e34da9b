#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

// The refresh engine's time: frames requested by anyone are coalesced into one pass on the event
// loop; work that must follow a layout pass waits in a post-frame queue; delayed steps wait for
// their time. While something moves, a 16 ms ticker drives the motion. With the manual clock
// (tests) time stands still until advance() moves it on.
class RefreshFrameClock : public QObject
{
public:
    static constexpr int kFrameMs = 16;

    explicit RefreshFrameClock(QObject *parent = nullptr);

    // What a frame does (the layout pass and what follows it), and what a tick of motion does.
    void setFrameCallback(std::function<void()> frame) { m_frame = std::move(frame); }
    void setTickCallback(std::function<void(qint64 now)> tick) { m_tick = std::move(tick); }

    bool isManual() const { return m_manual; }
    void setManual(bool value) { m_manual = value; }
    qint64 now() const;

    void requestFrame();
    // Runs pending frames now (a bounded number, so a frame that asks for the next cannot spin).
    void pump();
    // Manual clock only: moves time on in frame steps, running motion, due steps and frames.
    void advance(int ms);
    // Runs the ticker while something moves (never with the manual clock).
    void setMoving(bool moving);

    // Marks the layout pass, during which indicators defer their changes.
    void setInLayout(bool value) { m_inLayout = value; }
    bool inLayout() const { return m_inLayout; }

    void postFrame(QObject *context, std::function<void()> callback);
    void runPostFrame();
    void scheduleAfter(int ms, QObject *context, std::function<void()> callback);

private:
    struct Deferred {
        QPointer<QObject> context;
        std::function<void()> callback;
        qint64 due = 0;
    };

    void runFrame();
    void runDueTimers();

    std::function<void()> m_frame;
    std::function<void(qint64)> m_tick;
    bool m_manual = false;
    qint64 m_manualNow = 0;
    QElapsedTimer m_clock;
    QTimer m_ticker;
    bool m_inLayout = false;
    bool m_frameScheduled = false;
    std::vector<Deferred> m_postFrame;
    std::vector<Deferred> m_timers;
};
