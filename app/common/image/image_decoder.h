#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Decoding of image bytes, and the file-cache steps that go with it. Every function here is
// blocking and meant for a worker thread.
namespace ImageDecoder {

// Decodes `bytes`, letting the decoder scale down to cover `requestedSize` (never up; an invalid
// or empty size keeps the image's own size). A null image when the bytes are no image.
QImage decode(const QByteArray &bytes, QSize requestedSize);

// What the file cache holds for an address: no file, a decoded image, or (a null image) bytes
// that did not decode; those are removed so they are not served again.
struct FileLookup {
    bool found = false;
    QImage image;
};
FileLookup decodeFromFile(const QString &url, QSize requestedSize);

// Downloaded bytes: decoded, then written to the file cache. Bytes that do not decode are never
// stored; a failed store fails the load (error set, null image) so the next load tries again.
struct Stored {
    QImage image;
    QString error;
};
Stored storeAndDecode(const QString &url, const QByteArray &bytes, QSize requestedSize);

} // namespace ImageDecoder
