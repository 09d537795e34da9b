/*
 * Runs motion ticks, frames, post-frame work and delayed steps against one time source, either the
 * elapsed timer or a hand-moved counter. Requests made before a frame runs collapse into one
 * queued call through m_frameScheduled. A frame is whatever the owner's callback does; that
 * callback has to call runPostFrame() itself, since runFrame() does not drain the queue.
 */
#include "refresh_frame_clock.h"

#include <QMetaObject>
#include <algorithm>

namespace {
constexpr int kMaxFramesPerPump = 32;
} // namespace

RefreshFrameClock::RefreshFrameClock(QObject *parent)
    : QObject(parent)
{
    m_clock.start();
    m_ticker.setInterval(kFrameMs);
    connect(&m_ticker, &QTimer::timeout, this, [this] {
        // The tick comes before the frame, so the layout sees the position the motion has just
        // reached.
        if (m_tick) {
            m_tick(now());
        }
        runFrame();
    });
}

qint64 RefreshFrameClock::now() const
{
    return m_manual ? m_manualNow : m_clock.elapsed();
}

void RefreshFrameClock::requestFrame()
{
    if (m_frameScheduled) {
        return;
    }
    m_frameScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A ticker frame or pump() may have served the request before this queued call
            // arrives; it then does nothing.
            if (m_frameScheduled) {
                runFrame();
            }
        },
        Qt::QueuedConnection);
}

void RefreshFrameClock::runFrame()
{
    // Cleared before the callback, so a request made inside the frame schedules another one.
    m_frameScheduled = false;
    if (m_frame) {
        m_frame();
    }
}

void RefreshFrameClock::pump()
{
    for (int i = 0; i < kMaxFramesPerPump && (m_frameScheduled || !m_postFrame.empty()); ++i) {
        runFrame();
    }
}

void RefreshFrameClock::advance(int ms)
{
    if (!m_manual) {
        return;
    }
    const qint64 end = m_manualNow + std::max(ms, 0);
    // Steps end exactly on the target: advance(40) from 0 stops at 16, 32 and 40. The body runs
    // once even for advance(0), which still serves due steps and frames.
    do {
        m_manualNow = std::min(end, m_manualNow + kFrameMs);
        if (m_tick) {
            m_tick(m_manualNow);
        }
        runDueTimers();
        pump();
    } while (m_manualNow < end);
}

void RefreshFrameClock::setMoving(bool moving)
{
    if (moving && !m_manual) {
        if (!m_ticker.isActive()) {
            m_ticker.start();
        }
    } else {
        m_ticker.stop();
    }
}

void RefreshFrameClock::postFrame(QObject *context, std::function<void()> callback)
{
    // Asks for no frame: whoever posts outside a pass must also call requestFrame().
    m_postFrame.push_back({ context, std::move(callback), 0 });
}

void RefreshFrameClock::runPostFrame()
{
    std::vector<Deferred> callbacks;
    // Swapped out first, so a callback that posts again is queued for the next pass and does not
    // disturb this loop.
    callbacks.swap(m_postFrame);
    for (auto &d : callbacks) {
        if (d.context) {
            d.callback();
        }
    }
}

void RefreshFrameClock::scheduleAfter(int ms, QObject *context, std::function<void()> callback)
{
    m_timers.push_back({ context, std::move(callback), now() + ms });
    if (!m_manual) {
        QTimer::singleShot(ms, this, [this] { runDueTimers(); });
    }
}

void RefreshFrameClock::runDueTimers()
{
    const qint64 t = now();
    std::vector<Deferred> due;
    // Entries not yet due move to the front and stay. The due ones leave m_timers before any runs,
    // so callbacks may schedule more; they are not sorted by due time.
    auto it = std::partition(m_timers.begin(), m_timers.end(), [t](const Deferred &d) { return d.due > t; });
    due.assign(std::make_move_iterator(it), std::make_move_iterator(m_timers.end()));
    m_timers.erase(it, m_timers.end());
    for (auto &d : due) {
        if (d.context) {
            d.callback();
        }
    }
}
