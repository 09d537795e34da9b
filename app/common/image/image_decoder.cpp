#include "common/image/image_decoder.h"

#include "common/image/image_decode_room.h"
#include "common/image/jpeg_scaled_reader.h"
#include "common/image/png_row_reader.h"
#include "common/image/qz_cache_file_image.h"
#include "common/image/webp_reader.h"
#include "common/utils/log.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QtEndian>
#include <QImageReader>
#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>

namespace ImageDecoder {

namespace {

// Never destroyed: pool threads may still hold it while the program's statics go.
ImageDecodeRoom &decodeRoom()
{
    static ImageDecodeRoom *room = new ImageDecodeRoom;
    return *room;
}

class RoomTaken
{
public:
    explicit RoomTaken(qint64 bytes)
        : m_bytes(bytes)
        , m_taken(decodeRoom().take(bytes))
    {
    }
    ~RoomTaken()
    {
        if (m_taken) {
            decodeRoom().give(m_bytes);
        }
    }
    bool taken() const { return m_taken; }
    RoomTaken(const RoomTaken &) = delete;
    RoomTaken &operator=(const RoomTaken &) = delete;

private:
    qint64 m_bytes;
    bool m_taken;
};

// The bytes a reader decodes from. Once the program closes, reading fails, so a decode under
// way ends within a few rows instead of running on past the application.
class DecodeSource : public QBuffer
{
protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (decodeRoom().closing().load(std::memory_order_relaxed)) {
            return -1;
        }
        return QBuffer::readData(data, maxSize);
    }
};

// At quit, from the application object's destructor.
void closeDecoding()
{
    decodeRoom().close();
    pool()->clear();
    largePool()->clear();
    pool()->waitForDone();
    largePool()->waitForDone();
}

// The formats a content service sends, told by their first bytes (never by the address or the
// type the server names). Any other is refused: an icon or a bitmap may declare one size and
// hold a picture of another, and the memory a decode may take is decided from the declared
// size; an SVG is a program for its renderer, which reads the files and devices it names, holds
// any picture it embeds whole and draws paths for as long as they take.
QByteArray servedFormat(const QByteArray &bytes)
{
    const auto starts = [&bytes](const char *magic, qsizetype at = 0) {
        const qsizetype length = qsizetype(std::strlen(magic));
        return bytes.size() >= at + length && std::memcmp(bytes.constData() + at, magic, size_t(length)) == 0;
    };
    if (starts("\xff\xd8\xff")) {
        return "jpeg";
    }
    if (starts("\x89PNG\r\n\x1a\n")) {
        return "png";
    }
    if (starts("GIF87a") || starts("GIF89a")) {
        return "gif";
    }
    if (starts("RIFF") && starts("WEBP", 8)) {
        return "webp";
    }
    return {};
}

// The blocks of a GIF walked to its trailer: a GIF sent half shows its first rows and leaves the
// rest of the frame grey, and nothing in what arrived tells it is cut short but the missing end.
bool gifComplete(const QByteArray &bytes)
{
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    const auto colourTable = [](uchar packed) { return (packed & 0x80) ? qsizetype(3) << ((packed & 0x07) + 1) : 0; };
    // Data sub-blocks from `i`, each a length byte and that many bytes, up to an empty one.
    const auto skipBlocks = [d, n](qsizetype i) -> qsizetype {
        while (i < n && d[i] != 0) {
            i += 1 + d[i];
        }
        return i < n ? i + 1 : -1;
    };
    if (n < 13) {
        return false;
    }
    qsizetype i = 13 + colourTable(d[10]);
    while (i >= 0 && i < n) {
        switch (d[i]) {
        case 0x3b: // trailer
            return true;
        case 0x21: // extension: its label, then its sub-blocks
            i = i + 2 <= n ? skipBlocks(i + 2) : -1;
            break;
        case 0x2c: // image: descriptor, colour table, LZW code size, then its sub-blocks
            if (i + 10 > n) {
                return false;
            }
            i += 10 + colourTable(d[i + 9]);
            i = i < n ? skipBlocks(i + 1) : -1;
            break;
        default:
            return false;
        }
    }
    return false;
}

// A WebP is a RIFF file: its header gives the length of what follows.
bool webpComplete(const QByteArray &bytes)
{
    return bytes.size() >= 12
        && qint64(qFromLittleEndian<quint32>(bytes.constData() + 4)) + 8 <= qint64(bytes.size());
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

qint64 pixelBytes(QSize size, int bytesPerPixel = 4)
{
    return qint64(std::max(0, size.width())) * std::max(0, size.height()) * bytesPerPixel;
}

// A camera's progressive JPEG has about ten scans; each scan is another pass over every
// coefficient of the picture, so thousands of tiny scans make a small file very slow to decode.
constexpr int kMaxJpegScans = 100;

struct JpegLayout {
    // The entropy-coded data end in the end-of-image marker: nothing was cut off.
    bool complete = false;
    int scans = 0;
    // As stored, before its EXIF orientation.
    QSize size;
    // What the decoder keeps besides its output: a progressive picture (or one whose colours
    // come in separate scans) is read scan by scan into a buffer of every coefficient of the
    // whole picture (two bytes each), whatever size it is read at. Zero for a single scan.
    qint64 coefficientBytes = 0;
};

// The markers of a JPEG, walked to its end (the entropy-coded data between them are skipped).
JpegLayout jpegLayout(const QByteArray &bytes)
{
    JpegLayout out;
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 4 || d[0] != 0xff || d[1] != 0xd8) {
        return out;
    }
    bool progressive = false;
    qint64 coefficients = 0;
    qsizetype i = 2;
    while (i + 1 < n) {
        if (d[i] != 0xff) {
            // Entropy-coded data (or stray bytes, which the decoder skips too): on to the next marker.
            const void *next = std::memchr(d + i, 0xff, size_t(n - i));
            if (!next) {
                break;
            }
            i = static_cast<const uchar *>(next) - d;
            continue;
        }
        const uchar marker = d[i + 1];
        if (marker == 0xff) {
            ++i; // fill byte
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
            i += 2; // a stuffed 0xff in the data, a restart marker, or a marker without length
            continue;
        }
        if (marker == 0xd9) {
            out.complete = true;
            break;
        }
        if (i + 4 > n) {
            break;
        }
        const int length = (d[i + 2] << 8) | d[i + 3];
        if (length < 2 || i + 2 + length > n) {
            break;
        }
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame && length >= 8) {
            progressive = marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
            const qint64 height = (d[i + 5] << 8) | d[i + 6];
            const qint64 width = (d[i + 7] << 8) | d[i + 8];
            out.size = QSize(int(width), int(height));
            const int components = std::min<int>(d[i + 9], (length - 8) / 3);
            int hMax = 1;
            int vMax = 1;
            for (int c = 0; c < components; ++c) {
                hMax = std::max(hMax, d[i + 11 + 3 * c] >> 4);
                vMax = std::max(vMax, d[i + 11 + 3 * c] & 0x0f);
            }
            coefficients = 0;
            for (int c = 0; c < components; ++c) {
                const int h = std::max(1, d[i + 11 + 3 * c] >> 4);
                const int v = std::max(1, d[i + 11 + 3 * c] & 0x0f);
                const qint64 cw = (width * h + hMax - 1) / hMax;
                const qint64 ch = (height * v + vMax - 1) / vMax;
                coefficients += ((cw + 7) / 8 * 8) * ((ch + 7) / 8 * 8);
            }
        } else if (marker == 0xda) {
            ++out.scans;
        }
        i += 2 + length;
    }
    if (progressive || out.scans > 1) {
        out.coefficientBytes = coefficients * 2;
    }
    return out;
}

