#include "camera_pictures.h"

#include <QRandomGenerator>
#include <algorithm>
#include <QtEndian>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <vector>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

namespace CameraPictures {

namespace {

// The colour of pixel (x, y): a gradient across the picture and a pattern of a few pixels.
void pixel(QSize size, int x, int y, uchar *rgb)
{
    const int pattern = ((x / 3) ^ (y / 3)) & 7;
    rgb[0] = uchar(qint64(x) * 200 / size.width() + pattern * 4);
    rgb[1] = uchar(qint64(y) * 200 / size.height() + pattern * 3);
    rgb[2] = uchar(255 - qint64(x + y) * 200 / (size.width() + size.height()));
}

void appendChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    uchar length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    out.append(reinterpret_cast<const char *>(length), 4);
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    uchar crc[4];
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef *>(out.constData() + start), uInt(out.size() - start))), crc);
    out.append(reinterpret_cast<const char *>(crc), 4);
}

void writeToArray(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

void flushNothing(png_structp) { }

} // namespace

QByteArray noisyWebp(QSize size, int quality, int noise)
{
    WebPConfig config;
    WebPPicture picture;
    WebPMemoryWriter writer;
    if (!WebPConfigPreset(&config, WEBP_PRESET_PHOTO, float(quality)) || !WebPPictureInit(&picture)) {
        return {};
    }
    // Quick, with the coefficients in eight partitions (one thread each for a decoder that uses
    // threads) and the modes coarser where a noisy picture's would not fit the format's limit.
    config.method = 3;
    config.partitions = 3;
    config.partition_limit = 100;
    picture.width = size.width();
    picture.height = size.height();
    // Written in the encoder's own planes (luma, then colour at half the size), not through a
    // copy of the whole picture in RGB.
    if (!WebPPictureAlloc(&picture)) {
        return {};
    }
    quint32 seed = 1;
    const auto noisy = [&seed, noise](int value) {
        if (noise > 0) {
            seed = seed * 1103515245u + 12345u;
            value += int((seed >> 16) % quint32(2 * noise + 1)) - noise;
        }
        return uint8_t(std::clamp(value, 0, 255));
    };
    uchar rgb[3];
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            pixel(size, x, y, rgb);
            picture.y[qsizetype(y) * picture.y_stride + x] = noisy((rgb[0] * 77 + rgb[1] * 150 + rgb[2] * 29) >> 8);
        }
    }
    for (int y = 0; y < (size.height() + 1) / 2; ++y) {
        for (int x = 0; x < (size.width() + 1) / 2; ++x) {
            pixel(size, 2 * x, 2 * y, rgb);
            picture.u[qsizetype(y) * picture.uv_stride + x] = noisy(128 + ((-43 * rgb[0] - 85 * rgb[1] + 128 * rgb[2]) >> 8));
            picture.v[qsizetype(y) * picture.uv_stride + x] = noisy(128 + ((128 * rgb[0] - 107 * rgb[1] - 21 * rgb[2]) >> 8));
        }
    }
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    QByteArray out;
    if (WebPEncode(&config, &picture)) {
        out = QByteArray(reinterpret_cast<const char *>(writer.mem), qsizetype(writer.size));
    }
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
    return out;
}

QByteArray webp(const QImage &picture, bool lossless, int quality)
{
    WebPConfig config;
    WebPPicture encoded;
    WebPMemoryWriter writer;
    if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, float(quality)) || !WebPPictureInit(&encoded)) {
        return {};
    }
    config.lossless = lossless ? 1 : 0;
    encoded.width = picture.width();
    encoded.height = picture.height();
    encoded.use_argb = lossless ? 1 : 0;
    WebPMemoryWriterInit(&writer);
    encoded.writer = WebPMemoryWrite;
    encoded.custom_ptr = &writer;
    const bool alpha = picture.hasAlphaChannel();
    const QImage pixels = picture.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const bool imported = alpha ? WebPPictureImportRGBA(&encoded, pixels.constBits(), int(pixels.bytesPerLine()))
                                : WebPPictureImportRGB(&encoded, pixels.constBits(), int(pixels.bytesPerLine()));
    QByteArray out;
    if (imported && WebPEncode(&config, &encoded)) {
        out = QByteArray(reinterpret_cast<const char *>(writer.mem), qsizetype(writer.size));
    }
    WebPPictureFree(&encoded);
    WebPMemoryWriterClear(&writer);
    return out;
}

