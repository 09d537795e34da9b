#pragma once

#include "common/image/image_limits.h"
#include "common/image/pending_picture.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QThreadPool;

// Decoding of image bytes, and the file-cache steps that go with it. Every function here is
// blocking and meant for a worker thread of `pool()`: a decode may wait there for memory that
// other decodes are using.
namespace ImageDecoder {

// The threads the pictures are decoded on: `pool()` for the decodes that fit in the memory the
// decodes share (ImageLimits::kDecodeRoomBytes), `largePool()` (one thread) for those that need
// more, one at a time, so that a large photo never holds a shared thread while it waits and the
// small pictures keep showing beside it. When the application object goes, the decodes that have
// not started are dropped, those waiting for memory give up, those running stop reading, and it
// waits for them: no decode runs once the application is gone.
QThreadPool *pool();
QThreadPool *largePool();

// Where a call decodes. `Any` waits for the memory its picture needs, shared or large (for
// callers on a thread of their own). `Shared`, on `pool()`: a picture that needs more than the
// shared memory is not decoded and comes back marked `largeLane`, to be asked again with `Large`
// on `largePool()`.
enum class Lane { Any, Shared, Large };

// Whether the load still wants its picture (its element is still there): asked before a decode
// starts, so a load whose element went is dropped. None: always.
using Wanted = std::function<bool()>;

// Decodes `bytes` at the size that just covers `requestedSize` with the picture's aspect kept
// (never larger than the picture; an invalid or empty size keeps the picture's own size), as RGB32
// or ARGB32_Premultiplied, the formats the scene graph takes as they are. A null image when the
// bytes are no picture of a format a content service sends (JPEG, PNG, GIF, WebP, told by their
// content; never SVG, whose renderer reads what the file names), do not reach their format's
// end, declare more than `maxPixels`, or would need more than `maxDecodeBytes` on the way to
// that size; such a picture is refused from its header, before any decoding. Decodes under
// way together take at most ImageLimits::kDecodeRoomBytes, besides one that needs more (which
// waits for the other large ones only).
QImage decode(const QByteArray &bytes, QSize requestedSize, qint64 maxPixels = ImageLimits::kMaxPixels,
    qint64 maxDecodeBytes = ImageLimits::kMaxDecodeBytes);

// What the file cache holds for an address: no file, a decoded image, or (a null image) bytes
// that did not decode; those are removed so they are not served again. An opaque picture shown at
// half its stored area or less is also kept at the size shown (a JPEG copy, or a PNG one when
// it has transparency), and later lookups for that size decode that copy. A file is read only
// once its decode has the room for its bytes and for the decode (see decode()), and only as far
// as its decoder reads: a JPEG to its end marker.
// The file-cache key of the copy kept of `url` for the box `box`.
QString thumbnailKey(const QString &url, QSize box);

struct FileLookup {
    bool found = false;
    QImage image;
    // Why a file found gave no image (a picture too large is kept: it may fit at another size).
    QString error;
    // Refused for its size: at the size asked for, or (`atAnySize`) at every size.
    bool tooLarge = false;
    bool atAnySize = false;
    // Not decoded: it needs the large lane (see Lane), or the load no longer wants it.
    bool largeLane = false;
    bool dropped = false;
};
FileLookup decodeFromFile(const QString &url, QSize requestedSize, qint64 maxPixels = ImageLimits::kMaxPixels,
    qint64 maxDecodeBytes = ImageLimits::kMaxDecodeBytes, Lane lane = Lane::Any, const Wanted &wanted = {});

// A downloaded picture: read when its decode's turn comes (as a file above), decoded, then made the address's entry
// of the file cache (with the copy at the size shown, as above). Bytes that do not decode are
// never stored.
struct Stored {
    QImage image;
    QString error;
    bool tooLarge = false;
    bool atAnySize = false;
    bool largeLane = false;
    bool dropped = false;
    // Its file went (the cache folder was emptied or removed) before it was read.
    bool gone = false;
};
Stored storeAndDecode(const QString &url, const std::shared_ptr<const PendingPicture> &picture, QSize requestedSize,
    qint64 maxPixels = ImageLimits::kMaxPixels, qint64 maxDecodeBytes = ImageLimits::kMaxDecodeBytes,
    Lane lane = Lane::Any, const Wanted &wanted = {});

} // namespace ImageDecoder
