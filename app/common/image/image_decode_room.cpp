/*
 * Admits decodes by ticket under one mutex; a give needs the byte count of its take, which picks
 * the lane again.
 */
#include "common/image/image_decode_room.h"

bool ImageDecodeRoom::take(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    const bool shared = fitsShared(bytes);
    Line &line = shared ? m_shared : m_large;
    const quint64 ticket = line.nextTicket++;
    const auto mustWait = [&] {
        // With a room of 100 and 60 used, a waiting 50 also holds back a later 30.
        return ticket != line.serving || (shared ? m_used + bytes > m_room : m_largeBusy);
    };
    while (!m_closing.load() && mustWait()) {
        m_changed.wait(&m_mutex);
    }
    if (m_closing.load()) {
        return false;
    }
    if (shared) {
        m_used += bytes;
    } else {
        m_largeBusy = true;
    }
    ++line.serving;
    m_changed.wakeAll(); // the next in line may fit beside it
    return true;
}

void ImageDecodeRoom::give(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    if (fitsShared(bytes)) {
        m_used -= bytes;
    } else {
        m_largeBusy = false;
    }
    m_changed.wakeAll();
}

void ImageDecodeRoom::close()
{
    QMutexLocker lock(&m_mutex);
    // Set under the mutex, so no waiter misses the wake between its check and its wait.
    m_closing.store(true);
    m_changed.wakeAll();
}