QByteArray animatedWebp(QSize canvas, const QList<QPair<QImage, QPoint>> &frames, bool lossless)
{
    WebPMux *mux = WebPMuxNew();
    bool ok = mux && WebPMuxSetCanvasSize(mux, canvas.width(), canvas.height()) == WEBP_MUX_OK;
    const WebPMuxAnimParams params { 0, 0 };
    ok = ok && WebPMuxSetAnimationParams(mux, &params) == WEBP_MUX_OK;
    for (const auto &[picture, at] : frames) {
        const QByteArray still = webp(picture, lossless);
        WebPMuxFrameInfo frame {};
        frame.bitstream = { reinterpret_cast<const uint8_t *>(still.constData()), size_t(still.size()) };
        frame.x_offset = at.x();
        frame.y_offset = at.y();
        frame.duration = 100;
        frame.id = WEBP_CHUNK_ANMF;
        frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
        frame.blend_method = WEBP_MUX_BLEND;
        ok = ok && WebPMuxPushFrame(mux, &frame, 1) == WEBP_MUX_OK;
    }
    WebPData assembled { nullptr, 0 };
    ok = ok && WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    const QByteArray out = ok ? QByteArray(reinterpret_cast<const char *>(assembled.bytes), qsizetype(assembled.size))
                              : QByteArray();
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
    return out;
}

QByteArray jpeg(QSize size, bool progressive, Sampling sampling, int quality)
{
    return noisyJpeg(size, progressive, sampling, quality, 0);
}

QByteArray noisyJpeg(QSize size, bool progressive, Sampling sampling, int quality, int noise)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    const int factor = sampling == Sampling::Half ? 2 : 1;
    info.comp_info[0].h_samp_factor = factor;
    info.comp_info[0].v_samp_factor = factor;
    for (int c = 1; c < 3; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<uchar> row(size_t(size.width()) * 3);
    quint32 seed = 1;
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < size.width(); ++x) {
            pixel(size, x, y, &row[size_t(x) * 3]);
        }
        for (size_t i = 0; noise > 0 && i < row.size(); ++i) {
            // A cheap generator is enough: the noise only has to defeat the compression.
            seed = seed * 1103515245u + 12345u;
            row[i] = uchar(std::clamp(int(row[i]) + int((seed >> 16) % quint32(2 * noise + 1)) - noise, 0, 255));
        }
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray out(reinterpret_cast<const char *>(buffer), qsizetype(length));
    std::free(buffer);
    return out;
}

namespace {
// An interlaced PNG of `size` whose row `y` `fill` writes (8-bit, 3 or 4 channels).
template <typename Fill> QByteArray writeInterlaced(QSize size, bool alpha, Fill fill)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, writeToArray, flushNothing);
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), 8,
        alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    std::vector<uchar> row(size_t(size.width()) * (alpha ? 4 : 3));
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < size.height(); ++y) {
            fill(y, row.data());
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
} // namespace

QByteArray interlacedPng(const QImage &picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    return writeInterlaced(argb.size(), true, [&argb](int y, uchar *row) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x, row += 4) {
            row[0] = uchar(qRed(line[x]));
            row[1] = uchar(qGreen(line[x]));
            row[2] = uchar(qBlue(line[x]));
            row[3] = uchar(qAlpha(line[x]));
        }
    });
}

