#pragma once

#include "common/image/image_limits.h"

#include <QMutex>
#include <QWaitCondition>
#include <atomic>

// The memory the decodes under way take on their way to the size shown (the bytes they read
// included), in two lanes. The decodes that fit in the shared room (`roomBytes`) share it: one
// waits until its share is free, in the order they asked, so together they never need more than
// the room, however many arrive at once. A decode that needs more than the room takes the large
// lane, which holds one decode at a time (in the order they asked) and never waits for the
// shared room: the small pictures keep showing while a large photo decodes. So decoding never
// takes more than the room plus the largest single decode at once. Once the program closes,
// nobody waits any more and nothing new starts.
class ImageDecodeRoom
{
public:
    explicit ImageDecodeRoom(qint64 roomBytes = ImageLimits::kDecodeRoomBytes)
        : m_room(roomBytes)
    {
    }

    // Whether `bytes` fit in the shared room, or need the large lane.
    bool fitsShared(qint64 bytes) const { return bytes <= m_room; }
    // Waits for the share or the lane; false once the program is closing: the decode is dropped.
    bool take(qint64 bytes);
    // Gives back what `take(bytes)` took.
    void give(qint64 bytes);
    void close();
    const std::atomic<bool> &closing() const { return m_closing; }

private:
    struct Line {
        quint64 nextTicket = 0;
        quint64 serving = 0;
    };

    const qint64 m_room;
    QMutex m_mutex;
    QWaitCondition m_changed;
    qint64 m_used = 0;
    bool m_largeBusy = false;
    Line m_shared;
    Line m_large;
    std::atomic<bool> m_closing { false };
};
