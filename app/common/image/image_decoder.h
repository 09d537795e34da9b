#pragma once

#include "common/image/image_limits.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Decoding of image bytes, and the file-cache steps that go with it. Every function here is
// blocking and meant for a worker thread.
namespace ImageDecoder {

// Decodes `bytes`, letting the decoder scale down to cover `requestedSize` (never up; an invalid
// or empty size keeps the image's own size). A null image when the bytes are no image or declare
// more than `maxPixels`; such a picture is refused from its header, before any decoding.
QImage decode(const QByteArray &bytes, QSize requestedSize, qint64 maxPixels = ImageLimits::kMaxPixels);

// What the file cache holds for an address: no file, a decoded image, or (a null image) bytes
// that did not decode; those are removed so they are not served again. An opaque picture shown at
// half its stored area or less is also kept at the size shown, and later lookups for that size
// decode that copy.
// The file-cache key of the copy kept of `url` for the box `box`.
QString thumbnailKey(const QString &url, QSize box);

struct FileLookup {
    bool found = false;
    QImage image;
};
FileLookup decodeFromFile(const QString &url, QSize requestedSize, qint64 maxPixels = ImageLimits::kMaxPixels);

// Downloaded bytes: decoded, then written to the file cache (with the copy at the size shown, as
// above). Bytes that do not decode are never stored.
struct Stored {
    QImage image;
    QString error;
};
Stored storeAndDecode(
    const QString &url, const QByteArray &bytes, QSize requestedSize, qint64 maxPixels = ImageLimits::kMaxPixels);

} // namespace ImageDecoder
