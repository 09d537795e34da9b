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
    // The memory one decode may take on its way to the size shown (the coefficients of a
    // progressive JPEG, the whole picture for a format read only whole, a partly reduced copy for
    // the others). A 50-megapixel progressive JPEG with full colour resolution needs about 310
    // MiB: every photo a phone camera makes fits. A picture over it fails at that size.
    static constexpr qint64 kMaxDecodeBytes = 320 * 1024 * 1024;
    // The memory the decodes under way take together: a decode waits for room, and one that
    // needs more than this waits until no other runs and decodes alone. So decoding never takes
    // more than the larger of the two at once.
    static constexpr qint64 kDecodeRoomBytes = 64 * 1024 * 1024;
    // A picture that trickles in ends here; the transfer's idle limit is far shorter.
    static constexpr int kDeadlineMs = 60000;
    static constexpr int kIdleTimeoutMs = 30000;

    qint64 maxDownloadBytes = kMaxDownloadBytes;
    qint64 maxPixels = kMaxPixels;
    qint64 maxDecodeBytes = kMaxDecodeBytes;
    int deadlineMs = kDeadlineMs;
    int idleTimeoutMs = kIdleTimeoutMs;
};