QByteArray interlacedPng(QSize size, bool alpha)
{
    return writeInterlaced(size, alpha, [size, alpha](int y, uchar *row) {
        const int channels = alpha ? 4 : 3;
        for (int x = 0; x < size.width(); ++x) {
            uchar *px = row + size_t(x) * channels;
            pixel(size, x, y, px);
            if (alpha) {
                const bool border = x < 16 || y < 16 || x >= size.width() - 16 || y >= size.height() - 16;
                px[3] = border ? 0 : 255;
            }
        }
    });
}

namespace {
// An 8-bit RGBA PNG whose one deflate stream holds `rows` (filtered, in the order the interlace
// asks) and then `extraBytes` more that no row needs: zeros, or noise that does not compress.
enum class Extra { Zeros, Noise };
QByteArray deflatedPng(
    QSize size, bool interlaced, const QByteArray &rows, qint64 extraBytes, Extra extra, int strategy)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(size.width()), header.data());
    qToBigEndian<quint32>(quint32(size.height()), header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 6; // RGBA
    header[12] = interlaced ? 1 : 0;
    appendChunk(out, "IHDR", header);
    z_stream stream {};
    deflateInit2(&stream, 9, Z_DEFLATED, 15, 9, strategy);
    QByteArray compressed;
    std::vector<Bytef> filler(1 << 20, 0);
    if (extra == Extra::Noise) {
        QRandomGenerator noise(7);
        noise.fillRange(reinterpret_cast<quint32 *>(filler.data()), filler.size() / 4);
    }
    std::vector<Bytef> output(1 << 16);
    const auto feed = [&](const Bytef *in, qint64 n, int flush) {
        stream.next_in = const_cast<Bytef *>(in);
        stream.avail_in = uInt(n);
        do {
            stream.next_out = output.data();
            stream.avail_out = uInt(output.size());
            deflate(&stream, flush);
            compressed.append(
                reinterpret_cast<const char *>(output.data()), qsizetype(output.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed(reinterpret_cast<const Bytef *>(rows.constData()), rows.size(), extraBytes > 0 ? Z_NO_FLUSH : Z_FINISH);
    for (qint64 left = extraBytes; left > 0;) {
        const qint64 piece = std::min<qint64>(left, qint64(filler.size()));
        left -= piece;
        feed(filler.data(), piece, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    }
    deflateEnd(&stream);
    for (qsizetype at = 0; at < compressed.size(); at += 1 << 16) {
        appendChunk(out, "IDAT", compressed.mid(at, 1 << 16));
    }
    appendChunk(out, "IEND", QByteArray());
    return out;
}
} // namespace

QByteArray pngBomb(QSize size, qint64 extraBytes)
{
    // Transparent black rows are zeros too; runs of zeros compress about a thousand to one.
    const QByteArray rows(qsizetype(size.height()) * (1 + qsizetype(size.width()) * 4), '\0');
    return deflatedPng(size, false, rows, extraBytes, Extra::Zeros, Z_RLE);
}

QByteArray pngWithDataPastRows(QSize size, QRgb colour, bool interlaced, qint64 extraBytes)
{
    const char px[4] = { char(qRed(colour)), char(qGreen(colour)), char(qBlue(colour)), char(qAlpha(colour)) };
    QByteArray rows;
    const auto addRows = [&](int count, int columns) {
        for (int y = 0; y < count; ++y) {
            rows.append('\0'); // no filter
            for (int x = 0; x < columns; ++x) {
                rows.append(px, 4);
            }
        }
    };
    if (!interlaced) {
        addRows(size.height(), size.width());
    }
    for (int pass = 0; interlaced && pass < 7; ++pass) {
        const int columns = int(PNG_PASS_COLS(png_uint_32(size.width()), pass));
        const int count = int(PNG_PASS_ROWS(png_uint_32(size.height()), pass));
        if (columns > 0) {
            addRows(count, columns);
        }
    }
    return deflatedPng(size, interlaced, rows, extraBytes, Extra::Noise, Z_DEFAULT_STRATEGY);
}

QByteArray pngWithTextChunks(const QByteArray &png, int chunks, qint64 zerosEach)
{
    const std::vector<Bytef> zeros(size_t(zerosEach), 0);
    uLongf packedLength = compressBound(uLong(zerosEach));
    std::vector<Bytef> packed(packedLength);
    compress2(packed.data(), &packedLength, zeros.data(), uLong(zerosEach), 9);
    // Keyword, its end, the compression method (deflate), then the compressed text.
    QByteArray text("Comment\0\0", 9);
    text.append(reinterpret_cast<const char *>(packed.data()), qsizetype(packedLength));
    // After the signature (8 bytes) and the header chunk (25).
    QByteArray out = png.left(33);
    for (int i = 0; i < chunks; ++i) {
        appendChunk(out, "zTXt", text);
    }
    out.append(png.mid(33));
    return out;
}

QByteArray gif(QSize size, int frames)
{
    QByteArray out("GIF89a");
    const auto put16 = [&out](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    put16(size.width());
    put16(size.height());
    out.append(char(0x80 | (6 << 4) | 6)); // a global table of 128 colours
    out.append('\0'); // background
    out.append('\0'); // aspect
    for (int i = 0; i < 128; ++i) {
        out.append(char(i * 2));
        out.append(char(255 - i * 2));
        out.append(char(128));
    }
    if (frames > 1) {
        out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop for ever
    }
    for (int frame = 0; frame < frames; ++frame) {
        out.append("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8); // a tenth of a second each
        out.append('\x2c');
        put16(0);
        put16(0);
        put16(size.width());
        put16(size.height());
        out.append('\0'); // no local table, not interlaced
        // LZW codes of 8 bits: each pixel its own code, the table cleared before it would grow
        // past 8 bits.
        out.append('\x07');
        QByteArray codes;
        const qint64 pixels = qint64(size.width()) * size.height();
        for (qint64 p = 0; p < pixels; ++p) {
            if (p % 100 == 0) {
                codes.append(char(0x80)); // clear
            }
            const qint64 x = p % size.width();
            const qint64 y = p / size.width();
            codes.append(char(((x * 127 / size.width()) + (y * 64 / size.height()) + frame * 16) % 128));
        }
        codes.append(char(0x81)); // end of information
        for (qsizetype at = 0; at < codes.size(); at += 255) {
            const QByteArray block = codes.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append('\0');
    }
    out.append('\x3b');
    return out;
}

QByteArray icoHolding(const QByteArray &png)
{
    QByteArray out;
    const auto put16 = [&out](quint16 v) {
        uchar b[2];
        qToLittleEndian<quint16>(v, b);
        out.append(reinterpret_cast<const char *>(b), 2);
    };
    const auto put32 = [&out](quint32 v) {
        uchar b[4];
        qToLittleEndian<quint32>(v, b);
        out.append(reinterpret_cast<const char *>(b), 4);
    };
    put16(0); // reserved
    put16(1); // an icon
    put16(1); // one picture
    out.append('\0'); // width 256
    out.append('\0'); // height 256
    out.append('\0'); // no palette
    out.append('\0');
    put16(1); // planes
    put16(32); // bits per pixel
    put32(quint32(png.size()));
    put32(22); // where the picture starts
    out.append(png);
    return out;
}

QByteArray paddedTo(const QByteArray &jpeg, qint64 size)
{
    QByteArray out = jpeg.left(2);
    qint64 left = size - jpeg.size();
    while (left > 0) {
        const int payload = int(std::clamp<qint64>(left - 4, 0, 65533));
        out += char(0xff);
        out += char(0xe9); // APP9: no reader looks into it
        out += char((payload + 2) >> 8);
        out += char((payload + 2) & 0xff);
        out += QByteArray(payload, '\x5a');
        left -= payload + 4;
    }
    return out + jpeg.mid(2);
}

} // namespace CameraPictures
