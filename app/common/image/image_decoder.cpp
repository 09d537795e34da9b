#include "common/image/image_decoder.h"

#include "common/image/image_decode_room.h"
#include "common/image/jpeg_scaled_reader.h"
#include "common/image/png_row_reader.h"
#include "common/image/qz_cache_file_image.h"
#include "common/image/webp_reader.h"
#include "common/utils/app_quit.h"
#include "common/utils/log.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtEndian>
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

// At the end of the program.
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
qint64 webpLength(QByteArrayView head)
{
    return head.size() >= 12 ? qint64(qFromLittleEndian<quint32>(head.data() + 4)) + 8 : -1;
}

bool webpComplete(QByteArrayView head, qint64 size)
{
    const qint64 length = webpLength(head);
    return length >= 0 && length <= size;
}

// The size a WebP's header declares (its canvas, or the picture of a simple file), and a GIF's
// logical screen; invalid when the header tells none. Read from a file's first bytes, before
// the file is read whole for its reader, which then has to agree.
QSize webpHeaderSize(QByteArrayView head)
{
    const auto *d = reinterpret_cast<const uchar *>(head.data());
    const auto le24 = [d](int at) { return int(d[at] | (d[at + 1] << 8) | (d[at + 2] << 16)); };
    if (head.size() < 30) {
        return {};
    }
    if (std::memcmp(d + 12, "VP8X", 4) == 0) {
        return QSize(1 + le24(24), 1 + le24(27));
    }
    if (std::memcmp(d + 12, "VP8 ", 4) == 0 && d[23] == 0x9d && d[24] == 0x01 && d[25] == 0x2a) {
        return QSize(qFromLittleEndian<quint16>(d + 26) & 0x3fff, qFromLittleEndian<quint16>(d + 28) & 0x3fff);
    }
    if (std::memcmp(d + 12, "VP8L", 4) == 0 && d[20] == 0x2f) {
        const quint32 bits = qFromLittleEndian<quint32>(d + 21);
        return QSize(int(bits & 0x3fff) + 1, int((bits >> 14) & 0x3fff) + 1);
    }
    return {};
}

// What a WebP's decoder may hold besides its output, from its declared size alone: the most of
// any kind (a lossy picture's alpha plane and its decode, or a lossless one's whole; an
// animation's first frame and its canvas besides), for a header that lies past a file's window.
qint64 webpWorkingBound(QSize size)
{
    const qint64 pixels = qint64(std::max(0, size.width())) * std::max(0, size.height());
    return pixels * 13 + 256 * qint64(std::max(0, size.width()));
}

// The first bytes of a file a WebP's header is read from, before the file is read whole.
constexpr qint64 kWebpHeadBytes = 256 * 1024;

QSize gifHeaderSize(QByteArrayView head)
{
    if (head.size() < 10) {
        return {};
    }
    return QSize(qFromLittleEndian<quint16>(head.data() + 6), qFromLittleEndian<quint16>(head.data() + 8));
}

// The bytes of a picture as its header is read: in memory, or in a file read a window at a time,
// so that what its decode will take (the bytes to read included) is known before it is read whole.
class ByteSource
{
public:
    explicit ByteSource(const QByteArray &bytes)
        : m_window(bytes)
        , m_size(bytes.size())
    {
    }
    explicit ByteSource(QFileDevice &file)
        : m_file(&file)
        , m_size(file.size())
    {
    }
    qint64 size() const { return m_size; }
    bool inMemory() const { return !m_file; }