struct Decoded {
    QImage image;
    QSize original;
    std::optional<QSize> cover;
    bool overPixels = false; // declares more pixels than any picture may have
    bool overMemory = false; // would need more memory on its way to the size asked for
    bool atAnySize = false; // would need more memory at every size
    bool largeLane = false; // not decoded: needs the large lane
    bool dropped = false; // not decoded: no longer wanted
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

const QString kClosing = QStringLiteral("Picture not decoded: the program is closing");
const QString kDropped = QStringLiteral("Picture not decoded: no longer shown");

bool unwanted(const Wanted &wanted)
{
    return wanted && !wanted();
}

Decoded decodeAt(const QByteArray &bytes, QSize requestedSize, qint64 maxPixels, qint64 maxDecodeBytes,
    Lane lane = Lane::Any, const Wanted &wanted = {})
{
    Decoded out;
    if (decodeRoom().closing().load()) {
        out.error = kClosing;
        return out;
    }
    const QByteArray format = servedFormat(bytes);
    if (format.isEmpty()) {
        out.error = QStringLiteral("Cannot decode the image: no picture format of the web");
        return out;
    }
    // A picture whose data stop before its format's end is a transfer or a file cut short: what
    // arrived would show with the rest left grey, and be kept as if whole.
    // (A PNG's rows are read to their last; a JPEG's end is found with its layout below.)
    const bool complete = format == "gif" ? gifComplete(bytes) : format == "webp" ? webpComplete(bytes) : true;
    if (!complete) {
        out.error = QStringLiteral("Cannot decode the image: the picture is incomplete");
        return out;
    }
    DecodeSource buffer;
    std::optional<QImageReader> reader;
    const std::optional<PngRowReader::Header> png = format == "png" ? PngRowReader::header(bytes) : std::nullopt;
    std::optional<JpegLayout> jpeg;
    std::optional<WebpReader::Header> webp;
    int orientation = 1;
    if (format == "png") {
        if (!png) {
            out.error = QStringLiteral("Cannot decode the image");
            return out;
        }
        out.original = png->size;
    } else if (format == "jpeg") {
        jpeg = jpegLayout(bytes);
        if (!jpeg->complete) {
            out.error = QStringLiteral("Cannot decode the image: the picture is incomplete");
            return out;
        }
        if (jpeg->scans > kMaxJpegScans) {
            out.error = QStringLiteral("Cannot decode the image: %1 scans").arg(jpeg->scans);
            return out;
        }
        orientation = JpegScaledReader::orientation(bytes);
        out.original = orientation >= 5 ? jpeg->size.transposed() : jpeg->size;
    } else if (format == "webp") {
        webp = WebpReader::header(bytes);
        if (!webp) {
            out.error = QStringLiteral("Cannot decode the image");
            return out;
        }
        out.original = webp->size;
    } else {
        // Read by Qt's reader of that format alone: nothing in the bytes picks another.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.emplace(&buffer, format);
        reader->setAutoDetectImageFormat(false);
        reader->setAutoTransform(true);
        if (!reader->canRead()) {
            out.error = QStringLiteral("Cannot decode the image");
            return out;
        }
        out.original = reader->size();
    }
    // The decoder reads every pixel even when asked for a small copy: the header's dimensions
    // decide before any of that work.
    if (!out.original.isValid() || out.original.isEmpty()) {
        out.error = QStringLiteral("Cannot decode the image");
        return out;
    }
    if (qint64(out.original.width()) * out.original.height() > maxPixels) {
        out.overPixels = true;
        out.atAnySize = true;
        out.error = QStringLiteral("Picture too large to decode: %1 x %2")
                        .arg(out.original.width())
                        .arg(out.original.height());
        return out;
    }
    out.cover = coverSize(out.original, requestedSize);
    const QSize target = out.cover.value_or(out.original);
    // What reaching the size shown takes: the picture at that size (and a copy in the scene
    // graph's format), plus whatever the format's reader holds on the way; `fixed` is the part
    // no smaller size saves.
    qint64 need = 2 * pixelBytes(target);
    qint64 fixed = 0;
    int factor = 1;
    int eighths = 8;
    if (png) {
        // Read row by row, each block of factor x factor pixels averaged as it comes; the rest
        // of the way (less than half, or past the largest factor) is a smooth scaling of that copy.
        if (out.cover) {
            factor = std::clamp(std::min(png->size.width() / target.width(), png->size.height() / target.height()), 1,
                PngRowReader::kMaxFactor);
        }
        const QSize reduced((png->size.width() + factor - 1) / factor, (png->size.height() + factor - 1) / factor);
        need += pixelBytes(reduced) + PngRowReader::workingBytes(*png, factor);
    } else if (jpeg) {
        fixed = jpeg->coefficientBytes;
        // libjpeg reads at a multiple of 1/8 of the size that still covers the box, then the
        // rest of the way is a smooth scaling.
        if (out.cover) {
            const double f = std::min(
                double(out.original.width()) / target.width(), double(out.original.height()) / target.height());
            eighths = std::clamp(int(std::ceil(8 / f)), 1, 8);
        }
        const qint64 reduced
            = pixelBytes(QSize((out.original.width() * eighths + 7) / 8, (out.original.height() * eighths + 7) / 8));
        // A picture stored on its side is turned as a second copy of that size.
        need += reduced * (orientation >= 5 ? 2 : 1) + fixed;
    } else if (webp) {
        // Reduced as its rows come; what the decoder holds on the way depends on its kind.
        fixed = webp->workingBytes;
        need += fixed;
    } else {
        // Read whole, then scaled.
        const int depth = std::max(4, QImage::toPixelFormat(reader->imageFormat()).bitsPerPixel() / 8);
        fixed = pixelBytes(out.original, depth);
        need += fixed;
    }
    if (need > maxDecodeBytes) {
        out.overMemory = true;
        out.atAnySize = fixed + 8 > maxDecodeBytes;
        out.error = QStringLiteral("Picture too large to decode at %1 x %2: %3 bytes on the way")
                        .arg(target.width())
                        .arg(target.height())
                        .arg(need);
        return out;
    }
    if (lane == Lane::Shared && !decodeRoom().fitsShared(need)) {
        out.largeLane = true;
        return out;
    }
    const RoomTaken room(need);
    if (!room.taken()) {
        out.error = kClosing;
        return out;
    }
    // The wait for memory may have been long.
    if (unwanted(wanted)) {
        out.dropped = true;
        out.error = kDropped;
        return out;
    }
    if (png) {
        out.image = PngRowReader::readReduced(bytes, factor, &decodeRoom().closing());
    } else if (jpeg) {
        out.image = JpegScaledReader::read(bytes, eighths, &decodeRoom().closing());
    } else if (webp) {
        out.image = WebpReader::read(bytes, *webp, target, &decodeRoom().closing());
    } else {
        if (out.cover) {
            reader->setScaledSize(*out.cover);
        }
        out.image = reader->read();
    }
    if (!out.image.isNull() && out.image.size() != target) {
        out.image = out.image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (decodeRoom().closing().load()) {
        out.image = QImage();
        out.error = kClosing;
        return out;
    }
    out.image = shownFormat(out.image);
    return out;
}

// A picture shown much smaller than it is stored is kept a second time at the size shown: the
// next cache hit then decodes a small file instead of the whole stream again (the entropy
// decoding of a large JPEG costs the same at any reduction). Its entry is named after the box,
// under a key no loadable address can have, and ages in the sweep like any other entry.
constexpr int kThumbnailQuality = 90;

// Pictures whose copy holds at most half the stored pixels: a JPEG copy, or a PNG one for a
// picture with transparency (a bomb's worth of data or a large PNG read once is then not read
// again at every view).
void keepThumbnail(const QString &url, QSize box, const Decoded &decoded)
{
    if (!decoded.cover || decoded.image.isNull()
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
    const bool saved
        = exact.hasAlphaChannel() ? exact.save(&buffer, "PNG") : exact.save(&buffer, "JPEG", kThumbnailQuality);
    if (!saved) {
        return;
    }
    try {
        QZCacheFileImage::writeSync(thumbnailKey(url, box), bytes);
    } catch (const std::exception &e) {
        qCDebug(lcApp) << "image thumbnail not kept:" << e.what(); // the picture itself is fine
    }
}

// A picture refused takes its copies at the size asked with it, also those an earlier version
// named otherwise.
void removeCopies(const QString &url, QSize box)
{
    if (box.width() <= 0 && box.height() <= 0) {
        return;
    }
    QZCacheFileImage::removeFile(thumbnailKey(url, box));
    QZCacheFileImage::removeFile(QStringLiteral("shown:%1x%2:").arg(box.width()).arg(box.height()) + url);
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
    // A copy is named after the checks its picture passed when it was made. Copies made before
    // pictures were checked to be complete ("thumbnail:"), and before an SVG or a GIF cut short
    // was refused ("shown:"), would show a picture that is refused now, and each view would keep
    // them: those are never looked up, and go in the sweep.
    return QStringLiteral("reduced:%1x%2:").arg(box.width()).arg(box.height()) + url;
}

QThreadPool *largePool()
{
    static QThreadPool *threads = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(1);
        created->setExpiryTimeout(5000);
        pool(); // whose end waits for this one's too
        return created;
    }();
    return threads;
}

QThreadPool *pool()
{
    // Its own threads: a decode waiting for room must not hold a thread the rest of the program
    // shares.
    static QThreadPool *threads = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 2, 8));
        created->setExpiryTimeout(5000);
        // Nothing else waits for these threads: the application object's end does, before the
        // program's statics (the image plugins, the logging) go from under a decode.
        qAddPostRoutine(closeDecoding);
        return created;
    }();
    return threads;
}

