#include "common/image/png_row_reader.h"

#include <QtEndian>
#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <limits>
#include <memory>
#include <png.h>
#include <type_traits>
#include <vector>

namespace PngRowReader {

namespace {

// What the compressed rows may still hold once only the last row is left to read: that row
// (incompressible data grow by a few bytes per block) and the stream's end. Past it libpng would
// inflate whatever the image data hold after the rows, however much that is.
constexpr size_t kLastRowSlack = 64 * 1024;
// The most a chunk read may take in memory (those read, a palette or a transparency, are small).
constexpr png_alloc_size_t kMaxChunkBytes = 1024 * 1024;

struct PngSource {
    const uchar *data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    const std::atomic<bool> *stop = nullptr;
    size_t limit = std::numeric_limits<size_t>::max();
    bool pastLimit = false;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto *source = static_cast<PngSource *>(png_get_io_ptr(png));
    if (source->stop && source->stop->load(std::memory_order_relaxed)) {
        png_error(png, "stopped");
    }
    if (length > source->size - source->pos) {
        png_error(png, "cut short");
    }
    if (source->pos + length > source->limit) {
        source->pastLimit = true;
        png_error(png, "data past the last row");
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
    std::vector<quint32> blockSums; // interlaced: per block of the whole reduced picture
    QImage out;
    int width = 0;
    int height = 0;
    int factor = 1;
    bool alpha = false;
    bool interlaced = false;
    // The rows left to read (over every pass), and the row being read.
    qint64 rowsLeft = 0;
    int y = 0;
    // The interlace pass and its row being read (interlaced, reduced).
    int pass = 0;
    int passRow = 0;
    int rowsInBlock = 0;
    int blockRow = 0;

    ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// One row of blocks is complete: its means go into row `y` of the picture.
void writeBlockRow(PngRead &r, int y, int rowsInBlock)
{
    auto *line = reinterpret_cast<QRgb *>(r.out.scanLine(y));
    const int columns = r.out.width();
    for (int bx = 0; bx < columns; ++bx) {
        const int cols = std::min(r.factor, r.width - bx * r.factor);
        const quint64 n = quint64(cols) * quint64(rowsInBlock);
        quint64 *s = &r.sums[size_t(bx) * 4];
        if (r.alpha) {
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

// One row's pixels into the sums of their blocks.
template <bool withAlpha> void addRow(PngRead &r)
{
    const uchar *px = r.row.data();
    quint64 *s = r.sums.data();
    const int columns = r.out.width();
    for (int bx = 0; bx < columns; ++bx, s += 4) {
        const int end = std::min(r.width, (bx + 1) * r.factor);
        quint64 b = 0, g = 0, red = 0, a = 0;
        for (int x = bx * r.factor; x < end; ++x, px += 4) {
            if constexpr (withAlpha) {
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
}

// The next row (of the picture, or of the current pass), into `target`. The last one is read
// with a bound on the data left, so the image data after the rows are never inflated.
void readRow(PngRead &r, uchar *target)
{
    if (--r.rowsLeft == 0) {
        r.source.limit = r.source.pos + png_get_rowbytes(r.png, r.info) + kLastRowSlack;
    }
    png_read_row(r.png, target, nullptr);
}

// Interlaced, reduced: the pixels of the pass row just read into the sums of their blocks.
void addPassRow(PngRead &r)
{
    const int columns = r.out.width();
    const int passColumns = int(PNG_PASS_COLS(png_uint_32(r.width), r.pass));
    const int y = int(PNG_ROW_FROM_PASS_ROW(png_uint_32(r.passRow), r.pass));
    quint32 *line = &r.blockSums[size_t(y / r.factor) * size_t(columns) * 4];
    const uchar *px = r.row.data();
    for (int pc = 0; pc < passColumns; ++pc, px += 4) {
        const int x = int(PNG_COL_FROM_PASS_COL(png_uint_32(pc), r.pass));
        quint32 *s = line + size_t(x / r.factor) * 4;
        const quint32 a = r.alpha ? px[3] : 1;
        s[0] += px[0] * a;
        s[1] += px[1] * a;
        s[2] += px[2] * a;
        s[3] += px[3];
    }
}

// Interlaced, reduced: every pass, row by row. Factor at most kMaxFactor, so a block's sums fit in
// 32 bits. The pass and row being read stay on `r`, for the last row read when the reading stops
// at the data after the rows.
void readPasses(PngRead &r)
{
    for (r.pass = 0; r.pass < 7; ++r.pass) {
        const int passColumns = int(PNG_PASS_COLS(png_uint_32(r.width), r.pass));
        const int passRows = int(PNG_PASS_ROWS(png_uint_32(r.height), r.pass));
        if (passColumns == 0 || passRows == 0) {
            continue;
        }
        for (r.passRow = 0; r.passRow < passRows; ++r.passRow) {
            readRow(r, r.row.data());
            addPassRow(r);
        }
    }
}

void writeBlocks(PngRead &r)
{
    const int columns = r.out.width();
    for (int by = 0; by < r.out.height(); ++by) {
        auto *line = reinterpret_cast<QRgb *>(r.out.scanLine(by));
        const int rowsInBlock = std::min(r.factor, r.height - by * r.factor);
        for (int bx = 0; bx < columns; ++bx) {
            const int cols = std::min(r.factor, r.width - bx * r.factor);
            const quint64 n = quint64(cols) * quint64(rowsInBlock);
            const quint32 *s = &r.blockSums[(size_t(by) * size_t(columns) + size_t(bx)) * 4];
            if (r.alpha) {
                const quint64 half = n * 255 / 2;
                line[bx] = qRgba(int((s[2] + half) / (n * 255)), int((s[1] + half) / (n * 255)),
                    int((s[0] + half) / (n * 255)), int((s[3] + n / 2) / n));
            } else {
                line[bx] = qRgb(int((s[2] + n / 2) / n), int((s[1] + n / 2) / n), int((s[0] + n / 2) / n));
            }
        }
    }
}

// Interlaced, whole: libpng puts each pass's pixels in place; the last pass completes every row.
bool readWhole(PngRead &r)
{
    const int passes = png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != size_t(r.width) * 4) {
        return false;
    }
    r.rowsLeft = qint64(passes) * r.height;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < r.height; ++y) {
            readRow(r, r.out.scanLine(y));
        }
    }
    return true;
}

void premultiply(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            line[x] = qPremultiply(line[x]);
        }
    }
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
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

qint64 workingBytes(const Header &header, int factor)
{
    factor = std::clamp(factor, 1, kMaxFactor);
    // libpng's own rows (the raw one, up to 8 bytes a pixel, and the previous one) and ours.
    const qint64 rows = qint64(header.size.width()) * 20;
    if (!header.interlaced) {
        return rows;
    }
    if (factor == 1) {
        return rows + qint64(header.size.width()) * header.size.height() * 4;
    }
    const qint64 columns = (header.size.width() + factor - 1) / factor;
    const qint64 blockRows = (header.size.height() + factor - 1) / factor;
    return rows + columns * blockRows * 16;
}

QImage readReduced(const QByteArray &bytes, int factor, const std::atomic<bool> *stop)
{
    if (factor < 1 || factor > kMaxFactor) {
        return {};
    }
    auto r = std::make_unique<PngRead>();
    r->source = PngSource { reinterpret_cast<const uchar *>(bytes.constData()), size_t(bytes.size()), 0, stop };
    r->factor = factor;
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
        // Refused only the data after the rows: the picture is complete.
        if (r->source.pastLimit && r->rowsLeft == 0 && !r->out.isNull()) {
            if (r->interlaced && factor > 1) {
                addPassRow(*r);
                writeBlocks(*r);
            } else if (!r->interlaced) {
                r->alpha ? addRow<true>(*r) : addRow<false>(*r);
                writeBlockRow(*r, r->blockRow, r->rowsInBlock + 1);
            } else if (r->alpha) {
                premultiply(r->out);
            }
            return std::move(r->out);
        }
        return {};
    }
    png_set_read_fn(r->png, &r->source, readPngBytes);
    // Only the header, the palette, the transparency and the rows make the picture: every other
    // chunk (text, compressed or not, colour profiles, anything unknown) is passed over unread,
    // so a file of many compressed text chunks costs its rows and nothing more.
    png_set_keep_unknown_chunks(r->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_malloc_max(r->png, kMaxChunkBytes);
    png_read_info(r->png, r->info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    png_get_IHDR(r->png, r->info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    r->interlaced = interlace != PNG_INTERLACE_NONE;
    r->width = int(width);
    r->height = int(height);
    r->alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(r->png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(r->png);
    }
    if (png_get_valid(r->png, r->info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(r->png);
        r->alpha = true;
    }
    if (bitDepth == 16) {
        png_set_strip_16(r->png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(r->png);
    }
    if (!r->alpha) {
        png_set_filler(r->png, 0xff, PNG_FILLER_AFTER);
    }
    // Blue, green, red, alpha in memory: the byte order of a 32-bit ARGB value on this machine.
    png_set_bgr(r->png);
    const int w = r->width;
    const int h = r->height;
    const int columns = (w + factor - 1) / factor;
    const int rows = (h + factor - 1) / factor;
    const QImage::Format format = !r->alpha ? QImage::Format_RGB32
        : r->interlaced && factor == 1      ? QImage::Format_ARGB32 // premultiplied once complete
                                            : QImage::Format_ARGB32_Premultiplied;
    r->out = QImage(columns, rows, format);
    if (r->out.isNull()) {
        return {};
    }
    if (r->interlaced && factor == 1) {
        if (!readWhole(*r)) {
            return {};
        }
        if (r->alpha) {
            premultiply(r->out);
        }
        return std::move(r->out);
    }
    png_read_update_info(r->png, r->info);
    if (png_get_rowbytes(r->png, r->info) != size_t(w) * 4) {
        return {};
    }
    r->row.resize(size_t(w) * 4);
    if (r->interlaced) {
        r->blockSums.assign(size_t(columns) * size_t(rows) * 4, 0);
        for (int pass = 0; pass < 7; ++pass) {
            if (PNG_PASS_COLS(width, pass) != 0) {
                r->rowsLeft += PNG_PASS_ROWS(height, pass);
            }
        }
        readPasses(*r);
        writeBlocks(*r);
        return std::move(r->out);
    }
    r->sums.assign(size_t(columns) * 4, 0);
    r->rowsLeft = h;
    for (r->y = 0; r->y < h; ++r->y) {
        readRow(*r, r->row.data());
        r->alpha ? addRow<true>(*r) : addRow<false>(*r);
        if (++r->rowsInBlock == factor || r->y == h - 1) {
            writeBlockRow(*r, r->blockRow++, r->rowsInBlock);
            r->rowsInBlock = 0;
        }
    }
    // The chunks after the pixels are not read: nothing in them changes the picture.
    return std::move(r->out);
}

} // namespace PngRowReader
