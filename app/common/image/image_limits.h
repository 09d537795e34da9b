#pragma once

#include <QtGlobal>

// What one remote picture may cost. Pictures are downloaded whole into memory and decoded on a
// worker thread at the size they are shown; a small file that declares huge dimensions would
// still take minutes of CPU, and a format that cannot be read at a smaller size needs its whole
// size in memory while it decodes. A picture over a limit fails like any broken picture (its
// element shows the failed state).
struct ImageLimits {
    static constexpr qint64 kMaxDownloadBytes = 20 * 1024 * 1024;
    // 8192 x 8192: well above any photo or long screenshot the service shows.
    static constexpr qint64 kMaxPixels = 64 * 1024 * 1024;
    // The memory one decode may take on its way to the size shown (the whole picture for a
    // format read only whole, a partly reduced copy for the others), and all the decodes under way
    // together: a decode waits for room. 16 megapixels of a format read only whole.
    static constexpr qint64 kMaxDecodeBytes = 64 * 1024 * 1024;
    // A picture that trickles in ends here; the transfer's idle limit is far shorter.
    static constexpr int kDeadlineMs = 60000;
    static constexpr int kIdleTimeoutMs = 30000;

    qint64 maxDownloadBytes = kMaxDownloadBytes;
    qint64 maxPixels = kMaxPixels;
    qint64 maxDecodeBytes = kMaxDecodeBytes;
    int deadlineMs = kDeadlineMs;
    int idleTimeoutMs = kIdleTimeoutMs;
};
