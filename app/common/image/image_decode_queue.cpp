#include "common/image/image_decode_queue.h"

#include <QMetaObject>
#include <algorithm>

ImageDecodeQueue::ImageDecodeQueue(QObject *context, int threads)
    : m_context(context)
    , m_threads(std::max(1, threads))
{
}

void ImageDecodeQueue::enqueue(Place place, std::coroutine_handle<> handle)
{
    m_waiting.push_back(Waiter { std::move(place), handle });
    next();
}

void ImageDecodeQueue::done()
{
    --m_running;
    next();
}

void ImageDecodeQueue::next()
{
    while (m_running < m_threads && !m_waiting.empty()) {
        auto best = m_waiting.end();
        int bestPlace = 0;
        for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
            const int place = it->place ? it->place() : 0;
            // Kept in the order they asked: the first of the best place wins.
            if (best == m_waiting.end() || place < bestPlace) {
                best = it;
                bestPlace = place;
            }
            if (bestPlace < 0) {
                break;
            }
        }
        const std::coroutine_handle<> handle = best->handle;
        m_waiting.erase(best);
        ++m_running;
        // Resumed from the event loop: the decode that ends here is still unwinding.
        QMetaObject::invokeMethod(
            m_context, [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
}
