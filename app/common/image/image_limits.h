#pragma once

#include <QtGlobal>

// What one remote picture may cost. Pictures are downloaded into a file of the cache folder as
// they arrive, read when their decode's turn comes and decoded on a worker thread at the size
// they are shown; a small file that declares huge dimensions would still take minutes of CPU,
// and a format that cannot be read at a smaller size needs its whole size in memory while it
// decodes. A picture over a limit fails like any broken picture (its element shows the failed
// state).
struct ImageLimits {
    // As much as a 50-megapixel photo weighs: a camera's JPEG with real noise takes about 3 bits
    // a pixel at quality 92 (21 MB), up to 8 at quality 100 (48 MiB); an interlaced PNG of a photo
    // of 4200 x 4000 takes 27.6 MB. The bytes wait on disk, and only a decode under way holds them.
    static constexpr qint64 kMaxDownloadBytes = 64 * 1024 * 1024;
    // 8192 x 8192: well above any photo or long screenshot the service shows.
    static constexpr qint64 kMaxPixels = 64 * 1024 * 1024;
    // The memory one decode may take on its way to the size shown (the coefficients of a
    // progressive JPEG, the whole picture for a format read only whole, a partly reduced copy for
    // the others). A 50-megapixel progressive JPEG with full colour resolution needs about 310
    // MiB: every photo a phone camera makes fits. A picture over it fails at that size.
    static constexpr qint64 kMaxDecodeBytes = 320 * 1024 * 1024;
    // The memory the decodes under way share, with the bytes each reads from its file (of a
    // JPEG only those up to its end marker: a motion photo's video is never read): a decode
    // waits for room, and reads its file only once it has it. One that needs more than this
    // decodes in a lane of its own, one at a time, beside the others. So decoding never takes
    // more than the two together at once: this room, and one large decode with its file
    // (kMaxDecodeBytes and kMaxDownloadBytes), 448 MiB at the very most.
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
