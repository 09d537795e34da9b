#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QRgb>
#include <QSize>
#include <QtGlobal>

// Pictures as cameras and servers make them, written here row by row (no whole picture in
// memory), so tests and benchmarks need no large files. Their content is a smooth colour
// gradient with a fine pattern: a photo's kind of data, without its file size.
namespace CameraPictures {

enum class Sampling { Full /* 4:4:4 */, Half /* 4:2:0, as most cameras write */ };

QByteArray jpeg(QSize size, bool progressive, Sampling sampling, int quality = 85);
// The same with a sensor's noise of up to `noise` levels on every channel: the entropy of a real
// photo, so the file is about as large, and as slow to decode, as a camera's.
QByteArray noisyJpeg(QSize size, bool progressive, Sampling sampling, int quality, int noise);

// A WebP as a server's converter writes one: lossy, the content of noisyJpeg with a noise of up
// to `noise` levels, its coefficients in eight partitions.
QByteArray noisyWebp(QSize size, int quality, int noise);

// `picture` as a WebP, lossless or lossy at `quality`, with its alpha when it has one.
QByteArray webp(const QImage &picture, bool lossless, int quality = 80);
// An animation of `frames` on a canvas of `canvas`, each frame a picture and where it lies (even
// offsets, as the format stores them), shown for 100 ms.
QByteArray animatedWebp(QSize canvas, const QList<QPair<QImage, QPoint>> &frames, bool lossless);

// An Adam7-interlaced PNG, 8-bit RGB (RGBA with a transparent border when `alpha`).
QByteArray interlacedPng(QSize size, bool alpha = false);
// `picture` as an Adam7-interlaced 8-bit RGBA PNG.
QByteArray interlacedPng(const QImage &picture);

// A valid 8-bit RGBA PNG whose image data go on, past its last row, with `extraBytes` more
// inflated bytes (zeros): a small file that decompresses to far more than its size needs.
QByteArray pngBomb(QSize size, qint64 extraBytes);
// A PNG of one `colour` (interlaced or not) whose image data go on past the last row with
// `extraBytes` of noise, more than a reader's slack after the rows.
QByteArray pngWithDataPastRows(QSize size, QRgb colour, bool interlaced, qint64 extraBytes);

// `png` with `chunks` compressed text chunks (zTXt) put in before its image data, each holding
// `zerosEach` zero bytes (a thousandth of that in the file): text a reader that inflated it would
// pay for at every view.
QByteArray pngWithTextChunks(const QByteArray &png, int chunks, qint64 zerosEach);

// A GIF of `size` with `frames` frames (an animation when more than one) of 128 colours, its
// pixels a gradient.
QByteArray gif(QSize size, int frames);

// An icon file whose header declares one 256 x 256 picture, holding `png` of any size.
QByteArray icoHolding(const QByteArray &png);

// `jpeg` grown to `size` bytes by application segments after its start marker (data a decoder
// skips, as it skips a camera's maker notes): the weight of a camera photo with real noise,
// which a written gradient does not reach, without its decoding time.
QByteArray paddedTo(const QByteArray &jpeg, qint64 size);

} // namespace CameraPictures
