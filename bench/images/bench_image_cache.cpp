// Cost of showing an image that is in the file cache but not in memory, at the size shown
// (300 x 300), as the image loader's worker does it. The source is a photo-like JPEG of about
// 200 KB.
#include "common/image/image_decoder.h"
#include "common/image/qz_cache_file_image.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
const QString kUrl = QStringLiteral("https://img.example/photo.jpg");

QByteArray photoLikeJpeg(int targetBytes)
{
    QImage image(1280, 960, QImage::Format_RGB32);
    QRandomGenerator rng(42);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = int(rng.bounded(24));
            line[x] = qRgb((x / 5 + n) & 0xff, (y / 4 + n) & 0xff, ((x + y) / 9 + n) & 0xff);
        }
    }
    QByteArray best;
    for (int quality = 95; quality >= 10; quality -= 5) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", quality);
        best = bytes;
        if (bytes.size() <= targetBytes) {
            break;
        }
    }
    return best;
}

void prepare(benchmark::State &state)
{
    static bool done = false;
    if (!done) {
        const QByteArray jpeg = photoLikeJpeg(200 * 1024);
        QZCacheFileImage::removeFile(kUrl);
        QZCacheFileImage::writeSync(kUrl, jpeg);
        ImageDecoder::decodeFromFile(kUrl, QSize(300, 300));
        done = true;
    }
    state.counters["file_bytes"] = double(QZCacheFileImage::readSync(kUrl)->size());
}
} // namespace

// A cache hit as the image loader's worker takes it: the copy kept at the size shown (made by the
// first lookup in `prepare`) is read and decoded.
static void BM_CacheHitFromDisk_300x300(benchmark::State &state)
{
    prepare(state);
    for (auto _ : state) {
        const ImageDecoder::FileLookup hit = ImageDecoder::decodeFromFile(kUrl, QSize(300, 300));
        benchmark::DoNotOptimize(hit.image.constBits());
    }
}
BENCHMARK(BM_CacheHitFromDisk_300x300)->Unit(benchmark::kMillisecond);

// The first showing at that size: the whole picture decoded at its reduction covering the box,
// and the copy at the size shown written for next time.
static void BM_FirstShowFromDisk_300x300(benchmark::State &state)
{
    prepare(state);
    const QString copy = ImageDecoder::thumbnailKey(kUrl, QSize(300, 300));
    for (auto _ : state) {
        state.PauseTiming();
        QZCacheFileImage::removeFile(copy);
        state.ResumeTiming();
        const ImageDecoder::FileLookup hit = ImageDecoder::decodeFromFile(kUrl, QSize(300, 300));
        benchmark::DoNotOptimize(hit.image.constBits());
    }
}
BENCHMARK(BM_FirstShowFromDisk_300x300)->Unit(benchmark::kMillisecond);

// For comparison: the same file decoded at its full size.
static void BM_CacheHitFromDisk_FullSize(benchmark::State &state)
{
    prepare(state);
    for (auto _ : state) {
        const std::optional<QByteArray> bytes = QZCacheFileImage::readSync(kUrl);
        QImage image = ImageDecoder::decode(*bytes, QSize());
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CacheHitFromDisk_FullSize)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Its own cache folder, so the benchmark never touches the user's.
    QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
