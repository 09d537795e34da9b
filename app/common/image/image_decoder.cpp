#include "common/image/image_decoder.h"

#include "common/image/qz_cache_file_image.h"
#include "common/utils/log.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <climits>
#include <exception>
#include <optional>

namespace ImageDecoder {

namespace {

// A JPEG decodes at 1/2, 1/4 and 1/8 of its size almost for free, while resampling to the exact
// size shown costs as much again as the decode. So a JPEG stops at the smallest of those
// reductions that still covers the box (at most twice the box per side) and the scene graph does
// the rest when it draws. Only exact reductions: the decoder resamples anything else.
QSize jpegReduction(QSize original, QSize cover)
{
    QSize best;
    for (const int d : { 2, 4, 8 }) {
        if (original.width() % d != 0 || original.height() % d != 0) {
            break;
        }
        const QSize reduced(original.width() / d, original.height() / d);
        if (reduced.width() < cover.width() || reduced.height() < cover.height()) {
            break;
        }
        best = reduced;
    }
    return best;
}

// The size that just covers `box` with the aspect of `original` kept, or none when the picture
// is no larger than that already (never scaled up) or no box is asked for.
std::optional<QSize> coverSize(QSize original, QSize box)
{
    if (!original.isValid() || original.isEmpty() || (box.width() <= 0 && box.height() <= 0)) {
        return std::nullopt;
    }
    const double sx = box.width() > 0 ? double(box.width()) / original.width() : 0.0;
    const double sy = box.height() > 0 ? double(box.height()) / original.height() : 0.0;
    const double s = std::max(sx, sy);
    if (s <= 0.0 || s >= 1.0) {
        return std::nullopt;
    }
    return QSize(std::max(1, qRound(original.width() * s)), std::max(1, qRound(original.height() * s)));
}

struct Decoded {
    QImage image;
    QSize original;
    std::optional<QSize> cover;
    bool tooLarge = false;
};

Decoded decodeAt(const QByteArray &bytes, QSize requestedSize, qint64 maxPixels)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // A format that does not tell its size up front still never gets a buffer over the limit.
    reader.setAllocationLimit(int(std::min<qint64>(maxPixels * 4 / (1024 * 1024) + 1, INT_MAX)));
    Decoded out;
    out.original = reader.size();
    // The decoder reads every pixel even when asked for a small copy: the header's dimensions
    // decide before any of that work.
    if (out.original.isValid() && qint64(out.original.width()) * out.original.height() > maxPixels) {
        out.tooLarge = true;
        return out;
    }
    out.cover = coverSize(out.original, requestedSize);
    if (out.cover) {
        const QSize reduced = reader.format() == "jpeg" ? jpegReduction(out.original, *out.cover) : QSize();
        reader.setScaledSize(reduced.isValid() ? reduced : *out.cover);
    }
    out.image = reader.read();
    return out;
}

// A picture shown much smaller than it is stored is kept a second time at the size shown: the
// next cache hit then decodes a small file instead of the whole stream again (the entropy
// decoding of a large JPEG costs the same at any reduction). Its entry is named after the box,
// under a key no loadable address can have, and ages in the sweep like any other entry.
constexpr int kThumbnailQuality = 90;

// Only opaque pictures (the copy is a JPEG) whose copy holds at most half the stored pixels.
void keepThumbnail(const QString &url, QSize box, const Decoded &decoded)
{
    if (!decoded.cover || decoded.image.isNull() || decoded.image.hasAlphaChannel()
        || qint64(decoded.cover->width()) * decoded.cover->height() * 2
            > qint64(decoded.original.width()) * decoded.original.height()) {
        return;
    }
    const QImage exact = decoded.image.size() == *decoded.cover
        ? decoded.image
        : decoded.image.scaled(*decoded.cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!exact.save(&buffer, "JPEG", kThumbnailQuality)) {
        return;
    }
    try {
        QZCacheFileImage::writeSync(thumbnailKey(url, box), bytes);
    } catch (const std::exception &e) {
        qCDebug(lcApp) << "image thumbnail not kept:" << e.what(); // the picture itself is fine
    }
}

std::optional<QByteArray> readEntry(const QString &key)
{
    try {
        return QZCacheFileImage::readSync(key);
    } catch (const std::exception &) {
        return std::nullopt; // no usable cache folder: go to the network
    }
}

} // namespace

QString thumbnailKey(const QString &url, QSize box)
{
    return QStringLiteral("thumbnail:%1x%2:").arg(box.width()).arg(box.height()) + url;
}

QImage decode(const QByteArray &bytes, QSize requestedSize, qint64 maxPixels)
{
    return decodeAt(bytes, requestedSize, maxPixels).image;
}

FileLookup decodeFromFile(const QString &url, QSize requestedSize, qint64 maxPixels)
{
    FileLookup result;
    if (requestedSize.width() > 0 || requestedSize.height() > 0) {
        const QString key = thumbnailKey(url, requestedSize);
        if (const std::optional<QByteArray> thumbnail = readEntry(key)) {
            result.image = decode(*thumbnail, requestedSize, maxPixels);
            if (!result.image.isNull()) {
                result.found = true;
                return result;
            }
            QZCacheFileImage::removeFile(key); // damaged: made again from the picture below
        }
    }
    const std::optional<QByteArray> bytes = readEntry(url);
    if (!bytes) {
        return result;
    }
    result.found = true;
    const Decoded decoded = decodeAt(*bytes, requestedSize, maxPixels);
    result.image = decoded.image;
    if (result.image.isNull()) {
        QZCacheFileImage::removeFile(url);
    } else {
        keepThumbnail(url, requestedSize, decoded);
    }
    return result;
}

Stored storeAndDecode(const QString &url, const QByteArray &bytes, QSize requestedSize, qint64 maxPixels)
{
    Stored result;
    const Decoded decoded = decodeAt(bytes, requestedSize, maxPixels);
    result.image = decoded.image;
    if (decoded.tooLarge) {
        result.error = QStringLiteral("Picture too large to decode: %1 x %2")
                           .arg(decoded.original.width())
                           .arg(decoded.original.height());
        return result;
    }
    if (result.image.isNull()) {
        result.error = QStringLiteral("Cannot decode the image");
        return result;
    }
    try {
        QZCacheFileImage::writeSync(url, bytes);
    } catch (const std::exception &e) {
        // The picture arrived and decodes: it is shown all the same, only not kept for next time.
        qCWarning(lcApp) << "image not cached:" << e.what();
        return result;
    }
    keepThumbnail(url, requestedSize, decoded);
    return result;
}

} // namespace ImageDecoder
