#include "common/image/png_row_reader.h"

#include <QtEndian>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <png.h>
#include <type_traits>
#include <vector>

namespace PngRowReader {

namespace {

struct PngSource {
    const uchar *data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto *source = static_cast<PngSource *>(png_get_io_ptr(png));
    if (length > source->size - source->pos) {
        png_error(png, "cut short");
    }
    std::memcpy(out, source->data + source->pos, length);
    source->pos += length;
}

// A damaged picture fails quietly, as with Qt's readers.
void failPng(png_structp png, png_const_charp)
{
    longjmp(png_jmpbuf(png), 1);
}

void ignorePngWarning(png_structp, png_const_charp) { }

// Everything the reading changes lives here, outside the frame that libpng may jump back into.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngSource source;
    std::vector<uchar> row;
    std::vector<quint64> sums; // per block column: blue, green, red, alpha (colours premultiplied)
    QImage out;

    ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// One row of blocks is complete: its means go into row `y` of the picture.
void writeBlockRow(PngRead &r, int y, int rowsInBlock, int factor, int width, bool alpha)
{
    auto *line = reinterpret_cast<QRgb *>(r.out.scanLine(y));
    const int columns = r.out.width();
    for (int bx = 0; bx < columns; ++bx) {
        const int cols = std::min(factor, width - bx * factor);
        const quint64 n = quint64(cols) * quint64(rowsInBlock);
        quint64 *s = &r.sums[size_t(bx) * 4];
        if (alpha) {
            // The colours were summed premultiplied (times 255): a mean of premultiplied values.
            const quint64 half = n * 255 / 2;
            line[bx] = qRgba(int((s[2] + half) / (n * 255)), int((s[1] + half) / (n * 255)),
                int((s[0] + half) / (n * 255)), int((s[3] + n / 2) / n));
        } else {
            line[bx] = qRgb(int((s[2] + n / 2) / n), int((s[1] + n / 2) / n), int((s[0] + n / 2) / n));
        }
        s[0] = s[1] = s[2] = s[3] = 0;
    }
}

} // namespace

std::optional<Header> header(const QByteArray &bytes)
{
    // The signature, then the IHDR chunk: length, type, width, height, bit depth, colour type,
    // compression, filter, interlace.
    static const uchar kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    if (bytes.size() < 29 || std::memcmp(bytes.constData(), kSignature, 8) != 0
        || std::memcmp(bytes.constData() + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    const quint32 width = qFromBigEndian<quint32>(d + 16);
    const quint32 height = qFromBigEndian<quint32>(d + 20);
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) {
        return std::nullopt;
    }
    Header h;
    h.size = QSize(int(width), int(height));
    h.bitDepth = d[24];
    h.interlaced = d[28] != 0;
    return h;
}

QImage readReduced(const QByteArray &bytes, int factor)
{
    if (factor < 1) {
        return {};
    }
    auto r = std::make_unique<PngRead>();
    r->source = PngSource { reinterpret_cast<const uchar *>(bytes.constData()), size_t(bytes.size()), 0 };
    r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failPng, ignorePngWarning);
    if (!r->png) {
        return {};
    }
    r->info = png_create_info_struct(r->png);
    if (!r->info) {
        return {};
    }
    // Only C code runs between here and a jump back: libpng and the reading callback.
    if (setjmp(png_jmpbuf(r->png))) {
        return {};
    }
    png_set_read_fn(r->png, &r->source, readPngBytes);
    png_read_info(r->png, r->info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    png_get_IHDR(r->png, r->info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    if (interlace != PNG_INTERLACE_NONE) {
        return {};
    }
    bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(r->png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(r->png);
    }
    if (png_get_valid(r->png, r->info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(r->png);
        alpha = true;
    }
    if (bitDepth == 16) {
        png_set_strip_16(r->png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(r->png);
    }
    if (!alpha) {
        png_set_filler(r->png, 0xff, PNG_FILLER_AFTER);
    }
    // Blue, green, red, alpha in memory: the byte order of a 32-bit ARGB value on this machine.
    png_set_bgr(r->png);
    png_read_update_info(r->png, r->info);
    if (png_get_rowbytes(r->png, r->info) != size_t(width) * 4) {
        return {};
    }
    const int w = int(width);
    const int h = int(height);
    const int columns = (w + factor - 1) / factor;
    const int rows = (h + factor - 1) / factor;
    r->out = QImage(columns, rows, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (r->out.isNull()) {
        return {};
    }
    r->row.resize(size_t(w) * 4);
    r->sums.assign(size_t(columns) * 4, 0);
    // One row's pixels into the sums of their blocks.
    const auto addRow = [&r, columns, factor, w](auto withAlpha) {
        const uchar *px = r->row.data();
        quint64 *s = r->sums.data();
        for (int bx = 0; bx < columns; ++bx, s += 4) {
            const int end = std::min(w, (bx + 1) * factor);
            quint64 b = 0, g = 0, red = 0, a = 0;
            for (int x = bx * factor; x < end; ++x, px += 4) {
                if constexpr (decltype(withAlpha)::value) {
                    const quint32 alpha = px[3];
                    b += px[0] * alpha;
                    g += px[1] * alpha;
                    red += px[2] * alpha;
                    a += alpha;
                } else {
                    b += px[0];
                    g += px[1];
                    red += px[2];
                }
            }
            s[0] += b;
            s[1] += g;
            s[2] += red;
            s[3] += a;
        }
    };
    int rowsInBlock = 0;
    int blockRow = 0;
    for (int y = 0; y < h; ++y) {
        png_read_row(r->png, r->row.data(), nullptr);
        if (alpha) {
            addRow(std::true_type {});
        } else {
            addRow(std::false_type {});
        }
        if (++rowsInBlock == factor || y == h - 1) {
            writeBlockRow(*r, blockRow++, rowsInBlock, factor, w, alpha);
            rowsInBlock = 0;
        }
    }
    // The chunks after the pixels are not read: nothing in them changes the picture.
    return std::move(r->out);
}

} // namespace PngRowReader
