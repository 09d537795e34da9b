#include "hostile_payloads.h"

#include <QHash>
#include <QMutex>
#include <QtEndian>
#include <algorithm>
#include <vector>
#include <zlib.h>

namespace HostilePayloads {

namespace {

void appendChunk(QByteArray &png, const char type[4], const QByteArray &data)
{
    char length[4];
    qToBigEndian(quint32(data.size()), length);
    png.append(length, 4);
    const QByteArray typed = QByteArray(type, 4) + data;
    png.append(typed);
    char crc[4];
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))), crc);
    png.append(crc, 4);
}

QByteArray makeBlackPng(QSize size)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian(quint32(size.width()), header.data());
    qToBigEndian(quint32(size.height()), header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 0; // grey
    appendChunk(png, "IHDR", header);

    // Each row: filter byte 0, then the row's pixels; deflated a row at a time.
    z_stream z {};
    deflateInit(&z, Z_BEST_SPEED);
    std::vector<Bytef> row(size_t(size.width()) + 1, 0);
    QByteArray compressed;
    std::vector<Bytef> out(64 * 1024);
    for (int y = 0; y < size.height(); ++y) {
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        const int flush = y + 1 == size.height() ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            compressed.append(reinterpret_cast<const char *>(out.data()), qsizetype(out.size() - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
    }
    deflateEnd(&z);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", QByteArray());
    return png;
}

// Deflates what `next` hands out (an empty piece ends the input) with the given window bits.
template <class Next> QByteArray deflated(Next next, int windowBits)
{
    z_stream z {};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    QByteArray out;
    std::vector<Bytef> buffer(256 * 1024);
    for (;;) {
        const QByteArray piece = next();
        const int flush = piece.isEmpty() ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.constData()));
        z.avail_in = uInt(piece.size());
        int rc = Z_OK;
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            rc = deflate(&z, flush);
            out.append(reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size() - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        if (flush == Z_FINISH)
            break;
    }
    deflateEnd(&z);
    return out;
}

} // namespace

QByteArray compressed(const QByteArray &data, bool gzipHeader)
{
    bool given = false;
    return deflated(
        [&] {
            const QByteArray piece = given ? QByteArray() : data;
            given = true;
            return piece;
        },
        gzipHeader ? MAX_WBITS + 16 : MAX_WBITS);
}

QByteArray blackPng(QSize size)
{
    // A 20000 x 20000 picture deflates 400 MB of rows; tests ask for the same few sizes many times.
    static QMutex mutex;
    static QHash<QPair<int, int>, QByteArray> made;
    const QMutexLocker lock(&mutex);
    const auto key = qMakePair(size.width(), size.height());
    auto it = made.find(key);
    if (it == made.end())
        it = made.insert(key, makeBlackPng(size));
    return it.value();
}

QByteArray gzipBomb(qint64 unpackedBytes)
{
    const QByteArray zeros(1 << 20, '\0');
    qint64 left = unpackedBytes;
    // 15 + 16: a gzip header and trailer around the deflated data.
    return deflated(
        [&] {
            const qint64 n = std::min<qint64>(left, zeros.size());
            left -= n;
            return n == zeros.size() ? zeros : zeros.left(n);
        },
        MAX_WBITS + 16);
}

} // namespace HostilePayloads