QImage decode(const QByteArray &bytes, QSize requestedSize, qint64 maxPixels, qint64 maxDecodeBytes)
{
    return decodeAt(bytes, requestedSize, maxPixels, maxDecodeBytes).image;
}

FileLookup decodeFromFile(const QString &url, QSize requestedSize, qint64 maxPixels, qint64 maxDecodeBytes,
    Lane lane, const Wanted &wanted)
{
    FileLookup result;
    // Not decoded: dropped, or for the large lane; the files stay as they are.
    const auto notDecoded = [&result](const Decoded &decoded) {
        if (!decoded.largeLane && !decoded.dropped) {
            return false;
        }
        result.found = true;
        result.largeLane = decoded.largeLane;
        result.dropped = decoded.dropped;
        result.error = decoded.error;
        return true;
    };
    if (unwanted(wanted)) {
        result.found = true;
        result.dropped = true;
        result.error = kDropped;
        return result;
    }
    if (requestedSize.width() > 0 || requestedSize.height() > 0) {
        const QString key = thumbnailKey(url, requestedSize);
        if (const std::optional<QByteArray> thumbnail = readEntry(key)) {
            const Decoded copy = decodeAt(*thumbnail, requestedSize, maxPixels, maxDecodeBytes, lane, wanted);
            if (notDecoded(copy)) {
                return result;
            }
            result.image = copy.image;
            if (!result.image.isNull()) {
                result.found = true;
                return result;
            }
            if (decodeRoom().closing().load()) {
                result.found = true;
                result.error = kClosing;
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
    const Decoded decoded = decodeAt(*bytes, requestedSize, maxPixels, maxDecodeBytes, lane, wanted);
    if (notDecoded(decoded)) {
        return result;
    }
    result.image = decoded.image;
    result.tooLarge = decoded.overMemory || decoded.overPixels;
    result.atAnySize = decoded.atAnySize;
    if (decoded.overMemory) {
        // The file is sound, and may yet be shown smaller.
        result.error = decoded.error;
    } else if (decoded.error == kClosing) {
        result.error = decoded.error;
    } else if (result.image.isNull()) {
        result.error = QStringLiteral("Cannot decode the cached image");
        QZCacheFileImage::removeFile(url);
        removeCopies(url, requestedSize);
    } else {
        keepThumbnail(url, requestedSize, decoded);
    }
    return result;
}

Stored storeAndDecode(const QString &url, const std::shared_ptr<const PendingPicture> &picture, QSize requestedSize,
    qint64 maxPixels, qint64 maxDecodeBytes, Lane lane, const Wanted &wanted)
{
    Stored result;
    if (unwanted(wanted)) {
        result.dropped = true;
        result.error = kDropped;
        return result;
    }
    // Read now that its turn has come. Gone: another load of the same download made the file the
    // address's entry.
    std::optional<QByteArray> bytes = picture->read();
    if (!bytes && !(bytes = readEntry(url))) {
        result.error = QStringLiteral("Cannot decode the image: its download is gone");
        return result;
    }
    const Decoded decoded = decodeAt(*bytes, requestedSize, maxPixels, maxDecodeBytes, lane, wanted);
    if (decoded.largeLane || decoded.dropped) {
        result.largeLane = decoded.largeLane;
        result.dropped = decoded.dropped;
        result.error = decoded.error;
        return result;
    }
    result.image = decoded.image;
    result.tooLarge = decoded.overMemory || decoded.overPixels;
    result.atAnySize = decoded.atAnySize;
    if (decoded.overPixels) {
        result.error = decoded.error;
        return result;
    }
    if (decoded.overMemory) {
        // Kept: shown smaller, the picture may fit.
        result.error = decoded.error;
    } else if (result.image.isNull()) {
        // Never kept: bytes that are no picture, or one that is incomplete.
        result.error = decoded.error.isEmpty() ? QStringLiteral("Cannot decode the image") : decoded.error;
        return result;
    }
    try {
        if (picture->path().isEmpty()) {
            QZCacheFileImage::writeSync(url, *bytes);
        } else {
            QZCacheFileImage::adoptSync(url, picture->path());
        }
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
