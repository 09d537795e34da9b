#pragma once

#include <QByteArray>
#include <QImage>
#include <atomic>

// Every JPEG picture is read here, with libjpeg reducing it by a multiple of 1/8 as it decodes.
// Unlike Qt's reader it can be stopped: a progressive picture reads all of its scans before it
// gives its first row, and libjpeg's progress monitor is the one place that decode can be left
// between rows of a scan.
namespace JpegScaledReader {

// The EXIF orientation of JPEG bytes (1 to 8; 1 when they carry none).
int orientation(const QByteArray &bytes);

// The picture at `eighths`/8 of its stored size (1 to 8), as RGB32, with its EXIF orientation
// applied. A null image for damaged bytes, and once `stop` holds (checked between rows, in every
// scan and in the output pass).
QImage read(const QByteArray &bytes, int eighths, const std::atomic<bool> *stop = nullptr);

} // namespace JpegScaledReader
