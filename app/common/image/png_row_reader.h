#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>

// PNG pictures read one row at a time and reduced as they are read, so that a picture shown far
// smaller than it is stored never needs its whole size in memory (Qt's own PNG reader decodes the
// whole picture before it scales it).
namespace PngRowReader {

struct Header {
    QSize size;
    int bitDepth = 0;
    bool interlaced = false;
};

// The header of PNG bytes, or none when they are no PNG.
std::optional<Header> header(const QByteArray &bytes);

// The picture reduced by the whole factor `factor` (each pixel the mean of a factor x factor
// block; the last row and column of blocks may be partial), as RGB32 or, with transparency,
// ARGB32_Premultiplied. A null image for damaged bytes and for interlaced pictures, whose rows
// only come whole after the last pass.
QImage readReduced(const QByteArray &bytes, int factor);

} // namespace PngRowReader