    // The `length` bytes at `at`, fewer where the bytes end; valid until the next call. A file's
    // window is read afresh when they are not in it, at least kWindowBytes at a time.
    QByteArrayView at(qint64 at, qint64 length)
    {
        at = std::clamp<qint64>(at, 0, m_size);
        length = std::clamp<qint64>(length, 0, m_size - at);
        if (m_file && (at < m_start || at + length > m_start + m_window.size())) {
            m_window.resize(std::max(length, std::min(kWindowBytes, m_size - at)));
            const qint64 read = m_file->seek(at) ? m_file->read(m_window.data(), m_window.size()) : -1;
            m_window.resize(std::max<qint64>(read, 0));
            m_start = at;
            length = std::min<qint64>(length, m_window.size());
        }
        return QByteArrayView(m_window).sliced(at - m_start, length);
    }
    // Where the next byte `c` is, at `from` or after, or -1.
    qint64 find(char c, qint64 from)
    {
        while (from < m_size) {
            // The rest of the window first: a JPEG's data hold a marker byte every few hundred.
            const bool inWindow = from >= m_start && from < m_start + m_window.size();
            const QByteArrayView piece = inWindow ? QByteArrayView(m_window).sliced(from - m_start)
                                                  : at(from, m_file ? kWindowBytes : m_size - from);
            if (piece.isEmpty()) {
                return -1;
            }
            if (const void *hit = std::memchr(piece.data(), c, size_t(piece.size()))) {
                return from + (static_cast<const char *>(hit) - piece.data());
            }
            from += piece.size();
        }
        return -1;
    }

private:
    static constexpr qint64 kWindowBytes = 256 * 1024;

    QFileDevice *m_file = nullptr;
    QByteArray m_window; // in memory: all the bytes
    qint64 m_start = 0;
    qint64 m_size = 0;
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
    // Just past the end marker: what follows it (a motion photo's video) is never read.
    qint64 end = 0;
    // The start marker and the first EXIF block before the first scan: what the orientation is
    // read from.
    QByteArray exif;
};

