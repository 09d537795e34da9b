/*
 * Re-encodes a picture file in memory, upright, scaled down and without metadata. compress reads
 * the file up to a byte limit, decodes it, applies the orientation, shrinks it to targetSize,
 * strips it with withoutMetadata and writes it in the requested format. Orientation has to come
 * before scaling and stripping, since a quarter turn swaps width and height. A failing step gives
 * an empty optional instead of partial data.
 */
#include "feature/create_subject/upload_image_compress.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace UploadImageCompress {

namespace {

const char *writerFormat(Format format)
{
    switch (format) {
    case Format::jpeg:
        return "jpeg";
    case Format::png:
        return "png";
    case Format::heic:
        return "heic";
    case Format::webp:
        return "webp";
    case Format::none:
        break;
    }
    // Null makes compress give up before it opens the file.
    return nullptr;
}

// Reads the orientation tag (0x0112) out of a TIFF-structured EXIF block.
std::optional<int> tiffOrientation(const QByteArray &tiff)
{
    if (tiff.size() < 8) {
        return std::nullopt;
    }
    // "II" marks little-endian and "MM" big-endian numbers; the two readers below follow this
    // choice for every later field.
    const bool little = tiff.startsWith("II");
    if (!little && !tiff.startsWith("MM")) {
        return std::nullopt;
    }
    const auto *data = reinterpret_cast<const uchar *>(tiff.constData());
    const auto u16 = [&](qsizetype at) -> quint32 {
        return little ? qFromLittleEndian<quint16>(data + at) : qFromBigEndian<quint16>(data + at);
    };
    const auto u32 = [&](qsizetype at) -> quint32 {
        return little ? qFromLittleEndian<quint32>(data + at) : qFromBigEndian<quint32>(data + at);
    };
    if (u16(2) != 42) {
        return std::nullopt;
    }
    const quint32 ifd = u32(4);
    if (ifd + 2 > quint32(tiff.size())) {
        return std::nullopt;
    }
    const quint32 count = u16(ifd);
    for (quint32 i = 0; i < count; ++i) {
        // A directory is a 2-byte count followed by 12-byte entries, so with ifd at 8 the second
        // entry starts at 8 + 2 + 12 = 22.
        const quint32 entry = ifd + 2 + i * 12;
        if (entry + 12 > quint32(tiff.size())) {
            return std::nullopt;
        }
        if (u16(entry) == 0x0112) {
            // A 16-bit value sits in the first two bytes of the entry's value field, at offset 8,
            // in either byte order.
            const int value = int(u16(entry + 8));
            if (value >= 1 && value <= 8) {
                return value;
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Mirror, flip and a quarter turn, in that order, as the EXIF orientation asks.
QImage applyOrientation(const QImage &image, int orientation)
{
    bool mirror = false, flip = false, rotate90 = false;
    switch (orientation) {
    case 2:
        mirror = true;
        break;
    case 3:
        mirror = flip = true;
        break;
    case 4:
        flip = true;
        break;
    case 5:
        flip = rotate90 = true;
        break;
    case 6:
        rotate90 = true;
        break;
    case 7:
        mirror = rotate90 = true;
        break;
    case 8:
        // Mirror plus flip is a half turn, and the quarter turn makes it 270 degrees clockwise.
        mirror = flip = rotate90 = true;
        break;
    default:
        return image;
    }
    QImage out = image;
    if (mirror || flip) {
        out = out.mirrored(mirror, flip);
    }
    if (rotate90) {
        out = out.transformed(QTransform().rotate(90));
    }
    return out;
}

// The pixels alone: no text chunks, no colour profile, no resolution.
QImage withoutMetadata(QImage image)
{
    // The conversion must happen while the profile is still attached; once it is dropped, the same
    // numbers would be shown as different colours.
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
        image.convertToColorSpace(QColorSpace::SRgb);
    }
    // A QImage built on raw bits carries over no texts or profile. It only borrows the pixels, so
    // the deep copy is needed before the source image goes away.
    const QImage view(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format());
    return view.copy();
}

} // namespace

Format formatForPath(const QString &path)
{
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg"))) {
        return Format::jpeg;
    }
    if (lower.endsWith(QLatin1String(".png"))) {
        return Format::png;
    }
    if (lower.endsWith(QLatin1String(".heic"))) {
        return Format::heic;
    }
    if (lower.endsWith(QLatin1String(".webp"))) {
        return Format::webp;
    }
    return Format::none;
}

QSize targetSize(QSize source, QSize minimum)
{
    if (source.isEmpty() || minimum.isEmpty()) {
        return source;
    }
    // The smaller ratio keeps both sides at or above the minimum, and the floor of 1.0 prevents
    // enlarging: 4000x3000 with a minimum of 1000x1000 gives scale 3 and 1333x1000, while 800x600
    // stays as it is.
    const double scale
        = std::max(1.0, std::min(double(source.width()) / minimum.width(), double(source.height()) / minimum.height()));
    return QSize(
        std::max(1, int(std::lround(source.width() / scale))), std::max(1, int(std::lround(source.height() / scale))));
}

std::optional<int> pngExifOrientation(const QByteArray &png)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(signature)) {
        return std::nullopt;
    }
    qsizetype at = signature.size();
    const auto *data = reinterpret_cast<const uchar *>(png.constData());
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(data + at);
        const QByteArray type = png.mid(at + 4, 4);
        // Computed in 64 bits so that a huge declared length cannot wrap around and pass the test.
        if (quint64(at) + 12 + length > quint64(png.size())) {
            return std::nullopt;
        }
        if (type == "eXIf") {
            return tiffOrientation(png.mid(at + 8, length));
        }
        if (type == "IDAT" || type == "IEND") {
            // The chunk must come before the image data.
            return std::nullopt;
        }
        // The 12 bytes are length, type and checksum around the data: a 13-byte first chunk at 8
        // puts the next one at 33.
        at += 12 + length;
    }
    return std::nullopt;
}

std::optional<QByteArray> compress(const QString &path, Format format, qint64 maxBytes)
{
    const char *name = writerFormat(format);
    if (!name) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // One byte more than allowed is enough to detect an oversized file without loading all of it.
    const QByteArray original = file.read(maxBytes + 1);
    if (original.size() > maxBytes) {
        return std::nullopt;
    }
    QBuffer in;
    in.setData(original);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    // Runs only if the reader reported no transformation, so a picture it has already turned is
    // not turned twice.
    if (format == Format::png && reader.transformation() == QImageIOHandler::TransformationNone) {
        // The PNG reader here ignores the "eXIf" chunk.
        if (const auto orientation = pngExifOrientation(original)) {
            image = applyOrientation(image, *orientation);
        }
    }
    const QSize size = targetSize(image.size());
    // Skips resampling when the size is unchanged, which would cost time and could soften the
    // picture.
    if (size != image.size()) {
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    image = withoutMetadata(std::move(image));

    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, name);
    writer.setQuality(kQuality);
    if (!writer.write(image)) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace UploadImageCompress
