#include "common/image/webp_reader.h"

#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstring>
#include <memory>
#include <webp/decode.h>
#include <webp/demux.h>

namespace WebpReader {

namespace {

// A decode is fed its file in this many slices (none smaller than kMinSlice): each step decodes
// the rows its bytes complete, a small share of the whole, and the stop is looked at between two.
constexpr size_t kSlices = 256;
constexpr size_t kMinSlice = 1024;

// The bitstream of one picture: the whole file of a still picture, an animation's first frame.
struct Bitstream {
    const uint8_t *data = nullptr;
    size_t size = 0;
    QSize dimensions;
    bool alpha = false;
    bool lossless = false;
    // Where it lies on the canvas (an animation's frame).
    QPoint offset;
};

qint64 pixels(QSize size)
{
    return qint64(std::max(0, size.width())) * std::max(0, size.height());
}

// What libwebp holds while it decodes `stream`, besides the rows it gives.
qint64 decoderBytes(const Bitstream &stream)
{
    // Rows of macroblocks, the rescaler's rows, the top samples: a few hundred bytes a column.
    const qint64 rows = 256 * qint64(stream.dimensions.width());
    if (stream.lossless) {
        // The whole picture in ARGB (backward references reach any pixel before), and its
        // transforms' sub-images.
        return pixels(stream.dimensions) * 4 + pixels(stream.dimensions) / 2 + rows;
    }
    // The alpha plane, and the lossless decode of its chunk when it is compressed.
    return (stream.alpha ? pixels(stream.dimensions) * 5 : 0) + rows;
}

std::optional<Bitstream> bitstream(const uint8_t *data, size_t size)
{
    WebPBitstreamFeatures features;
    // A kind of none: the first bytes of a file whose picture's data lie past them (the features
    // then come from its extended header alone).
    if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK || features.has_animation || features.format == 0) {
        return std::nullopt;
    }
    Bitstream out;
    out.data = data;
    out.size = size;
    out.dimensions = QSize(features.width, features.height);
    out.alpha = features.has_alpha;
    out.lossless = features.format == 2;
    return out;
}

struct DemuxDelete {
    void operator()(WebPDemuxer *demuxer) const { WebPDemuxDelete(demuxer); }
};
using Demuxer = std::unique_ptr<WebPDemuxer, DemuxDelete>;

// An animation's canvas and its first frame. The demuxer reads the bytes in place.
struct Animation {
    Demuxer demuxer;
    QSize canvas;
    Bitstream frame;
};

// `partial`: the bytes may be the first of the file only (its header is read so); its first frame
// has to be whole in them.
std::optional<Animation> animation(const QByteArray &bytes, bool partial = false)
{
    const WebPData data { reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()) };
    Animation out;
    WebPDemuxState state = WEBP_DEMUX_DONE;
    out.demuxer.reset(partial ? WebPDemuxPartial(&data, &state) : WebPDemux(&data));
    if (!out.demuxer || state == WEBP_DEMUX_PARSING_HEADER || state == WEBP_DEMUX_PARSE_ERROR) {
        return std::nullopt;
    }
    out.canvas = QSize(int(WebPDemuxGetI(out.demuxer.get(), WEBP_FF_CANVAS_WIDTH)),
        int(WebPDemuxGetI(out.demuxer.get(), WEBP_FF_CANVAS_HEIGHT)));
    WebPIterator frame;
    if (!WebPDemuxGetFrame(out.demuxer.get(), 1, &frame)) {
        return std::nullopt;
    }
    if (!frame.complete) {
        WebPDemuxReleaseIterator(&frame);
        return std::nullopt;
    }
    // The fragment points into the bytes, which outlive the iterator.
    const std::optional<Bitstream> stream = bitstream(frame.fragment.bytes, frame.fragment.size);
    const QRect placed(frame.x_offset, frame.y_offset, frame.width, frame.height);
    WebPDemuxReleaseIterator(&frame);
    if (!stream || stream->dimensions != placed.size() || !QRect(QPoint(), out.canvas).contains(placed)) {
        return std::nullopt;
    }
    out.frame = *stream;
    out.frame.offset = placed.topLeft();
    return out;
}

bool coversCanvas(const Animation &animation)
{
    return animation.frame.offset.isNull() && animation.frame.dimensions == animation.canvas;
}

