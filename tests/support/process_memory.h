#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstddef>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count (its public interface, sanitizer/allocator_interface.h,
// whose header the compiler does not always ship).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace TestSupport {

// The process's resident memory in KiB: now ("VmRSS") or at its peak ("VmHWM"); -1 where the
// kernel does not say.
inline qint64 residentKiB(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':')) {
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// From here on the peak is measured from what is resident now.
inline bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The bytes the program's allocations hold now: the blocks allocated and not yet freed, as the
// allocator counts them, without what it keeps aside (malloc's free lists, AddressSanitizer's
// quarantine of freed blocks), so that it means the same in the sanitized build as in the others.
// Resident memory does not: the sanitizer's allocator keeps freed blocks resident.
inline qint64 heapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

// The most heapBytes() reached while it runs, looked at every millisecond on a thread of its own.
class HeapPeak
{
public:
    HeapPeak()
        : m_peak(heapBytes())
        , m_watch([this] {
            while (!m_stop.load()) {
                const qint64 now = heapBytes();
                qint64 seen = m_peak.load();
                while (now > seen && !m_peak.compare_exchange_weak(seen, now)) { }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        })
    {
    }
    ~HeapPeak() { stop(); }
    HeapPeak(const HeapPeak &) = delete;
    HeapPeak &operator=(const HeapPeak &) = delete;

    // Stops looking; the peak.
    qint64 stop()
    {
        if (m_watch.joinable()) {
            m_stop.store(true);
            m_watch.join();
        }
        return std::max(m_peak.load(), heapBytes());
    }

private:
    std::atomic<qint64> m_peak;
    std::atomic<bool> m_stop { false };
    std::thread m_watch;
};

} // namespace TestSupport
