#include "common/image/jpeg_scaled_reader.h"

#include <QTransform>
#include <QtEndian>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
// jpeglib.h needs the declarations of <cstdio> before it.
#include <jpeglib.h>

namespace JpegScaledReader {

namespace {

struct JpegError {
    jpeg_error_mgr manager {};
    std::jmp_buf jump {};
};

struct JpegProgress {
    jpeg_progress_mgr manager {};
    const std::atomic<bool> *stop = nullptr;
};

// A damaged picture fails quietly, as with Qt's readers; so does a stopped one.
[[noreturn]] void failJpeg(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

void ignoreJpegMessage(j_common_ptr, int) { }

// Called by libjpeg once per row (or row of blocks) in every pass, the input passes of a
// progressive picture included.
void checkStop(j_common_ptr info)
{
    const auto *progress = reinterpret_cast<const JpegProgress *>(info->progress);
    if (progress->stop && progress->stop->load(std::memory_order_relaxed)) {
        failJpeg(info);
    }
}

// Everything the reading changes lives here, outside the frame that libjpeg may jump back into.
struct JpegRead {
    jpeg_decompress_struct info {};
    JpegError error;
    JpegProgress progress;
    bool created = false;
    QImage out;
    std::unique_ptr<uchar[]> cmykRow;

    ~JpegRead()
    {
        if (created) {
            jpeg_destroy_decompress(&info);
        }
    }
};

// Adobe's CMYK (and YCCK) JPEGs store their inks inverted, as nearly every one met is written.
void cmykToRgb(const uchar *in, QRgb *out, int width)
{
    for (int x = 0; x < width; ++x, in += 4) {
        const int k = in[3];
        out[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
    }
}

bool decodeRows(JpegRead &r, const uchar *data, size_t size, int eighths)
{
    jpeg_create_decompress(&r.info);
    r.created = true;
    r.info.progress = &r.progress.manager;
    jpeg_mem_src(&r.info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&r.info, TRUE) != JPEG_HEADER_OK) {
        return false;
    }
    r.info.scale_num = static_cast<unsigned int>(eighths);
    r.info.scale_denom = 8;
    const bool cmyk = r.info.jpeg_color_space == JCS_CMYK || r.info.jpeg_color_space == JCS_YCCK;
    // Four bytes a pixel, the fourth opaque: the memory layout of RGB32 on this machine.
    r.info.out_color_space = cmyk ? JCS_CMYK : Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    if (!jpeg_start_decompress(&r.info)) {
        return false;
    }
    if (r.info.output_components != 4) {
        return false;
    }
    r.out = QImage(int(r.info.output_width), int(r.info.output_height), QImage::Format_RGB32);
    if (r.out.isNull()) {
        return false;
    }
    if (cmyk) {
        r.cmykRow = std::make_unique<uchar[]>(size_t(r.info.output_width) * 4);
    }
    while (r.info.output_scanline < r.info.output_height) {
        const int y = int(r.info.output_scanline);
        JSAMPROW row = cmyk ? r.cmykRow.get() : r.out.scanLine(y);
        if (jpeg_read_scanlines(&r.info, &row, 1) != 1) {
            return false;
        }
        if (cmyk) {
            cmykToRgb(r.cmykRow.get(), reinterpret_cast<QRgb *>(r.out.scanLine(y)), r.out.width());
        }
    }
    // The rest of the file (the markers after the last scan) changes nothing in the picture.
    jpeg_abort_decompress(&r.info);
    return true;
}

// The picture as EXIF orientation `value` says it is to be seen: mirrored and turned as Qt's
// reader does with its automatic transformation.
QImage oriented(QImage image, int value)
{
    const bool mirror = value == 2 || value == 3 || value == 7;
    const bool flip = value == 3 || value == 4 || value == 5;
    if (value == 8) {
        return image.transformed(QTransform().rotate(270));
    }
    if (mirror || flip) {
        image = std::move(image).mirrored(mirror, flip);
    }
    if (value >= 5 && value <= 7) {
        image = image.transformed(QTransform().rotate(90));
    }
    return image;
}

} // namespace

int orientation(const QByteArray &bytes)
{
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 4 || d[0] != 0xff || d[1] != 0xd8) {
        return 1;
    }
    // The markers before the first scan, the EXIF block (APP1) among them.
    qsizetype i = 2;
    while (i + 4 <= n && d[i] == 0xff) {
        const uchar marker = d[i + 1];
        if (marker == 0xff) {
            ++i;
            continue;
        }
        if (marker == 0xda || marker == 0xd9) {
            break;
        }
        const qsizetype length = (d[i + 2] << 8) | d[i + 3];
        if (length < 2 || i + 2 + length > n) {
            break;
        }
        const uchar *segment = d + i + 4;
        const qsizetype size = length - 2;
        if (marker == 0xe1 && size >= 14 && std::memcmp(segment, "Exif\0\0", 6) == 0) {
            const uchar *tiff = segment + 6;
            const qsizetype tiffSize = size - 6;
            const bool little = tiff[0] == 'I' && tiff[1] == 'I';
            if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) {
                return 1;
            }
            const auto u16 = [&](qsizetype at) {
                return little ? qFromLittleEndian<quint16>(tiff + at) : qFromBigEndian<quint16>(tiff + at);
            };
            const auto u32 = [&](qsizetype at) {
                return little ? qFromLittleEndian<quint32>(tiff + at) : qFromBigEndian<quint32>(tiff + at);
            };
            const quint32 ifd = u32(4);
            if (ifd > quint32(tiffSize - 2)) {
                return 1;
            }
            const int entries = u16(ifd);
            for (int e = 0; e < entries; ++e) {
                const qsizetype at = qsizetype(ifd) + 2 + qsizetype(e) * 12;
                if (at + 12 > tiffSize) {
                    break;
                }
                if (u16(at) == 0x0112 && u16(at + 2) == 3) {
                    const int value = u16(at + 8);
                    return value >= 1 && value <= 8 ? value : 1;
                }
            }
            return 1;
        }
        i += 2 + length;
    }
    return 1;
}

QImage read(const QByteArray &bytes, int eighths, const std::atomic<bool> *stop)
{
    if (eighths < 1 || eighths > 8 || bytes.isEmpty()) {
        return {};
    }
    auto r = std::make_unique<JpegRead>();
    r->info.err = jpeg_std_error(&r->error.manager);
    r->error.manager.error_exit = failJpeg;
    r->error.manager.emit_message = ignoreJpegMessage;
    r->progress.manager.progress_monitor = checkStop;
    r->progress.stop = stop;
    // Nothing between here and a jump back holds an object with a destructor: libjpeg, the
    // callbacks above, and decodeRows, whose locals are plain values (what it makes lives on `r`).
    if (setjmp(r->error.jump)) {
        return {};
    }
    if (!decodeRows(*r, reinterpret_cast<const uchar *>(bytes.constData()), size_t(bytes.size()), eighths)) {
        return {};
    }
    return oriented(std::move(r->out), orientation(bytes));
}

} // namespace JpegScaledReader
