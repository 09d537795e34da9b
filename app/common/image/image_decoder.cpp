#include "common/image/image_decoder.h"

#include "common/image/png_row_reader.h"
#include "common/image/qz_cache_file_image.h"
#include "common/utils/log.h"

#include <QBuffer>
#include <QImageReader>
#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>
#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <optional>

namespace ImageDecoder {

namespace {

// The memory the decodes under way take on their way to the size shown. A decode waits until
// its share is free, so the pictures being decoded at one time never need more than the limit
// together, however many arrive at once.
class DecodeRoom
{
public:
    void take(qint64 bytes)
    {
        QMutexLocker lock(&m_mutex);
        bytes = std::min(bytes, ImageLimits::kMaxDecodeBytes);
        while (m_used > 0 && m_used + bytes > ImageLimits::kMaxDecodeBytes) {
            m_freed.wait(&m_mutex);
        }
        m_used += bytes;
    }
    void give(qint64 bytes)
    {
        QMutexLocker lock(&m_mutex);
        m_used -= std::min(bytes, ImageLimits::kMaxDecodeBytes);
        m_freed.wakeAll();
    }

private:
    QMutex m_mutex;
    QWaitCondition m_freed;
    qint64 m_used = 0;
};

DecodeRoom &decodeRoom()
{
    static DecodeRoom room;
    return room;
}

class RoomTaken
{
public:
    explicit RoomTaken(qint64 bytes)
        : m_bytes(bytes)
    {
        decodeRoom().take(m_bytes);
    }
    ~RoomTaken() { decodeRoom().give(m_bytes); }
    RoomTaken(const RoomTaken &) = delete;
    RoomTaken &operator=(const RoomTaken &) = delete;

private:
    qint64 m_bytes;
};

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

qint64 pixelBytes(QSize size, int bytesPerPixel = 4)
{
    return qint64(std::max(0, size.width())) * std::max(0, size.height()) * bytesPerPixel;
}

// What a JPEG's decoder keeps besides its output: a progressive picture is read scan by scan into
// a buffer of every coefficient of the whole picture (two bytes each), whatever size it is
// read at. Zero for a sequential one, or when the frame header is not found.
qint64 jpegCoefficientBytes(const QByteArray &bytes)
{
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 4 || d[0] != 0xff || d[1] != 0xd8) {
        return 0;
    }
    qsizetype i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xff) {
            return 0;
        }
        const uchar marker = d[i + 1];
        if (marker == 0xff) {
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
            i += 2;
            continue;
        }
        const int length = (d[i + 2] << 8) | d[i + 3];
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (!frame) {
            i += 2 + length;
            continue;
        }
        const bool progressive = marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
        if (!progressive || i + 10 > n) {
            return 0;
        }
        const qint64 height = (d[i + 5] << 8) | d[i + 6];
        const qint64 width = (d[i + 7] << 8) | d[i + 8];
        const int components = d[i + 9];
        if (i + 10 + 3 * components > n || components == 0) {
            return 0;
        }
        int hMax = 1;
        int vMax = 1;
        for (int c = 0; c < components; ++c) {
            hMax = std::max(hMax, d[i + 11 + 3 * c] >> 4);
            vMax = std::max(vMax, d[i + 11 + 3 * c] & 0x0f);
        }
        qint64 coefficients = 0;
        for (int c = 0; c < components; ++c) {
            const int h = std::max(1, d[i + 11 + 3 * c] >> 4);
            const int v = std::max(1, d[i + 11 + 3 * c] & 0x0f);
            const qint64 cw = (width * h + hMax - 1) / hMax;
            const qint64 ch = (height * v + vMax - 1) / vMax;
            coefficients += ((cw + 7) / 8 * 8) * ((ch + 7) / 8 * 8);
        }
        return coefficients * 2;
    }
    return 0;
}

struct Decoded {
    QImage image;
    QSize original;
    std::optional<QSize> cover;
    bool overPixels = false; // declares more pixels than any picture may have
    bool overMemory = false; // would need more memory on its way to the size asked for
    QString error;
};

QImage shownFormat(QImage image)
{
    if (image.isNull()) {
        return image;
    }
    const QImage::Format wanted = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return image.format() == wanted ? image : image.convertToFormat(wanted);
}

