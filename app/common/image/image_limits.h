#pragma once

#include <QtGlobal>

// What one remote picture may cost. Pictures are downloaded whole into memory and decoded on a
// worker thread; the decoder reads a picture's full resolution even when it is shown small, so a
// small file that declares huge dimensions would take minutes of CPU and gigabytes. A picture over
// a limit fails like any broken picture (its element shows the failed state).
struct ImageLimits {
    static constexpr qint64 kMaxDownloadBytes = 20 * 1024 * 1024;
    // 8192 x 8192: well above any photo or long screenshot the service shows.
    static constexpr qint64 kMaxPixels = 64 * 1024 * 1024;
    // A picture that trickles in ends here; the transfer's idle limit is far shorter.
    static constexpr int kDeadlineMs = 60000;
    static constexpr int kIdleTimeoutMs = 30000;

    qint64 maxDownloadBytes = kMaxDownloadBytes;
    qint64 maxPixels = kMaxPixels;
    int deadlineMs = kDeadlineMs;
    int idleTimeoutMs = kIdleTimeoutMs;
};
