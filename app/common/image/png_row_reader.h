#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <atomic>
#include <optional>

// Every PNG picture is read here, one row at a time and reduced as it is read, so that a picture
// shown far smaller than it is stored never needs its whole size in memory. Qt 6.4's own PNG
// reader does that for 8-bit RGB and RGBA pictures only: it decodes grey, palette, 16-bit and
// interlaced ones whole before it scales them, and it inflates whatever compressed data follows
// the last row. This reader stops reading once the rows are complete, so the work of a picture
// is bounded by its size, whatever the file holds besides.
namespace PngRowReader {

struct Header {
    QSize size;
    int bitDepth = 0;
    bool interlaced = false;
};

// The header of PNG bytes, or none when they are no PNG.
std::optional<Header> header(const QByteArray &bytes);

// The largest reduction read in one go; a smaller picture is scaled the rest of the way.
constexpr int kMaxFactor = 256;

// The memory a read at `factor` takes besides the picture it returns: a row of the picture, and
// for an interlaced picture (whose rows only come whole after the last pass) the sums of every
// block of the reduced picture, or the whole picture when it is not reduced.
qint64 workingBytes(const Header &header, int factor);

// The picture reduced by the whole factor `factor` (1 to kMaxFactor; each pixel the mean of a
// factor x factor block, the last row and column of blocks may be partial), as RGB32 or, with
// transparency, ARGB32_Premultiplied. A null image for damaged or incomplete bytes, and once
// `stop` holds (checked as the bytes are read).
QImage readReduced(const QByteArray &bytes, int factor, const std::atomic<bool> *stop = nullptr);

} // namespace PngRowReader
