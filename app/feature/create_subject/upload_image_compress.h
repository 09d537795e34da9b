#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

// Recompression of a picked picture before it is uploaded: the picture's orientation is applied,
// its metadata (EXIF, text chunks, colour profile) is dropped, and it is scaled down - never up -
// to the smallest size that keeps at least the minimum width and height, then encoded again in its
// own format at quality 70.
namespace UploadImageCompress {

enum class Format { none, jpeg, png, heic, webp };

inline constexpr int kQuality = 70;
inline constexpr int kMinWidth = 1920;
inline constexpr int kMinHeight = 1080;

// The format named by the path's ending (case-insensitive): .jpg/.jpeg, .png, .heic, .webp.
Format formatForPath(const QString &path);
// The size a picture of `source` is scaled to.
QSize targetSize(QSize source, QSize minimum = QSize(kMinWidth, kMinHeight));
// The EXIF orientation (1 to 8) of a PNG's "eXIf" chunk; nothing when it has none.
std::optional<int> pngExifOrientation(const QByteArray &png);

// The recompressed bytes of the picture at `path` in `format`; nothing when it cannot be decoded or
// encoded here, or when the file holds more than `maxBytes` (the caller then decides whether the
// picked file may go unchanged). Safe to run on a worker thread.
std::optional<QByteArray> compress(const QString &path, Format format, qint64 maxBytes);

} // namespace UploadImageCompress