struct IDecoderDelete {
    void operator()(WebPIDecoder *decoder) const { WebPIDelete(decoder); }
};

// Decodes `stream` into `out`, reduced to its size when that is smaller, a slice at a time.
bool decodeInto(const Bitstream &stream, QImage &out, const std::atomic<bool> *stop)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) {
        return false;
    }
    const bool premultiplied = out.format() == QImage::Format_ARGB32_Premultiplied;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    config.output.colorspace = premultiplied ? MODE_bgrA : MODE_BGRA;
#else
    config.output.colorspace = premultiplied ? MODE_Argb : MODE_ARGB;
#endif
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = out.bits();
    config.output.u.RGBA.stride = int(out.bytesPerLine());
    config.output.u.RGBA.size = size_t(out.sizeInBytes());
    if (out.size() != stream.dimensions) {
        config.options.use_scaling = 1;
        config.options.scaled_width = out.width();
        config.options.scaled_height = out.height();
    }
    // Reads `stream` in place: the bytes stay where they are for every step.
    const std::unique_ptr<WebPIDecoder, IDecoderDelete> decoder(WebPIDecode(nullptr, 0, &config));
    if (!decoder) {
        return false;
    }
    const size_t slice = std::max(kMinSlice, stream.size / kSlices);
    for (size_t fed = 0; fed < stream.size;) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            return false;
        }
        fed = std::min(stream.size, fed + slice);
        const VP8StatusCode status = WebPIUpdate(decoder.get(), stream.data, fed);
        if (status == VP8_STATUS_OK) {
            return true;
        }
        if (status != VP8_STATUS_SUSPENDED) {
            return false;
        }
    }
    return false; // all of it given and still waiting for more: cut short
}

QImage decoded(const Bitstream &stream, QSize size, bool keepAlpha, const std::atomic<bool> *stop)
{
    QImage out(size, keepAlpha || stream.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (out.isNull() || !decodeInto(stream, out, stop)) {
        return {};
    }
    return out;
}

} // namespace

std::optional<Header> header(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, size_t(bytes.size()), &features) != VP8_STATUS_OK) {
        return std::nullopt;
    }
    Header out;
    out.animated = features.has_animation;
    if (!out.animated) {
        const std::optional<Bitstream> stream = bitstream(data, size_t(bytes.size()));
        if (!stream) {
            return std::nullopt;
        }
        out.size = stream->dimensions;
        out.alpha = stream->alpha;
        out.workingBytes = decoderBytes(*stream);
        return out;
    }
    const std::optional<Animation> first = animation(bytes, true);
    if (!first) {
        return std::nullopt;
    }
    out.size = first->canvas;
    out.alpha = !coversCanvas(*first) || first->frame.alpha;
    // A frame that does not cover the canvas is decoded whole, then drawn on the canvas, which is
    // then reduced.
    out.workingBytes = decoderBytes(first->frame)
        + (coversCanvas(*first) ? 0 : (pixels(first->frame.dimensions) + pixels(first->canvas)) * 4);
    return out;
}

QImage read(const QByteArray &bytes, const Header &header, QSize size, const std::atomic<bool> *stop)
{
    if (!header.animated) {
        const std::optional<Bitstream> stream
            = bitstream(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
        return stream ? decoded(*stream, size, false, stop) : QImage();
    }
    const std::optional<Animation> first = animation(bytes);
    if (!first) {
        return {};
    }
    if (coversCanvas(*first)) {
        return decoded(first->frame, size, false, stop);
    }
    // The first frame on a transparent canvas: over nothing, it is drawn as it is.
    const QImage frame = decoded(first->frame, first->frame.dimensions, true, stop);
    if (frame.isNull()) {
        return {};
    }
    QImage canvas(first->canvas, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) {
        return {};
    }
    canvas.fill(Qt::transparent);
    const qsizetype rowBytes = qsizetype(frame.width()) * 4;
    for (int y = 0; y < frame.height(); ++y) {
        std::memcpy(canvas.scanLine(first->frame.offset.y() + y) + qsizetype(first->frame.offset.x()) * 4,
            frame.constScanLine(y), size_t(rowBytes));
    }
    return canvas.size() == size ? canvas : canvas.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace WebpReader
