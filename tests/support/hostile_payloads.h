#pragma once

#include <QByteArray>
#include <QSize>
#include <QtGlobal>

// Inputs a hostile server sends, made here so tests need no large files.
namespace HostilePayloads {

// A complete, valid PNG of `size` (8-bit grey, every pixel black). Its pixels compress about a
// thousand to one, so a picture of hundreds of megapixels is a file of a few hundred KiB: a
// decompression bomb.
QByteArray blackPng(QSize size);

// A gzip stream of `unpackedBytes` zero bytes: about a thousandth of that on the wire.
QByteArray gzipBomb(qint64 unpackedBytes);
// `data` compressed as gzip (`gzipHeader`) or as a zlib stream (an HTTP "deflate" body).
QByteArray compressed(const QByteArray &data, bool gzipHeader = true);

} // namespace HostilePayloads
