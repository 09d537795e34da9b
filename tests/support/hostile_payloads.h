#pragma once

#include <QByteArray>
#include <QSize>

// Inputs a hostile server sends, made here so tests need no large files.
namespace HostilePayloads {

// A complete, valid PNG of `size` (8-bit grey, every pixel black). Its pixels compress about a
// thousand to one, so a picture of hundreds of megapixels is a file of a few hundred KiB: a
// decompression bomb.
QByteArray blackPng(QSize size);

} // namespace HostilePayloads
