#pragma once

#include <QObject>
#include <coroutine>
#include <functional>
#include <utility>
#include <vector>

// The decodes that wait for one of a lane's threads. When a thread comes free, the one whose
// picture is best placed now goes next (a picture on screen before one out of view, before one
// of a hidden page), and among equals the first that asked: the place is asked again at each
// turn, so a page shown meanwhile has its pictures go first, and a page hidden meanwhile has
// its pictures wait. Lives on the UI thread, where the places are known; a decode that has its
// turn is resumed from the event loop.
class ImageDecodeQueue
{
public:
    // The place of a decode's picture (NetworkImageElement::Place; below zero: no longer wanted,
    // let through at once so that it drops without a thread).
    using Place = std::function<int()>;

    // `context` resumes the decodes whose turn has come, on its thread.
    ImageDecodeQueue(QObject *context, int threads);

    // A thread of the lane, held until it goes.
    class Turn
    {
    public:
        Turn() = default;
        explicit Turn(ImageDecodeQueue *queue)
            : m_queue(queue)
        {
        }
        Turn(Turn &&other) noexcept
            : m_queue(std::exchange(other.m_queue, nullptr))
        {
        }
        Turn &operator=(Turn &&other) noexcept
        {
            if (this != &other) {
                release();
                m_queue = std::exchange(other.m_queue, nullptr);
            }
            return *this;
        }
        ~Turn() { release(); }
        void release()
        {
            if (auto *queue = std::exchange(m_queue, nullptr)) {
                queue->done();
            }
        }

    private:
        ImageDecodeQueue *m_queue = nullptr;
    };

    struct Awaiter {
        ImageDecodeQueue *queue;
        Place place;
        // A free thread with nobody waiting for it is taken at once.
        bool await_ready() const
        {
            if (queue->m_running < queue->m_threads && queue->m_waiting.empty()) {
                ++queue->m_running;
                return true;
            }
            return false;
        }
        void await_suspend(std::coroutine_handle<> handle) { queue->enqueue(std::move(place), handle); }
        Turn await_resume() const { return Turn(queue); }
    };

    // A Turn once the decode may start:
    //     ImageDecodeQueue::Awaiter waiting = queue.turn(place);
    //     const ImageDecodeQueue::Turn turn = co_await waiting;
    // (named: GCC 12 may destroy a temporary awaiter of a co_await twice).
    Awaiter turn(Place place) { return Awaiter { this, std::move(place) }; }

    int waiting() const { return int(m_waiting.size()); }
    int running() const { return m_running; }

private:
    struct Waiter {
        Place place;
        std::coroutine_handle<> handle;
    };

    void enqueue(Place place, std::coroutine_handle<> handle);
    void done();
    // Gives the threads free to the best placed decodes.
    void next();

    QObject *m_context;
    int m_threads;
    int m_running = 0;
    // In the order they asked.
    std::vector<Waiter> m_waiting;
};