Decoded decodeAt(const QByteArray &bytes, QSize requestedSize, qint64 maxPixels, qint64 maxDecodeBytes)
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
        out.overPixels = true;
        out.error = QStringLiteral("Picture too large to decode: %1 x %2")
                        .arg(out.original.width())
                        .arg(out.original.height());
        return out;
    }
    out.cover = coverSize(out.original, requestedSize);
    const QSize target = out.cover.value_or(out.original);
    const QByteArray format = reader.format();
    // What reaching the size shown takes: the picture at that size (and a copy in the scene
    // graph's format), plus whatever the format's reader holds on the way.
    qint64 need = 2 * pixelBytes(target);
    int factor = 1;
    const std::optional<PngRowReader::Header> png = format == "png" ? PngRowReader::header(bytes) : std::nullopt;
    if (png && out.cover && !png->interlaced) {
        // Read row by row, each block of factor x factor pixels averaged as it comes; the rest
        // of the way (less than half) is a smooth scaling of that copy.
        factor = std::max(1, std::min(png->size.width() / target.width(), png->size.height() / target.height()));
        const QSize reduced((png->size.width() + factor - 1) / factor, (png->size.height() + factor - 1) / factor);
        need += pixelBytes(reduced) + qint64(png->size.width()) * 4;
    } else if (format == "jpeg" && out.cover) {
        // libjpeg reads at a multiple of 1/8 of the size that still covers the box, then the
        // reader scales smoothly.
        const double f
            = std::min(double(out.original.width()) / target.width(), double(out.original.height()) / target.height());
        const int eighths = std::clamp(int(std::ceil(8 / f)), 1, 8);
        need += pixelBytes(QSize((out.original.width() * eighths + 7) / 8, (out.original.height() * eighths + 7) / 8))
            + jpegCoefficientBytes(bytes);
    } else if (format != "svg" && format != "svgz") {
        // Read whole, then scaled.
        const int depth = std::max(4, QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel() / 8);
        need += pixelBytes(out.original, depth) + jpegCoefficientBytes(bytes);
    }
    if (need > maxDecodeBytes) {
        out.overMemory = true;
        out.error = QStringLiteral("Picture too large to decode at %1 x %2: %3 bytes on the way")
                        .arg(target.width())
                        .arg(target.height())
                        .arg(need);
        return out;
    }
    const RoomTaken room(need);
    if (factor > 1) {
        out.image = PngRowReader::readReduced(bytes, factor);
        if (!out.image.isNull() && out.image.size() != target) {
            out.image = out.image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    } else {
        if (out.cover) {
            reader.setScaledSize(*out.cover);
        }
        out.image = reader.read();
    }
    out.image = shownFormat(out.image);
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

QThreadPool *pool()
{
    // Its own threads: a decode waiting for room must not hold a thread the rest of the program
    // shares.
    static QThreadPool *threads = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 2, 8));
        created->setExpiryTimeout(5000);
        return created;
    }();
    return threads;
}

QImage decode(const QByteArray &bytes, QSize requestedSize, qint64 maxPixels, qint64 maxDecodeBytes)
{
    return decodeAt(bytes, requestedSize, maxPixels, maxDecodeBytes).image;
}

FileLookup decodeFromFile(const QString &url, QSize requestedSize, qint64 maxPixels, qint64 maxDecodeBytes)
{
    FileLookup result;
    if (requestedSize.width() > 0 || requestedSize.height() > 0) {
        const QString key = thumbnailKey(url, requestedSize);
        if (const std::optional<QByteArray> thumbnail = readEntry(key)) {
            result.image = decode(*thumbnail, requestedSize, maxPixels, maxDecodeBytes);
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
    const Decoded decoded = decodeAt(*bytes, requestedSize, maxPixels, maxDecodeBytes);
    result.image = decoded.image;
    if (decoded.overMemory) {
        // The file is sound, and may yet be shown smaller.
        result.error = decoded.error;
    } else if (result.image.isNull()) {
        result.error = QStringLiteral("Cannot decode the cached image");
        QZCacheFileImage::removeFile(url);
    } else {
        keepThumbnail(url, requestedSize, decoded);
    }
    return result;
}

Stored storeAndDecode(
    const QString &url, const QByteArray &bytes, QSize requestedSize, qint64 maxPixels, qint64 maxDecodeBytes)
{
    Stored result;
    const Decoded decoded = decodeAt(bytes, requestedSize, maxPixels, maxDecodeBytes);
    result.image = decoded.image;
    if (decoded.overPixels) {
        result.error = decoded.error;
        return result;
    }
    if (decoded.overMemory) {
        // Kept: shown smaller, the picture may fit.
        result.error = decoded.error;
    } else if (result.image.isNull()) {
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
    if (!decoded.overMemory) {
        keepThumbnail(url, requestedSize, decoded);
    }
    return result;
}

} // namespace ImageDecoder