// The markers of a JPEG, walked to its end (the entropy-coded data between them are skipped).
JpegLayout jpegLayout(ByteSource &source)
{
    JpegLayout out;
    const qint64 n = source.size();
    const QByteArrayView start = source.at(0, 2);
    if (n < 4 || start.size() < 2 || uchar(start[0]) != 0xff || uchar(start[1]) != 0xd8) {
        return out;
    }
    bool progressive = false;
    qint64 coefficients = 0;
    qint64 i = 2;
    while (i + 1 < n) {
        const QByteArrayView two = source.at(i, 2);
        if (two.size() < 2) {
            break; // a file that could not be read on
        }
        if (uchar(two[0]) != 0xff) {
            // Entropy-coded data (or stray bytes, which the decoder skips too): on to the next marker.
            i = source.find(char(0xff), i);
            if (i < 0) {
                break;
            }
            continue;
        }
        const uchar marker = uchar(two[1]);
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
            out.end = i + 2;
            break;
        }
        if (i + 4 > n) {
            break;
        }
        const QByteArrayView lengthBytes = source.at(i + 2, 2);
        if (lengthBytes.size() < 2) {
            break;
        }
        const int length = (uchar(lengthBytes[0]) << 8) | uchar(lengthBytes[1]);
        if (length < 2 || i + 2 + length > n) {
            break;
        }
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame && length >= 8) {
            // The frame header: its marker, length, precision, height, width and components.
            const QByteArrayView header = source.at(i, 2 + length);
            if (header.size() < 2 + length) {
                break;
            }
            const auto *f = reinterpret_cast<const uchar *>(header.data());
            progressive = marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
            const qint64 height = (f[5] << 8) | f[6];
            const qint64 width = (f[7] << 8) | f[8];
            out.size = QSize(int(width), int(height));
            const int components = std::min<int>(f[9], (length - 8) / 3);
            int hMax = 1;
            int vMax = 1;
            for (int c = 0; c < components; ++c) {
                hMax = std::max(hMax, f[11 + 3 * c] >> 4);
                vMax = std::max(vMax, f[11 + 3 * c] & 0x0f);
            }
            coefficients = 0;
            for (int c = 0; c < components; ++c) {
                const int h = std::max(1, f[11 + 3 * c] >> 4);
                const int v = std::max(1, f[11 + 3 * c] & 0x0f);
                const qint64 cw = (width * h + hMax - 1) / hMax;
                const qint64 ch = (height * v + vMax - 1) / vMax;
                coefficients += ((cw + 7) / 8 * 8) * ((ch + 7) / 8 * 8);
            }
        } else if (marker == 0xda) {
            ++out.scans;
        } else if (marker == 0xe1 && out.exif.isEmpty() && out.scans == 0 && length >= 8) {
            const QByteArrayView block = source.at(i, 2 + length);
            if (block.size() == 2 + length && block.sliced(4, 6) == QByteArrayView("Exif\0\0", 6)) {
                out.exif = QByteArray("\xff\xd8", 2) + block.toByteArray();
            }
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

// What a decode of a picture takes, read from its header.
struct Plan {
    QByteArray format;
    std::optional<PngRowReader::Header> png;
    std::optional<JpegLayout> jpeg;
    int orientation = 1;
    std::optional<WebpReader::Header> webp;
    // A GIF in memory: Qt's reader of the format, on the bytes.
    std::unique_ptr<DecodeSource> buffer;
    std::unique_ptr<QImageReader> reader;
    QSize target;
    int factor = 1;
    int eighths = 8;
    // The memory on the way to the size shown.
    qint64 need = 0;
    // The bytes of a file that its decode reads (into memory, beside `need`); none for bytes
    // in memory already.
    qint64 input = 0;
};

// The plan of a decode of `source` at the size that covers `requestedSize`, or none when it is
// refused (`out` says why) or not a picture. Bytes in memory are read whole, with Qt's reader for
// a GIF; of a file only what its header takes (of a GIF only the size its header declares, of a
// WebP what its first window holds).
std::optional<Plan> analyse(ByteSource &source, const QByteArray *bytes, QSize requestedSize, qint64 maxPixels,
    qint64 maxDecodeBytes, Decoded &out)
{
    Plan plan;
    const QByteArray head = source.at(0, 32).toByteArray();
    plan.format = servedFormat(head);
    if (plan.format.isEmpty()) {
        out.error = QStringLiteral("Cannot decode the image: no picture format of the web");
        return std::nullopt;
    }
    // A picture whose data stop before its format's end is a transfer or a file cut short: what
    // arrived would show with the rest left grey, and be kept as if whole.
    // (A PNG's rows are read to their last; a JPEG's end is found with its layout below; a GIF's
    // blocks are walked once it is in memory.)
    const bool complete = plan.format == "gif" ? !bytes || gifComplete(*bytes)
        : plan.format == "webp"                ? webpComplete(head, source.size())
                                               : true;
    if (!complete) {
        out.error = QStringLiteral("Cannot decode the image: the picture is incomplete");
        return std::nullopt;
    }
    plan.input = bytes ? 0 : source.size();
    if (plan.format == "png") {
        plan.png = PngRowReader::header(source.at(0, 29).toByteArray());
        if (!plan.png) {
            out.error = QStringLiteral("Cannot decode the image");
            return std::nullopt;
        }
        out.original = plan.png->size;
    } else if (plan.format == "jpeg") {
        plan.jpeg = jpegLayout(source);
        if (!plan.jpeg->complete) {
            out.error = QStringLiteral("Cannot decode the image: the picture is incomplete");
            return std::nullopt;
        }
        if (plan.jpeg->scans > kMaxJpegScans) {
            out.error = QStringLiteral("Cannot decode the image: %1 scans").arg(plan.jpeg->scans);
            return std::nullopt;
        }
        plan.orientation = JpegScaledReader::orientation(bytes ? *bytes : plan.jpeg->exif);
        out.original = plan.orientation >= 5 ? plan.jpeg->size.transposed() : plan.jpeg->size;
        if (!bytes) {
            plan.input = plan.jpeg->end;
        }
    } else if (plan.format == "webp") {
        if (!bytes) {
            plan.input = std::min(source.size(), webpLength(head));
        }
        // A file's header is read from its first window. Some need more: an animation whose first
        // frame, or a picture whose alpha or colour profile chunk, reaches past it. The size its
        // header declares then stands for it, counted at the most any kind of WebP takes (never
        // refused on that alone), and the bytes read whole say the rest before the decode.
        const QByteArray window
            = bytes ? QByteArray() : source.at(0, std::min(plan.input, kWebpHeadBytes)).toByteArray();
        plan.webp = WebpReader::header(bytes ? *bytes : window);
        if (plan.webp) {
            out.original = plan.webp->size;
        } else if (!bytes && window.size() < plan.input) {
            out.original = webpHeaderSize(head);
        } else {
            out.error = QStringLiteral("Cannot decode the image");
            return std::nullopt;
        }
    } else if (bytes) {
        // Read by Qt's reader of that format alone: nothing in the bytes picks another.
        plan.buffer = std::make_unique<DecodeSource>();
        plan.buffer->setData(*bytes);
        plan.buffer->open(QIODevice::ReadOnly);
        plan.reader = std::make_unique<QImageReader>(plan.buffer.get(), plan.format);
        plan.reader->setAutoDetectImageFormat(false);
        plan.reader->setAutoTransform(true);
        if (!plan.reader->canRead()) {
            out.error = QStringLiteral("Cannot decode the image");
            return std::nullopt;
        }
        out.original = plan.reader->size();
    } else {
        out.original = gifHeaderSize(head);
    }
    // The decoder reads every pixel even when asked for a small copy: the header's dimensions
    // decide before any of that work.
    if (!out.original.isValid() || out.original.isEmpty()) {
        out.error = QStringLiteral("Cannot decode the image");
        return std::nullopt;
    }
    // Refused from its header, whatever the size asked for.
    const auto tooLargeAtAnySize = [&out] {
        out.overPixels = true;
        out.atAnySize = true;
        out.error = QStringLiteral("Picture too large to decode: %1 x %2")
                        .arg(out.original.width())
                        .arg(out.original.height());
        return std::nullopt;
    };
    if (qint64(out.original.width()) * out.original.height() > maxPixels) {
        return tooLargeAtAnySize();
    }
    out.cover = coverSize(out.original, requestedSize);
    plan.target = out.cover.value_or(out.original);
    const QSize target = plan.target;
    // What reaching the size shown takes: the picture at that size (and a copy in the scene
    // graph's format), plus whatever the format's reader holds on the way; `fixed` is the part
    // no smaller size saves.
    qint64 need = 2 * pixelBytes(target);
    qint64 fixed = 0;
    if (plan.png) {
        // Read row by row, each block of factor x factor pixels averaged as it comes; the rest
        // of the way (less than half, or past the largest factor) is a smooth scaling of that copy.
        const PngRowReader::Header &png = *plan.png;
        if (out.cover) {
            plan.factor = std::clamp(std::min(png.size.width() / target.width(), png.size.height() / target.height()),
                1, PngRowReader::kMaxFactor);
        }
        const QSize reduced(
            (png.size.width() + plan.factor - 1) / plan.factor, (png.size.height() + plan.factor - 1) / plan.factor);
        need += pixelBytes(reduced) + PngRowReader::workingBytes(png, plan.factor);
    } else if (plan.jpeg) {
        fixed = plan.jpeg->coefficientBytes;
        // libjpeg reads at a multiple of 1/8 of the size that still covers the box, then the
        // rest of the way is a smooth scaling.
        if (out.cover) {
            const double f = std::min(
                double(out.original.width()) / target.width(), double(out.original.height()) / target.height());
            plan.eighths = std::clamp(int(std::ceil(8 / f)), 1, 8);
        }
        const qint64 reduced = pixelBytes(
            QSize((out.original.width() * plan.eighths + 7) / 8, (out.original.height() * plan.eighths + 7) / 8));
        // A picture stored on its side is turned as a second copy of that size.
        need += reduced * (plan.orientation >= 5 ? 2 : 1) + fixed;
    } else if (plan.format == "webp") {
        // Reduced as its rows come; what the decoder holds on the way depends on its kind.
        fixed = plan.webp ? plan.webp->workingBytes : webpWorkingBound(out.original);
        need += fixed;
    } else {
        // A GIF is read whole by Qt's reader, then scaled. (A file's is counted at four bytes a
        // pixel, the most that reader gives; once in memory the reader says.)
        const int depth
            = plan.reader ? std::max(4, QImage::toPixelFormat(plan.reader->imageFormat()).bitsPerPixel() / 8) : 4;
        const qint64 whole = pixelBytes(out.original, depth);
        // Qt's readers refuse a picture whose whole size passes their allocation limit (128 MiB
        // unless set): refused here from its header, at every size, like one of too many pixels.
        const qint64 readerLimit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
        if (readerLimit > 0 && whole > readerLimit) {
            return tooLargeAtAnySize();
        }
        fixed = whole;
        need += fixed;
    }
    if (plan.format == "webp" && !plan.webp) {
        need = std::min(need, maxDecodeBytes);
    }
    if (need > maxDecodeBytes) {
        out.overMemory = true;
        out.atAnySize = fixed + 8 > maxDecodeBytes;
        out.error = QStringLiteral("Picture too large to decode at %1 x %2: %3 bytes on the way")
                        .arg(target.width())
                        .arg(target.height())
                        .arg(need);
        return std::nullopt;
    }
    plan.need = need;
    return plan;
}

// Waits for the room of a decode that takes `bytes`, in `room`; false (`out` says why) when the
// decode does not run here: it needs the large lane, the program is closing, or the load no
// longer wants it.
bool enterRoom(std::optional<RoomTaken> &room, qint64 bytes, Lane lane, const Wanted &wanted, Decoded &out)
{
    if (lane == Lane::Shared && !decodeRoom().fitsShared(bytes)) {
        out.largeLane = true;
        return false;
    }
    room.emplace(bytes);
    if (!room->taken()) {
        out.error = kClosing;
        return false;
    }
    // The wait for memory may have been long.
    if (unwanted(wanted)) {
        out.dropped = true;
        out.error = kDropped;
        return false;
    }
    return true;
}

// Decodes `bytes` as `plan` says, its room taken.
void decodePlanned(const QByteArray &bytes, Plan &plan, Decoded &out)
{
    if (plan.png) {
        out.image = PngRowReader::readReduced(bytes, plan.factor, &decodeRoom().closing());
    } else if (plan.jpeg) {
        out.image = JpegScaledReader::read(bytes, plan.eighths, &decodeRoom().closing());
    } else if (plan.webp) {
        out.image = WebpReader::read(bytes, *plan.webp, plan.target, &decodeRoom().closing());
    } else {
        if (out.cover) {
            plan.reader->setScaledSize(*out.cover);
        }
        out.image = plan.reader->read();
    }
    if (!out.image.isNull() && out.image.size() != plan.target) {
        out.image = out.image.scaled(plan.target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (decodeRoom().closing().load()) {
        out.image = QImage();
        out.error = kClosing;
        return;
    }
    out.image = shownFormat(out.image);
}

Decoded decodeAt(const QByteArray &bytes, QSize requestedSize, qint64 maxPixels, qint64 maxDecodeBytes,
    Lane lane = Lane::Any, const Wanted &wanted = {})
{
    Decoded out;
    if (decodeRoom().closing().load()) {
        out.error = kClosing;
        return out;
    }
    ByteSource source(bytes);
    std::optional<Plan> plan = analyse(source, &bytes, requestedSize, maxPixels, maxDecodeBytes, out);
    std::optional<RoomTaken> room;
    if (plan && enterRoom(room, plan->need, lane, wanted, out)) {
        decodePlanned(bytes, *plan, out);
    }
    return out;
}

// The same for a picture in a file, which is read only once its decode has the room for it and
// for its bytes: only the bytes its decoder reads (a JPEG's to its end marker), and never more at
// once than the room holds, whatever the files waiting.
Decoded decodeFileAt(QFile &file, QSize requestedSize, qint64 maxPixels, qint64 maxDecodeBytes, Lane lane = Lane::Any,
    const Wanted &wanted = {})
{
    Decoded out;
    if (decodeRoom().closing().load()) {
        out.error = kClosing;
        return out;
    }
    ByteSource source(file);
    const std::optional<Plan> planned = analyse(source, nullptr, requestedSize, maxPixels, maxDecodeBytes, out);
    if (!planned) {
        return out;
    }
    const qint64 taken = planned->need + planned->input;
    std::optional<RoomTaken> room;
    if (!enterRoom(room, taken, lane, wanted, out)) {
        return out;
    }
    QByteArray bytes(planned->input, Qt::Uninitialized);
    if (!file.seek(0) || file.read(bytes.data(), bytes.size()) != bytes.size()) {
        out.error = QStringLiteral("Cannot read the picture's file: %1").arg(file.errorString());
        return out;
    }
    // Read whole now: the bytes say what the decode takes, which never passes what was taken for it.
    Decoded whole;
    ByteSource inMemory(bytes);
    std::optional<Plan> plan = analyse(inMemory, &bytes, requestedSize, maxPixels, maxDecodeBytes, whole);
    if (plan && plan->need + bytes.size() > taken) {
        whole.error = QStringLiteral("Cannot decode the image: it needs more than its header says");
        plan.reset();
    }
    if (plan) {
        decodePlanned(bytes, *plan, whole);
    }
    return whole;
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

// A full or read-only cache folder refuses every picture: the warning is given once for each
// reason, the rest go to the debug log.
void notKept(const char *why)
{
    static QMutex mutex;
    static QSet<QByteArray> said;
    QMutexLocker lock(&mutex);
    if (said.size() < 16 && !said.contains(why)) {
        said.insert(why);
        qCWarning(lcApp) << "image not cached:" << why;
    } else {
        qCDebug(lcApp) << "image not cached:" << why;
    }
}

std::unique_ptr<QFile> openEntry(const QString &key)
{
    try {
        return QZCacheFileImage::openSync(key);
    } catch (const std::exception &) {
        return nullptr; // no usable cache folder: go to the network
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
        // Nothing else waits for these threads: the end of the program does (the event loop's end,
        // the application object's, or an exit() under it), before the program's statics (the
        // image plugins, the logging) go from under a decode.
        AppQuit::whenQuitting(closeDecoding);
        return created;
    }();
    return threads;
}

QImage decode(const QByteArray &bytes, QSize requestedSize, qint64 maxPixels, qint64 maxDecodeBytes)
{
    return decodeAt(bytes, requestedSize, maxPixels, maxDecodeBytes).image;
}

FileLookup decodeFromFile(
    const QString &url, QSize requestedSize, qint64 maxPixels, qint64 maxDecodeBytes, Lane lane, const Wanted &wanted)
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
        if (const std::unique_ptr<QFile> thumbnail = openEntry(key)) {
            const Decoded copy = decodeFileAt(*thumbnail, requestedSize, maxPixels, maxDecodeBytes, lane, wanted);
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
    const std::unique_ptr<QFile> file = openEntry(url);
    if (!file) {
        return result;
    }
    result.found = true;
    const Decoded decoded = decodeFileAt(*file, requestedSize, maxPixels, maxDecodeBytes, lane, wanted);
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
    // Read once its turn has come. Gone: another load of the same download made the file the
    // address's entry, or the cache folder went with it.
    Decoded decoded;
    if (picture->path().isEmpty()) {
        decoded = decodeAt(picture->bytes(), requestedSize, maxPixels, maxDecodeBytes, lane, wanted);
    } else if (std::unique_ptr<QFile> file = picture->open(); file || (file = openEntry(url))) {
        decoded = decodeFileAt(*file, requestedSize, maxPixels, maxDecodeBytes, lane, wanted);
    } else {
        result.gone = true;
        result.error = QStringLiteral("Cannot decode the image: its download is gone");
        return result;
    }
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
            QZCacheFileImage::writeSync(url, picture->bytes());
        } else {
            QZCacheFileImage::adoptSync(url, picture->path());
        }
    } catch (const std::exception &e) {
        // The picture arrived and decodes: it is shown all the same, only not kept for next time.
        notKept(e.what());
        return result;
    }
    if (!decoded.overMemory) {
        keepThumbnail(url, requestedSize, decoded);
    }
    return result;
}

} // namespace ImageDecoder
