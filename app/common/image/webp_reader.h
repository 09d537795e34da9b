#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <atomic>
#include <optional>

// WebP pictures read through libwebp's incremental decoder, fed a slice of the file at a time: a
// large WebP takes seconds to decode, and the reading stops between two slices once asked to.
// A still picture is reduced as its rows are decoded, so its whole size is never held in pixels.
namespace WebpReader {

struct Header {
    // The picture's size (an animation's canvas).
    QSize size;
    bool alpha = false;
    bool animated = false;
    // What the decoder keeps besides the picture it gives: a lossless picture is decoded whole
    // into a buffer of its own, a lossy one keeps a few rows and its alpha plane; an animation's
    // first frame is decoded whole, apart from its canvas unless it covers it.
    qint64 workingBytes = 0;
};

// The picture's size and kind from its headers, or none when they cannot be read. `bytes` may be
// the first of the file only: those up to its picture's data (an animation's first frame whole).
std::optional<Header> header(const QByteArray &bytes);

// The picture (an animation's first frame on its canvas) at `size` (the picture's own or smaller,
// its aspect kept by the caller), as RGB32 or ARGB32_Premultiplied. A null image when it does not
// decode or `stop` turned true on the way.
QImage read(const QByteArray &bytes, const Header &header, QSize size, const std::atomic<bool> *stop);

} // namespace WebpReader
