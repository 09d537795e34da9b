#include "camera_pictures.h"
#include "common/image/image_decoder.h"
#include "common/image/network_image_key.h"
#include "common/image/network_image_loader.h"
#include "common/image/network_image_provider.h"
#include "common/image/png_row_reader.h"
#include "common/image/qz_cache_file_image.h"
#include "common/session/in_memory_protected_store.h"
#include "common/session/user_model.h"
#include "fake_backend.h"
#include "hostile_payloads.h"
#include "process_memory.h"
#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QQmlEngine>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

using TestSupport::awaitFor;

namespace {
QByteArray encoded(QSize size, QColor color, const char *format)
{
    QImage image(size, color.alpha() < 255 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The load's failure text, or "" when it loaded.
QString failureOf(const QString &url, QSize box = QSize())
{
    try {
        const auto image = awaitFor(NetworkImageLoader::instance()->load(url, box), 10000);
        return image ? QString() : QStringLiteral("timed out");
    } catch (const NetworkImageError &e) {
        return e.message();
    }
}

// A GIF whose logical screen is `size` and whose one frame is a single pixel: the reader makes a
// picture of the whole screen.
QByteArray gifScreen(QSize size)
{
    QByteArray out("GIF89a");
    const auto put16 = [&out](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    put16(size.width());
    put16(size.height());
    out.append("\x80\x00\x00", 3); // a global table of two colours
    out.append("\x00\x00\xff\xff\xff\xff", 6);
    out.append('\x2c');
    put16(0);
    put16(0);
    put16(1);
    put16(1);
    out.append('\0');
    // LZW codes of 3 bits: clear, the first colour, end.
    out.append("\x02\x02\x44\x01\x00", 5);
    out.append('\x3b');
    return out;
}

QString cachePath(const QString &url)
{
    return QZCacheFileImage::cacheDirSync() + QZCacheFileImage::getUrlMd5(url);
}

void stamp(const QString &path, const QDateTime &when)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

using TestSupport::resetPeak;
using TestSupport::residentKiB;

// How a picture reaches the client: whole (its length announced), cut short after half with
// its whole length announced or with none (the end of the body is the connection's end), or
// gzip-encoded.
enum class Sent { Whole, CutShort, CutShortNoLength, Gzipped };

// An SVG of `size` holding `content`.
QByteArray svg(QSize size, const QByteArray &content)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
        + QByteArray::number(size.width()) + "\" height=\"" + QByteArray::number(size.height()) + "\">" + content
        + "</svg>";
}

QByteArray svgImage(QSize size, const QByteArray &href)
{
    return svg(size,
        "<image x=\"0\" y=\"0\" width=\"" + QByteArray::number(size.width()) + "\" height=\""
            + QByteArray::number(size.height()) + "\" xlink:href=\"" + href + "\"/>");
}

// A path of a thousand segments across the picture, drawn dashed with a wide round stroke: a
// few kilobytes that take a renderer a long time.
QByteArray svgHeavyStroke(QSize size)
{
    QByteArray d = "M 0 0";
    for (int i = 1; i <= 1000; ++i) {
        d += " L " + QByteArray::number((i * 397) % size.width()) + " " + QByteArray::number((i * 631) % size.height());
    }
    return svg(size,
        "<path d=\"" + d
            + "\" fill=\"none\" stroke=\"#336699\" stroke-width=\"120\" stroke-linecap=\"round\" "
              "stroke-linejoin=\"round\" stroke-dasharray=\"3 2\"/>");
}

// Where the SVG pictures' references point: a picture of the user's own (a red one), by its
// full path and by a path relative to the program's folder, and a named pipe nobody writes to.
struct LocalFiles {
    QTemporaryDir dir;
    QString picture() const { return dir.filePath(QStringLiteral("own.png")); }
    QString pipe() const { return dir.filePath(QStringLiteral("pipe")); }
    static QString relativePicture() { return QStringLiteral("lumo-own-picture.png"); }
};
LocalFiles &localFiles()
{
    static LocalFiles files;
    return files;
}
} // namespace

class TestImageCache : public QObject
{
    Q_OBJECT

    FakeBackend *m_server = nullptr;
    QByteArray m_png;

    QString url(const QString &path) const { return m_server->baseUrl() + path; }

private Q_SLOTS:
    void initTestCase()
    {
        m_png = encoded(QSize(40, 30), Qt::red, "PNG");
        QVERIFY(localFiles().dir.isValid());
        const QByteArray own = encoded(QSize(100, 100), Qt::red, "PNG");
        for (const QString &path : { localFiles().picture(), LocalFiles::relativePicture() }) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(own);
        }
        QCOMPARE(::mkfifo(QFile::encodeName(localFiles().pipe()).constData(), 0600), 0);
        // A logged-in session: its header must still never reach an image host.
        UserModel::resetForTest(std::make_unique<InMemoryProtectedStore>());
        UserBeanData user;
        user.uid = 7;
        user.token = QStringLiteral("secret-token");
        UserModel::get().saveUserData(user);
    }

    void init()
    {
        QZCacheFileImage::setClockForTest({});
        QDir(QZCacheFileImage::cacheDirSync()).removeRecursively();
        NetworkImageLoader::instance()->clearMemoryCache();
        m_server = new FakeBackend;
        m_server->setRejectBadSignature(false);
        QVERIFY(m_server->start());
    }

    void cleanup() { delete m_server; }

    void cleanupTestCase() { QFile::remove(LocalFiles::relativePicture()); }

    void fileNameIsTheMd5OfTheAddressText()
    {
        const QString a = QZCacheFileImage::getUrlMd5(QStringLiteral("https://h/A.png"));
        QCOMPARE(a,
            QStringLiteral("%1").arg(
                QString::fromLatin1(QCryptographicHash::hash("https://h/A.png", QCryptographicHash::Md5).toHex())));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(a).hasMatch());
        QVERIFY(a != QZCacheFileImage::getUrlMd5(QStringLiteral("https://h/a.png")));
        QCOMPARE(NetworkImageKey { QStringLiteral("https://h/a.png") }.toString(),
            QStringLiteral("TNNetworkImage(\"https://h/a.png\", scale: 1.0)"));
        QVERIFY(NetworkImageKey { QStringLiteral("https://h/a.png") }
            != NetworkImageKey { QStringLiteral("https://h/A.png") });
    }

    void saveKeepsFirstCompleteBytesAndTreatsEmptyFileAsMiss()
    {
        const QString u = QStringLiteral("https://h/x.png");
        QVERIFY(TestSupport::awaitVoid(QZCacheFileImage::saveBytesToFile(u, QByteArray())));
        QVERIFY(!QFileInfo::exists(cachePath(u)));
        QCOMPARE(*awaitFor(QZCacheFileImage::getFileBytes(u)), std::optional<QByteArray>());

        QVERIFY(TestSupport::awaitVoid(QZCacheFileImage::saveBytesToFile(u, "first")));
        QVERIFY(TestSupport::awaitVoid(QZCacheFileImage::saveBytesToFile(u, "second")));
        QCOMPARE(**awaitFor(QZCacheFileImage::getFileBytes(u)), QByteArray("first"));

        // A truncated (empty) entry is a miss and gets replaced.
        QFile::resize(cachePath(u), 0);
        QCOMPARE(*awaitFor(QZCacheFileImage::getFileBytes(u)), std::optional<QByteArray>());
        QVERIFY(TestSupport::awaitVoid(QZCacheFileImage::saveBytesToFile(u, "third")));
        QCOMPARE(**awaitFor(QZCacheFileImage::getFileBytes(u)), QByteArray("third"));
        // Nothing but the entry itself is left in the folder (no temporary files).
        QCOMPARE(QDir(QZCacheFileImage::cacheDirSync()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void cachedImageMakesNoRequest()
    {
        const QString u = url(QStringLiteral("/img/cached.png"));
        QZCacheFileImage::writeSync(u, m_png);
        const auto image = awaitFor(NetworkImageLoader::instance()->load(u, QSize()));
        QVERIFY(image);
        QCOMPARE(image->size(), QSize(40, 30));
        QCOMPARE(image->pixelColor(5, 5), QColor(Qt::red));
        QVERIFY(m_server->requests().isEmpty());
    }

    void firstLoadDownloadsStoresAndSendsNoSessionHeader()
    {
        m_server->route(
            "GET", "/img/new.png", FakeBackend::Reply { 200, m_png, { { "Content-Type", "image/png" } }, 0, false });
        const QString u = url(QStringLiteral("/img/new.png"));
        QVERIFY(awaitFor(NetworkImageLoader::instance()->load(u, QSize()), 10000));
        QCOMPARE(m_server->requests().size(), 1);
        QVERIFY(!m_server->requests().first().hasHeader("Authorization"));
        QCOMPARE(**awaitFor(QZCacheFileImage::getFileBytes(u)), m_png);

        // Another start: memory is empty, the file answers.
        NetworkImageLoader::instance()->clearMemoryCache();
        QVERIFY(awaitFor(NetworkImageLoader::instance()->load(u, QSize()), 10000));
        QCOMPARE(m_server->requests().size(), 1);
    }

    void failedLoadShowsNothingAndTriesAgain_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("404") << 404 << QByteArray("missing") << QStringLiteral("statusCode: 404");
        QTest::newRow("206") << 206 << QByteArray("part") << QStringLiteral("statusCode: 206");
        QTest::newRow("empty body") << 200 << QByteArray() << QStringLiteral("NetworkImage is an empty file: ");
        QTest::newRow("not an image") << 200 << QByteArray("<html>") << QStringLiteral("Cannot decode");
    }

    void failedLoadShowsNothingAndTriesAgain()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        m_server->route("GET", "/img/bad.png", FakeBackend::Reply { status, body, {}, 0, false });
        const QString u = url(QStringLiteral("/img/bad.png"));
        const QString first = failureOf(u);
        QVERIFY2(first.contains(error), qPrintable(first));
        QVERIFY(!NetworkImageLoader::instance()->isCached(u, QSize()));
        // Nothing that failed is kept, not even bytes that arrived whole but do not decode.
        QVERIFY(!QFileInfo::exists(cachePath(u)));
        // The failure is not remembered: the next request goes out again and can succeed.
        m_server->route("GET", "/img/bad.png", FakeBackend::Reply { 200, m_png, {}, 0, false });
        NetworkImageLoader::instance()->clearMemoryCache();
        QZCacheFileImage::removeFile(u);
        QCOMPARE(failureOf(u), QString());
        QCOMPARE(m_server->requests().size(), 2);
    }

    // A picture over a limit fails like a broken one and leaves nothing behind: one too large to
    // download ends its transfer, and a small file declaring huge dimensions (a decompression bomb)
    // is refused from its header, never decoded; one that trickles in ends at the deadline.
    void picturesOverTheLimitsFail_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<int>("chunkDelayMs");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("maxBytes");
        const QByteArray big = encoded(QSize(40, 30), Qt::red, "PNG") + QByteArray(200 * 1024, '\0');
        QTest::newRow("download over the limit")
            << big << true << 0 << "Picture larger than 131072 bytes" << qint64(128 * 1024);
        QTest::newRow("over the limit, no length")
            << big << false << 0 << "Picture larger than 131072 bytes" << qint64(128 * 1024);
        QTest::newRow("decompression bomb")
            << HostilePayloads::blackPng(QSize(20000, 20000)) << true << 0
            << "Picture too large to decode: 20000 x 20000" << ImageLimits::kMaxDownloadBytes;
        QTest::newRow("trickling") << m_png << true << 40 << "Picture download took longer than 600ms"
                                   << ImageLimits::kMaxDownloadBytes;
    }
    void picturesOverTheLimitsFail()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, announced);
        QFETCH(int, chunkDelayMs);
        QFETCH(QString, error);
        QFETCH(qint64, maxBytes);
        FakeBackend::Reply reply { 200, body, { { "Content-Type", "image/png" } }, 0, false };
        reply.announceLength = announced;
        reply.chunkDelayMs = chunkDelayMs;
        reply.chunkBytes = chunkDelayMs > 0 ? 1 : 16 * 1024;
        m_server->route("GET", "/img/huge.png", reply);
        ImageLimits limits;
        limits.maxDownloadBytes = maxBytes;
        // Only the trickling reply is meant to meet the deadline; under load the others may take
        // longer than a short one to arrive, and must fail for their own reason.
        if (chunkDelayMs > 0) {
            limits.deadlineMs = 600;
        }
        NetworkImageLoader::instance()->setLimits(limits);
        const auto restore = qScopeGuard([] { NetworkImageLoader::instance()->setLimits(ImageLimits {}); });
        const QString u = url(QStringLiteral("/img/huge.png"));
        QElapsedTimer clock;
        clock.start();
        const QString failure = failureOf(u);
        QVERIFY2(failure.startsWith(error), qPrintable(failure));
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!NetworkImageLoader::instance()->isCached(u, QSize()));
        QVERIFY(!QFileInfo::exists(cachePath(u)));
        QCOMPARE(NetworkImageLoader::instance()->cachedBytes(), qint64(0));
    }

    // A picture whose decode would need more memory than a decode may take, on its way to the
    // size asked for, fails (its element shows the placeholder) but its file is kept: asked for
    // smaller, it shows without another download.
    void pictureTooLargeToDecodeAtItsSizeShowsSmaller()
    {
        const QByteArray jpeg = encoded(QSize(1000, 1000), Qt::blue, "JPEG");
        m_server->route("GET", "/img/wide.jpg", FakeBackend::Reply { 200, jpeg, {}, 0, false });
        ImageLimits limits;
        limits.maxDecodeBytes = 1024 * 1024;
        NetworkImageLoader::instance()->setLimits(limits);
        const auto restore = qScopeGuard([] { NetworkImageLoader::instance()->setLimits(ImageLimits {}); });
        const QString u = url(QStringLiteral("/img/wide.jpg"));
        const QString failure = failureOf(u);
        QVERIFY2(failure.startsWith(QStringLiteral("Picture too large to decode at 1000 x 1000")), qPrintable(failure));
        QVERIFY(QFileInfo::exists(cachePath(u)));
        const auto small = awaitFor(NetworkImageLoader::instance()->load(u, QSize(100, 100)), 10000);
        QVERIFY(small);
        QCOMPARE(small->size(), QSize(100, 100));
        QCOMPARE(m_server->requestsTo("/img/wide.jpg").size(), 1);
    }

    // The pictures a content service sends, and the broken and hostile ones, each downloaded and
    // shown in a list (80 x 80) or in the picture viewer (1400 x 900): what shows (or the
    // placeholder), what the caches keep, and the most memory the load took. Camera photos of
    // every kind show; the decodes' memory stays within their bound
    // (ImageLimits::kMaxDecodeBytes); a picture that is incomplete, cut short or of another
    // format than the web's shows the placeholder and leaves nothing behind. An SVG is such a
    // format: its renderer would read the user's files and pipes it names, hold any picture it
    // embeds whole and draw any path however long it takes. The time each load took is printed.
    void photoKinds_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("shown"); // invalid: the placeholder
        QTest::addColumn<bool>("fileKept");
        QTest::addColumn<bool>("copyKept"); // a reduced copy for the size shown
        QTest::addColumn<int>("peakMiB");
        using CameraPictures::Sampling;
        const QSize list(80, 80);
        const QSize viewer(1400, 900);
        const QByteArray progressive444 = CameraPictures::jpeg(QSize(4000, 3000), true, Sampling::Full);
        const QByteArray progressive420 = CameraPictures::jpeg(QSize(6000, 4000), true, Sampling::Half);
        const QByteArray interlaced = CameraPictures::interlacedPng(QSize(4200, 4000));
        const QByteArray sent = CameraPictures::jpeg(QSize(640, 480), false, Sampling::Half);
        const int s = int(Sent::Whole);
        // 4000 x 3000 x 3 coefficients of two bytes: 69 MiB, more than the decodes share, so it
        // decodes alone.
        QTest::newRow("progressive 4:4:4, list")
            << progressive444 << s << list << QSize(107, 80) << true << true << 112;
        QTest::newRow("progressive 4:4:4, viewer")
            << progressive444 << s << viewer << QSize(1400, 1050) << true << true << 112;
        QTest::newRow("progressive 4:2:0, viewer")
            << progressive420 << s << viewer << QSize(1400, 933) << true << true << 128;
        QTest::newRow("interlaced png, list") << interlaced << s << list << QSize(84, 80) << true << true << 32;
        QTest::newRow("interlaced png, viewer") << interlaced << s << viewer << QSize(1400, 1333) << true << true << 80;
        // 8160 x 6120: 50 megapixels, as a phone camera writes them, and progressive (143 MiB of
        // coefficients).
        QTest::newRow("50 megapixels, list") << CameraPictures::jpeg(QSize(8160, 6120), false, Sampling::Half) << s
                                             << list << QSize(107, 80) << true << true << 64;
        QTest::newRow("50 megapixels progressive, viewer")
            << CameraPictures::jpeg(QSize(8160, 6120), true, Sampling::Half) << s << viewer << QSize(1400, 1050) << true
            << true << 224;
        QTest::newRow("webp") << encoded(QSize(640, 480), Qt::darkGreen, "WEBP") << s << list << QSize(107, 80) << true
                              << true << 16;
        // 5600 x 5600, 120 MiB of pixels at its own size: reduced as its rows are decoded.
        QTest::newRow("webp photo, viewer") << CameraPictures::noisyWebp(QSize(5600, 5600), 80, 12) << s << viewer
                                            << QSize(1400, 1400) << true << true << 64;
        // Declares 256 x 256, holds 7000 x 7000 (196 MiB decoded).
        QTest::newRow("icon holding a large png")
            << CameraPictures::icoHolding(HostilePayloads::blackPng(QSize(7000, 7000))) << s << list << QSize() << false
            << false << 16;
        // A photo with a video after it, as phones write motion photos, cut short where the photo
        // ends: what arrived is a whole JPEG, and only the transfer tells it is not all.
        QTest::newRow("transfer cut short")
            << sent + QByteArray(sent.size(), 'v') << int(Sent::CutShort) << list << QSize() << false << false << 16;
        QTest::newRow("truncated file sent whole")
            << sent.left(sent.size() / 2) << s << list << QSize() << false << false << 16;
        QTest::newRow("gzip-encoded") << sent << int(Sent::Gzipped) << list << QSize(107, 80) << true << true << 16;
        // 1000 x 1000 transparent, and a gigabyte of zeros past its rows in its image data (1 MB
        // of file). Read up to its last row only, and kept reduced, so it is not read again.
        QTest::newRow("decompression bomb") << CameraPictures::pngBomb(QSize(1000, 1000), qint64(1) << 30) << s << list
                                            << QSize(80, 80) << true << true << 24;
        // A thousand compressed text chunks of a MiB each (a thousandth of that in the file) before
        // the rows: passed over, never inflated.
        QTest::newRow("png full of text")
            << CameraPictures::pngWithTextChunks(encoded(QSize(640, 480), Qt::darkBlue, "PNG"), 1000, 1023 * 1024) << s
            << list << QSize(107, 80) << true << true << 16;
        const QByteArray animation = CameraPictures::gif(QSize(400, 300), 3);
        QTest::newRow("gif") << animation << s << list << QSize(107, 80) << true << true << 16;
        QTest::newRow("gif cut short, no length")
            << animation << int(Sent::CutShortNoLength) << list << QSize() << false << false << 16;
        QTest::newRow("gif cut short, sent whole")
            << animation.left(animation.size() / 2) << s << list << QSize() << false << false << 16;
        const QSize icon(100, 100);
        const QByteArray ownPicture = localFiles().picture().toUtf8();
        QTest::newRow("svg, own picture by its path")
            << svgImage(icon, ownPicture) << s << list << QSize() << false << false << 16;
        QTest::newRow("svg, own picture by a relative path")
            << svgImage(icon, LocalFiles::relativePicture().toUtf8()) << s << list << QSize() << false << false << 16;
        QTest::newRow("svg, named pipe") << svgImage(icon, localFiles().pipe().toUtf8()) << s << list << QSize()
                                         << false << false << 16;
        QTest::newRow("svg, embedded large png") << svgImage(
            QSize(10, 10), "data:image/png;base64," + HostilePayloads::blackPng(QSize(5700, 5700)).toBase64())
                                                 << s << list << QSize() << false << false << 16;
        QTest::newRow("svg, embedded bitmap")
            << svgImage(icon, "data:image/bmp;base64," + encoded(QSize(64, 64), Qt::red, "BMP").toBase64()) << s << list
            << QSize() << false << false << 16;
        QTest::newRow("svg, dashed wide round stroke")
            << svgHeavyStroke(QSize(1400, 900)) << s << viewer << QSize() << false << false << 16;
        QTest::newRow("svgz") << HostilePayloads::compressed(svgImage(icon, ownPicture)) << s << list << QSize()
                              << false << false << 16;
    }
    void photoKinds()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, sent);
        QFETCH(QSize, box);
        QFETCH(QSize, shown);
        QFETCH(bool, fileKept);
        QFETCH(bool, copyKept);
        QFETCH(int, peakMiB);
        const QString path = QStringLiteral("/img/")
            + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        // A decode that opened the named pipe would wait on it for ever: it is let go.
        const auto releasePipe = qScopeGuard([] {
            const int fd = ::open(QFile::encodeName(localFiles().pipe()).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
            }
        });
        FakeBackend::Reply reply { 200, body, {}, 0, false };
        if (Sent(sent) == Sent::CutShort) {
            // The whole length announced, the connection closed after half of it.
            reply.raw = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body.left(body.size() / 2);
        } else if (Sent(sent) == Sent::CutShortNoLength) {
            reply.raw = "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nConnection: close\r\n\r\n"
                + body.left(body.size() / 2);
        } else if (Sent(sent) == Sent::Gzipped) {
            reply.body = HostilePayloads::compressed(body);
            reply.headers = { { "Content-Encoding", "gzip" } };
        }
        m_server->route("GET", path, reply);
        const QString u = url(path);
        auto *loader = NetworkImageLoader::instance();

#ifdef __SANITIZE_ADDRESS__
        constexpr qint64 kFreedHeldKiB = 256 * 1024; // AddressSanitizer's quarantine of freed blocks
#else
        constexpr qint64 kFreedHeldKiB = 0;
#endif
        // Freed memory the allocator still holds would hide a new peak.
        malloc_trim(0);
        QVERIFY(resetPeak());
        const qint64 before = residentKiB("VmRSS");
        std::optional<QImage> image;
        QString failure;
        QElapsedTimer clock;
        clock.start();
        try {
            image = awaitFor(loader->load(u, box), 60000);
            if (!image) {
                failure = QStringLiteral("no answer after %1 ms").arg(clock.elapsed());
            }
        } catch (const NetworkImageError &e) {
            failure = e.message();
        }
        const qint64 grownKiB = residentKiB("VmHWM") - before;
        qInfo("%s (%lld KiB): %s, file %s, peak memory +%lld MiB, %lld ms", QTest::currentDataTag(),
            qint64(body.size() / 1024),
            image ? qPrintable(QStringLiteral("shown at %1 x %2").arg(image->width()).arg(image->height()))
                  : qPrintable(QStringLiteral("placeholder (%1)").arg(failure)),
            QFileInfo::exists(cachePath(u)) ? "kept" : "not kept", grownKiB / 1024, qint64(clock.elapsed()));
        QVERIFY2(image || !failure.startsWith(QStringLiteral("no answer")), qPrintable(failure));
        if (shown.isValid()) {
            QVERIFY2(image, qPrintable(failure));
            QCOMPARE(image->size(), shown);
            QVERIFY(loader->isCached(u, box));
        } else {
            QVERIFY(!image);
            QVERIFY(!loader->isCached(u, box));
        }
        QCOMPARE(QFileInfo::exists(cachePath(u)), fileKept);
        QCOMPARE(QFileInfo::exists(cachePath(ImageDecoder::thumbnailKey(u, box))), copyKept);
        QVERIFY2(grownKiB < peakMiB * 1024 + kFreedHeldKiB, qPrintable(QString::number(grownKiB / 1024)));
        image.reset();

        if (!shown.isValid()) {
            // Nothing was kept of it: the next load asks again, and a sound answer shows.
            m_server->route("GET", path, FakeBackend::Reply { 200, m_png, {}, 0, false });
            QCOMPARE(failureOf(u), QString());
            QCOMPARE(m_server->requestsTo(path).size(), 2);
        } else if (copyKept) {
            // The next view, after the memory cache, decodes the small copy alone.
            loader->clearMemoryCache();
            QVERIFY(QFile::remove(cachePath(u)));
            const auto again = awaitFor(loader->load(u, box), 20000);
            QVERIFY(again);
            QCOMPARE(again->size(), shown);
            QCOMPARE(m_server->requestsTo(path).size(), 1);
        }
    }

    // WebPs of every kind a server sends, each reduced to the size shown with its colours and its
    // transparency: lossy and lossless, with and without alpha, and an animation, whose first
    // frame shows (on its canvas where it covers only part of it). The same from a file, whose
    // header is read from its first bytes, also where what that header needs lies past them (an
    // animation's demuxer reads the whole file; a noisy alpha plane comes before the picture).
    void webpKinds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QPoint>>("probes"); // in the 100 x 75 picture shown
        QTest::addColumn<QList<QColor>>("colours");
        const QSize size(400, 300);
        const auto halves = [size](QColor left, QColor right) {
            QImage picture(size, QImage::Format_ARGB32);
            picture.fill(right);
            QPainter(&picture).fillRect(0, 0, size.width() / 2, size.height(), left);
            return picture;
        };
        const QColor red(Qt::red);
        const QColor blue(Qt::blue);
        const QColor clear(Qt::transparent);
        const QList<QPoint> sides { QPoint(10, 37), QPoint(90, 37) };
        const QImage opaque = halves(red, blue).convertToFormat(QImage::Format_RGB32);
        const QImage seeThrough = halves(red, clear);
        using CameraPictures::webp;
        QTest::newRow("lossy") << webp(opaque, false) << sides << QList<QColor> { red, blue };
        QTest::newRow("lossless") << webp(opaque, true) << sides << QList<QColor> { red, blue };
        QTest::newRow("lossy with alpha") << webp(seeThrough, false) << sides << QList<QColor> { red, clear };
        QTest::newRow("lossless with alpha") << webp(seeThrough, true) << sides << QList<QColor> { red, clear };
        QImage green(size, QImage::Format_RGB32);
        green.fill(Qt::green);
        QTest::newRow("animation")
            << CameraPictures::animatedWebp(size, { { opaque, QPoint() }, { green, QPoint() } }, false) << sides
            << QList<QColor> { red, blue };
        QImage corner(size / 2, QImage::Format_RGB32);
        corner.fill(Qt::red);
        QTest::newRow("animation, first frame in a corner")
            << CameraPictures::animatedWebp(size, { { corner, QPoint(200, 150) }, { green, QPoint() } }, true)
            << QList<QPoint> { QPoint(10, 10), QPoint(90, 70) } << QList<QColor> { clear, red };
        // Three times as large, the top third noise (away from the probes): a file past 256 KiB.
        const auto noisyTop = [](const QImage &picture) {
            QImage out = picture.scaled(picture.size() * 3);
            QRandomGenerator noise(7);
            for (int y = 0; y < out.height() / 3; ++y) {
                auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
                for (int x = 0; x < out.width(); ++x) {
                    const quint32 v = noise.generate();
                    row[x] = out.hasAlphaChannel() ? qPremultiply(QRgb(v)) : (QRgb(v) | 0xff000000u);
                }
            }
            return out;
        };
        const QByteArray largeAlpha
            = webp(noisyTop(seeThrough.convertToFormat(QImage::Format_ARGB32_Premultiplied)), false);
        const QByteArray largeFirstFrame = CameraPictures::animatedWebp(
            size * 3, { { noisyTop(opaque), QPoint() }, { green.scaled(size * 3), QPoint() } }, true);
        const QByteArray largeLastFrame = CameraPictures::animatedWebp(
            size * 3, { { opaque.scaled(size * 3), QPoint() }, { noisyTop(opaque), QPoint() } }, true);
        for (const QByteArray &large : { largeAlpha, largeFirstFrame, largeLastFrame }) {
            QVERIFY(large.size() > 256 * 1024);
        }
        QTest::newRow("lossy with alpha, a large alpha plane") << largeAlpha << sides << QList<QColor> { red, clear };
        QTest::newRow("animation, a large first frame") << largeFirstFrame << sides << QList<QColor> { red, blue };
        QTest::newRow("animation, a large later frame") << largeLastFrame << sides << QList<QColor> { red, blue };
    }
    void webpKinds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QPoint>, probes);
        QFETCH(QList<QColor>, colours);
        QVERIFY(!bytes.isEmpty());
        const QString u = url(QStringLiteral("/img/kind-%1.webp").arg(QString::fromLatin1(QTest::currentDataTag())));
        QZCacheFileImage::writeSync(u, bytes);
        const ImageDecoder::FileLookup fromFile = ImageDecoder::decodeFromFile(u, QSize(100, 75));
        QVERIFY2(!fromFile.image.isNull(), qPrintable(fromFile.error));
        for (const QImage &image : { ImageDecoder::decode(bytes, QSize(100, 75)), fromFile.image }) {
            QCOMPARE(image.size(), QSize(100, 75));
            const bool alpha = std::any_of(colours.cbegin(), colours.cend(), [](QColor c) { return c.alpha() < 255; });
            QCOMPARE(image.format(), alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
            for (qsizetype i = 0; i < probes.size(); ++i) {
                const QColor got = image.pixelColor(probes[i]);
                const QColor want = colours[i];
                const bool close = std::abs(got.alpha() - want.alpha()) < 8
                    && (want.alpha() == 0
                        || (std::abs(got.red() - want.red()) < 24 && std::abs(got.green() - want.green()) < 24
                            && std::abs(got.blue() - want.blue()) < 24));
                QVERIFY2(close,
                    qPrintable(QStringLiteral("%1 at %2,%3, not %4")
                                   .arg(got.name(QColor::HexArgb))
                                   .arg(probes[i].x())
                                   .arg(probes[i].y())
                                   .arg(want.name(QColor::HexArgb))));
            }
        }
    }

    // A picture refused for its size is not decoded again each time an element showing it is
    // made. Refused at every size (more pixels than any picture may have, or a GIF whose whole
    // size passes what Qt's reader of that format takes, 128 MiB), its address gives no image
    // source any more and a load fails at once, with no download. One just within Qt's limit
    // shows, and is kept; so does a WebP past it, which Qt's reader does not decode.
    void refusalAtEverySizeIsRemembered_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("refused");
        QTest::newRow("more pixels than any picture")
            << HostilePayloads::blackPng(QSize(9000, 9000)) << QStringLiteral("9000 x 9000");
        // 5792 x 5792 at four bytes a pixel is just under 128 MiB, 5793 x 5793 just over.
        QTest::newRow("GIF within Qt's limit") << gifScreen(QSize(5792, 5792)) << QString();
        QTest::newRow("GIF past Qt's limit") << gifScreen(QSize(5793, 5793)) << QStringLiteral("5793 x 5793");
        // A WebP is decoded as its rows come, not by Qt's reader: past that reader's limit it shows.
        QTest::newRow("WebP within Qt's limit") << encoded(QSize(5792, 5792), Qt::blue, "WEBP") << QString();
        QTest::newRow("WebP past Qt's limit shows") << encoded(QSize(5793, 5793), Qt::blue, "WEBP") << QString();
    }
    void refusalAtEverySizeIsRemembered()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, refused);
        auto *loader = NetworkImageLoader::instance();
        QQmlEngine engine;
        std::unique_ptr<ImageSource> source(ImageSource::create(&engine, nullptr));
        m_server->route("GET", "/img/huge", FakeBackend::Reply { 200, body, {}, 0, false });
        const QString huge = url(QStringLiteral("/img/huge"));
        QVERIFY(!source->source(huge).isEmpty());
        for (int view = 0; view < 3; ++view) {
            QString failure;
            try {
                const auto image = awaitFor(loader->load(huge, QSize(80, 80)), 10000);
                failure = image ? QString() : QStringLiteral("timed out");
            } catch (const NetworkImageError &e) {
                failure = e.message();
            }
            if (refused.isEmpty()) {
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
                loader->clearMemoryCache(); // the next view reads the file again
            } else {
                QVERIFY2(
                    failure.startsWith(QStringLiteral("Picture too large to decode: ") + refused), qPrintable(failure));
            }
        }
        QCOMPARE(m_server->requestsTo("/img/huge").size(), 1);
        QCOMPARE(loader->isRefused(huge), !refused.isEmpty());
        QCOMPARE(source->source(huge).isEmpty(), !refused.isEmpty());
        QCOMPARE(QFileInfo::exists(cachePath(huge)), refused.isEmpty());
    }

    // Refused at one size, a load at that size fails at once, and a smaller size still shows.
    void refusalAtOneSizeIsRemembered()
    {
        auto *loader = NetworkImageLoader::instance();
        const QByteArray jpeg = encoded(QSize(1000, 1000), Qt::blue, "JPEG");
        m_server->route("GET", "/img/wide.jpg", FakeBackend::Reply { 200, jpeg, {}, 0, false });
        ImageLimits limits;
        limits.maxDecodeBytes = 1024 * 1024;
        loader->setLimits(limits);
        const auto restore = qScopeGuard([loader] { loader->setLimits(ImageLimits {}); });
        const QString u = url(QStringLiteral("/img/wide.jpg"));
        QVERIFY(failureOf(u).startsWith(QStringLiteral("Picture too large to decode at 1000 x 1000")));
        QVERIFY(!loader->isRefused(u));
        // Gone from the file cache: a load that decided anew would have to download it again.
        QVERIFY(QFile::remove(cachePath(u)));
        QVERIFY(failureOf(u).startsWith(QStringLiteral("Picture too large to decode at 1000 x 1000")));
        QCOMPARE(m_server->requestsTo("/img/wide.jpg").size(), 1);
        const auto small = awaitFor(loader->load(u, QSize(100, 100)), 10000);
        QVERIFY(small);
        QCOMPARE(small->size(), QSize(100, 100));
    }

    // The bomb from the file cache (a copy left by an earlier version) is refused the same way.
    void bombInTheFileCacheIsNotDecoded()
    {
        const QString u = url(QStringLiteral("/img/cached-bomb.png"));
        QZCacheFileImage::writeSync(u, HostilePayloads::blackPng(QSize(9000, 9000)));
        const ImageDecoder::FileLookup hit = ImageDecoder::decodeFromFile(u, QSize(100, 100));
        QVERIFY(hit.found);
        QVERIFY(hit.image.isNull());
        QVERIFY(!QFileInfo::exists(cachePath(u)));
        // At the limit it still decodes, at the size asked for.
        QVERIFY(
            !ImageDecoder::decode(HostilePayloads::blackPng(QSize(9000, 9000)), QSize(100, 100), 81000000).isNull());
    }

    // A damaged entry already in the cache: the load fails and removes it, the next one downloads
    // the picture once and keeps it.
    void corruptCachedFileIsReplacedByOneDownload()
    {
        m_server->route("GET", "/img/damaged.png", FakeBackend::Reply { 200, m_png, {}, 0, false });
        const QString u = url(QStringLiteral("/img/damaged.png"));
        QZCacheFileImage::writeSync(u, m_png.left(m_png.size() / 3));
        QVERIFY(QFileInfo::exists(cachePath(u)));
        QCOMPARE(failureOf(u), QStringLiteral("Cannot decode the cached image"));
        QVERIFY(!QFileInfo::exists(cachePath(u)));
        QVERIFY(m_server->requests().isEmpty());

        QCOMPARE(failureOf(u), QString());
        QCOMPARE(failureOf(u), QString());
        QCOMPARE(m_server->requestsTo("/img/damaged.png").size(), 1);
        QCOMPARE(**awaitFor(QZCacheFileImage::getFileBytes(u)), m_png);
    }

    // Copies an earlier version kept at the sizes shown, of pictures refused now (an SVG, a GIF
    // or a WebP cut short, kept whole by that version), are never shown: the refusal takes the
    // picture's copy with it, and once the server sends a sound picture, it shows at every size.
    void copyOfARefusedPictureGoesWithIt_data()
    {
        QTest::addColumn<QByteArray>("original");
        const QByteArray animation = CameraPictures::gif(QSize(400, 300), 3);
        const QByteArray webp = encoded(QSize(640, 480), Qt::darkGreen, "WEBP");
        QTest::newRow("svg") << svgImage(QSize(100, 100), localFiles().picture().toUtf8());
        QTest::newRow("gif cut short") << animation.left(animation.size() / 2);
        QTest::newRow("webp cut short") << webp.left(webp.size() / 2);
    }
    void copyOfARefusedPictureGoesWithIt()
    {
        QFETCH(QByteArray, original);
        const QString path = QStringLiteral("/img/earlier-")
            + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        const QString u = url(path);
        m_server->route("GET", path, FakeBackend::Reply { 200, m_png, {}, 0, false });
        QZCacheFileImage::writeSync(u, original);
        const QList<QSize> boxes { QSize(80, 80), QSize(120, 120) };
        const auto earlierCopy = [&u](QSize box) {
            return cachePath(QStringLiteral("shown:%1x%2:").arg(box.width()).arg(box.height()) + u);
        };
        for (const QSize box : boxes) {
            QZCacheFileImage::writeSync(
                QStringLiteral("shown:%1x%2:").arg(box.width()).arg(box.height()) + u, encoded(box, Qt::blue, "JPEG"));
            QVERIFY(QFileInfo::exists(earlierCopy(box)));
        }

        QCOMPARE(failureOf(u, boxes[0]), QStringLiteral("Cannot decode the cached image"));
        QVERIFY(!QFileInfo::exists(cachePath(u)));
        QVERIFY(!QFileInfo::exists(earlierCopy(boxes[0])));
        QVERIFY(m_server->requests().isEmpty());
        for (const QSize box : boxes) {
            NetworkImageLoader::instance()->clearMemoryCache();
            const auto image = awaitFor(NetworkImageLoader::instance()->load(u, box), 10000);
            QVERIFY(image);
            QCOMPARE(image->size(), QSize(40, 30));
            QCOMPARE(image->pixelColor(5, 5), QColor(Qt::red));
        }
        QCOMPARE(m_server->requestsTo(path).size(), 1);
    }

    // A cache folder that cannot be made or written (here a file stands where it should be):
    // pictures still show, straight from the network, and nothing is written anywhere.
    void unwritableCacheFolderStillShowsPictures()
    {
        const QString dir = QZCacheFileImage::cacheDirSync();
        QVERIFY(QDir(dir).removeRecursively());
        const QString blocked = dir.chopped(1);
        {
            QFile blocker(blocked);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        m_server->route("GET", "/img/ro.png", FakeBackend::Reply { 200, m_png, {}, 0, false });
        const QString u = url(QStringLiteral("/img/ro.png"));
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("image not cached: cannot create the image cache folder"));
        const auto image = awaitFor(NetworkImageLoader::instance()->load(u, QSize()), 10000);
        QFile::remove(blocked);
        QVERIFY(image);
        QCOMPARE(image->pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(m_server->requestsTo("/img/ro.png").size(), 1);
        QVERIFY(!QFileInfo::exists(cachePath(u)));
    }

    void concurrentLoadsShareOneDownload()
    {
        m_server->route("GET", "/img/slow.png", FakeBackend::Reply { 200, m_png, {}, 300, false });
        const QString u = url(QStringLiteral("/img/slow.png"));
        auto second = NetworkImageLoader::instance()->load(u, QSize(20, 15));
        const auto first = awaitFor(NetworkImageLoader::instance()->load(u, QSize()), 10000);
        const auto other = awaitFor(std::move(second), 10000);
        QVERIFY(first && other);
        QCOMPARE(first->size(), QSize(40, 30));
        QCOMPARE(other->size(), QSize(20, 15));
        QCOMPARE(m_server->requests().size(), 1);
    }

    void onlyHttpAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << QStringLiteral("file:///etc/hostname");
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
        QTest::newRow("qrc") << QStringLiteral("qrc:/qt/qml/App/x.png");
        QTest::newRow("empty") << QString();
        QTest::newRow("no host") << QStringLiteral("https:///x.png");
    }

    void onlyHttpAddressesAreFetched()
    {
        QFETCH(QString, address);
        // Even bytes sitting in the file cache under that address are not served.
        QZCacheFileImage::writeSync(address, m_png);
        QVERIFY(!failureOf(address).isEmpty());
        QVERIFY(m_server->requests().isEmpty());
    }

    void decodesAtTheSizeShownAndKeepsMemoryLimits()
    {
        {
            const QString u = QStringLiteral("https://h/big.jpg");
            QZCacheFileImage::writeSync(u, encoded(QSize(1200, 800), Qt::blue, "JPEG"));
            const auto image = awaitFor(NetworkImageLoader::instance()->load(u, QSize(300, 300)));
            QVERIFY(image);
            // Just covering the 300 x 300 box with the aspect kept, never the JPEG's half size.
            QCOMPARE(image->size(), QSize(450, 300));
            // Sizes the JPEG cannot halve exactly, and other formats, are scaled the same way.
            const QString odd = QStringLiteral("https://h/odd.jpg");
            QZCacheFileImage::writeSync(odd, encoded(QSize(1201, 800), Qt::blue, "JPEG"));
            const auto oddImage = awaitFor(NetworkImageLoader::instance()->load(odd, QSize(300, 300)));
            QVERIFY(oddImage);
            QCOMPARE(oddImage->size(), QSize(450, 300));
            const QString png = QStringLiteral("https://h/big.png");
            QZCacheFileImage::writeSync(png, encoded(QSize(1200, 800), Qt::blue, "PNG"));
            const auto pngImage = awaitFor(NetworkImageLoader::instance()->load(png, QSize(300, 300)));
            QVERIFY(pngImage);
            QCOMPARE(pngImage->size(), QSize(450, 300));
        }
        auto *loader = NetworkImageLoader::instance();
        QCOMPARE(loader->maximumSize(), 100);
        QCOMPARE(loader->maximumSizeBytes(), qint64(52428800));
        loader->setMaximumSize(2);
        for (int i = 0; i < 3; ++i) {
            const QString v = QStringLiteral("https://h/%1.png").arg(i);
            QZCacheFileImage::writeSync(v, m_png);
            QVERIFY(awaitFor(loader->load(v, QSize())));
        }
        QCOMPARE(loader->cachedCount(), 2);
        QVERIFY(!loader->isCached(QStringLiteral("https://h/0.png"), QSize()));
        loader->setMaximumSizeBytes(40 * 30 * 4);
        QCOMPARE(loader->cachedCount(), 1);

        // A picture still shown is never dropped from under its view, even past the count; one
        // that does not fit beside those shown is refused, so the bytes bound every decoded picture.
        loader->clearMemoryCache();
        loader->setMaximumSize(1);
        loader->setMaximumSizeBytes(2 * 40 * 30 * 4);
        const auto first = awaitFor(loader->load(QStringLiteral("https://h/0.png"), QSize()));
        auto second = awaitFor(loader->load(QStringLiteral("https://h/1.png"), QSize()));
        QVERIFY(first && second);
        QCOMPARE(loader->cachedCount(), 2);
        QCOMPARE(loader->cachedBytes(), qint64(2 * 40 * 30 * 4));
        const QString refused = failureOf(QStringLiteral("https://h/2.png"));
        QVERIFY2(refused.startsWith(QStringLiteral("Picture too large to keep in memory")), qPrintable(refused));
        // Once the second is no longer shown it makes room, and the first stays.
        second.reset();
        QCOMPARE(failureOf(QStringLiteral("https://h/2.png")), QString());
        QVERIFY(loader->isCached(QStringLiteral("https://h/0.png"), QSize()));
        QVERIFY(!loader->isCached(QStringLiteral("https://h/1.png"), QSize()));
        loader->setMaximumSize(NetworkImageLoader::kDefaultMaxCount);
        loader->setMaximumSizeBytes(NetworkImageLoader::kDefaultMaxBytes);
    }

    // Data past the last row stop the reading once the rows are in, and the picture read is
    // whole: the last row (the last of the last pass when interlaced) counts like every other.
    void dataPastTheRowsKeepTheLastRow_data()
    {
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<int>("factor");
        QTest::newRow("plain, whole") << false << 1;
        QTest::newRow("plain, reduced") << false << 2;
        QTest::newRow("interlaced, whole") << true << 1;
        QTest::newRow("interlaced, reduced") << true << 2;
        QTest::newRow("interlaced, reduced by 4") << true << 4;
    }
    void dataPastTheRowsKeepTheLastRow()
    {
        QFETCH(bool, interlaced);
        QFETCH(int, factor);
        const QRgb colour = qRgba(200, 120, 40, 255);
        const QByteArray png = CameraPictures::pngWithDataPastRows(QSize(64, 64), colour, interlaced, 256 * 1024);
        const QImage read = PngRowReader::readReduced(png, factor);
        QCOMPARE(read.size(), QSize(64 / factor, 64 / factor));
        for (int y = 0; y < read.height(); ++y) {
            for (int x = 0; x < read.width(); ++x) {
                const QRgb got = read.pixel(x, y);
                QVERIFY2(qAbs(qRed(got) - 200) <= 1 && qAbs(qGreen(got) - 120) <= 1 && qAbs(qBlue(got) - 40) <= 1,
                    qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(got, 8, 16)));
            }
        }
    }

    // A PNG shown far smaller than it is stored is read row by row and reduced as it comes: each
    // kind of PNG keeps its colours, its transparency and the picture's layout (four quadrants,
    // the lower right one half transparent where the picture has transparency). Each file lacks
    // its end chunk, which Qt's own reader needs and refuses the picture without: the row
    // reader stops once the rows are complete, so only it shows them.
    void largePngReducedAsRead_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<bool>("interlaced");
        QTest::newRow("rgb") << int(QImage::Format_RGB32) << false << false;
        QTest::newRow("rgba") << int(QImage::Format_ARGB32) << true << false;
        QTest::newRow("16-bit rgba") << int(QImage::Format_RGBA64) << true << false;
        QTest::newRow("grey") << int(QImage::Format_Grayscale8) << false << false;
        QTest::newRow("palette") << int(QImage::Format_Indexed8) << false << false;
        QTest::newRow("interlaced rgb") << int(QImage::Format_RGB32) << false << true;
        QTest::newRow("interlaced rgba") << int(QImage::Format_ARGB32) << true << true;
    }
    void largePngReducedAsRead()
    {
        QFETCH(int, format);
        QFETCH(bool, alpha);
        QFETCH(bool, interlaced);
        // 701 x 503: the last blocks of each row and column are partial.
        QImage picture(701, 503, QImage::Format_ARGB32);
        const QColor quadrants[4] = { QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
            alpha ? QColor(255, 255, 0, 128) : QColor(255, 255, 0) };
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                picture.setPixelColor(x, y, quadrants[(y >= 250 ? 2 : 0) + (x >= 350 ? 1 : 0)]);
            }
        }
        QImage stored = QImage::Format(format) == QImage::Format_Indexed8
            ? picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)
            : picture.convertToFormat(QImage::Format(format));
        QByteArray bytes;
        if (interlaced) {
            bytes = CameraPictures::interlacedPng(stored);
        } else {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(stored.save(&buffer, "PNG"));
        }
        const QImage reference = stored.convertToFormat(QImage::Format_ARGB32);
        QVERIFY(bytes.endsWith(QByteArray("IEND\xae\x42\x60\x82", 8)));
        const QByteArray withoutEnd = bytes.chopped(12);

        const QImage shown = ImageDecoder::decode(withoutEnd, QSize(70, 50));
        QCOMPARE(shown.size(), QSize(70, 50));
        // Transparent where Qt's own reader finds the whole file transparent.
        QCOMPARE(shown.hasAlphaChannel(), QImage::fromData(bytes, "PNG").hasAlphaChannel());
        const QPoint probes[4] = { QPoint(10, 10), QPoint(60, 10), QPoint(10, 40), QPoint(60, 40) };
        for (int i = 0; i < 4; ++i) {
            const QColor got = shown.pixelColor(probes[i]);
            const QColor want = reference.pixelColor(probes[i] * 10);
            QVERIFY2(qAbs(got.red() - want.red()) <= 2 && qAbs(got.green() - want.green()) <= 2
                    && qAbs(got.blue() - want.blue()) <= 2 && qAbs(got.alpha() - want.alpha()) <= 2,
                qPrintable(QStringLiteral("quadrant %1: %2 for %3")
                               .arg(i)
                               .arg(got.name(QColor::HexArgb), want.name(QColor::HexArgb))));
        }
        // Read whole, at its own size, too.
        const QImage whole = ImageDecoder::decode(withoutEnd, QSize());
        QCOMPARE(whole.size(), picture.size());
        QCOMPARE(whole.pixelColor(600, 400).alpha(), reference.pixelColor(600, 400).alpha());
        QCOMPARE(whole.pixelColor(100, 100), reference.pixelColor(100, 100));
    }

    // A picture shown at a fraction of its size is kept a second time at the size shown, and the
    // next lookup for that box decodes the copy. A damaged copy is made again from the picture;
    // transparent pictures, pictures shown near their own size and loads without a box get none.
    void thumbnailAtTheSizeShown_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("firstSize");
        QTest::addColumn<QSize>("thumbnailSize"); // invalid: no copy kept
        QTest::addColumn<QByteArray>("copyFormat");
        const QByteArray jpeg = encoded(QSize(1200, 800), Qt::blue, "JPEG");
        QTest::newRow("jpeg") << jpeg << QSize(300, 300) << QSize(450, 300) << QSize(450, 300) << QByteArray("jpeg");
        QTest::newRow("width only") << jpeg << QSize(300, 0) << QSize(300, 200) << QSize(300, 200)
                                    << QByteArray("jpeg");
        QTest::newRow("opaque png") << encoded(QSize(1200, 800), Qt::blue, "PNG") << QSize(300, 300) << QSize(450, 300)
                                    << QSize(450, 300) << QByteArray("jpeg");
        // Its copy keeps the transparency.
        QTest::newRow("transparent png") << encoded(QSize(1200, 800), QColor(0, 0, 255, 128), "PNG") << QSize(300, 300)
                                         << QSize(450, 300) << QSize(450, 300) << QByteArray("png");
        QTest::newRow("near its own size") << encoded(QSize(500, 400), Qt::blue, "JPEG") << QSize(400, 300)
                                           << QSize(400, 320) << QSize() << QByteArray();
        QTest::newRow("no box") << jpeg << QSize() << QSize(1200, 800) << QSize() << QByteArray();
    }
    void thumbnailAtTheSizeShown()
    {
        QFETCH(QByteArray, picture);
        QFETCH(QSize, box);
        QFETCH(QSize, firstSize);
        QFETCH(QSize, thumbnailSize);
        QFETCH(QByteArray, copyFormat);
        const QString u
            = QStringLiteral("https://h/photo-%1")
                  .arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        const QString copy = cachePath(ImageDecoder::thumbnailKey(u, box));
        QZCacheFileImage::writeSync(u, picture);
        const auto image = awaitFor(NetworkImageLoader::instance()->load(u, box));
        QVERIFY(image);
        QCOMPARE(image->size(), firstSize);
        if (!thumbnailSize.isValid()) {
            QVERIFY(!QFileInfo::exists(copy));
            QCOMPARE(QDir(QZCacheFileImage::cacheDirSync()).entryList(QDir::Files).size(), 1);
            return;
        }
        QCOMPARE(QImageReader(copy).size(), thumbnailSize);
        QCOMPARE(QImageReader(copy).format(), copyFormat);

        // Served from the copy alone.
        QVERIFY(QFile::remove(cachePath(u)));
        ImageDecoder::FileLookup hit = ImageDecoder::decodeFromFile(u, box);
        QVERIFY(hit.found);
        QCOMPARE(hit.image.size(), thumbnailSize);
        QVERIFY(hit.image.pixelColor(5, 5).blue() > 240);

        // A damaged copy gives way to the picture and is made again.
        QZCacheFileImage::writeSync(u, picture);
        {
            QFile damaged(copy);
            QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            damaged.write("not a picture");
        }
        hit = ImageDecoder::decodeFromFile(u, box);
        QVERIFY(hit.found);
        QCOMPARE(hit.image.size(), firstSize);
        QCOMPARE(QImageReader(copy).size(), thumbnailSize);
    }

    void sweepRemovesEntriesUnusedForMoreThanThreeDays()
    {
        const QDateTime t0 = QDateTime::currentDateTimeUtc();
        QZCacheFileImage::setClockForTest([&] { return t0; });
        const QStringList names { QStringLiteral("old"), QStringLiteral("almost"), QStringLiteral("future"),
            QStringLiteral("fresh") };
        const QList<QDateTime> stamps { t0.addDays(-4), t0.addDays(-3).addSecs(-23 * 3600), t0.addDays(2), t0 };
        for (int i = 0; i < names.size(); ++i) {
            QZCacheFileImage::writeSync(names[i], "bytes");
            stamp(cachePath(names[i]), stamps[i]);
        }
        // A hit renews the stamp: this one was old but was just shown.
        QZCacheFileImage::writeSync(QStringLiteral("reused"), "bytes");
        stamp(cachePath(QStringLiteral("reused")), t0.addDays(-10));
        QVERIFY(QZCacheFileImage::readSync(QStringLiteral("reused")));

        // The legacy folder goes, but a link inside it is not followed.
        QTemporaryDir outside;
        QFile keep(outside.filePath(QStringLiteral("keep.txt")));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        const QString legacy = QZCacheFileImage::legacyDir();
        QVERIFY(QDir().mkpath(legacy));
        QVERIFY(QFile::link(outside.path(), legacy + QStringLiteral("linked")));

        QVERIFY(TestSupport::awaitVoid(QZCacheFileImage::manageClear()));
        QVERIFY(!QFileInfo::exists(cachePath(QStringLiteral("old"))));
        QVERIFY(QFileInfo::exists(cachePath(QStringLiteral("almost"))));
        QVERIFY(QFileInfo::exists(cachePath(QStringLiteral("future"))));
        QVERIFY(QFileInfo::exists(cachePath(QStringLiteral("fresh"))));
        QVERIFY(QFileInfo::exists(cachePath(QStringLiteral("reused"))));
        QVERIFY(!QFileInfo::exists(legacy));
        QVERIFY(QFileInfo::exists(outside.filePath(QStringLiteral("keep.txt"))));

        // One day later the "almost" entry is past the limit too.
        const QDateTime t1 = t0.addDays(1);
        QZCacheFileImage::setClockForTest([&] { return t1; });
        QVERIFY(TestSupport::awaitVoid(QZCacheFileImage::manageClear()));
        QVERIFY(!QFileInfo::exists(cachePath(QStringLiteral("almost"))));
        QVERIFY(QFileInfo::exists(cachePath(QStringLiteral("fresh"))));
    }

    void sweepCreatesAMissingFolder()
    {
        QDir(QZCacheFileImage::cacheDirSync()).removeRecursively();
        QVERIFY(TestSupport::awaitVoid(QZCacheFileImage::manageClear()));
        QVERIFY(QFileInfo(QZCacheFileImage::cacheDirSync()).isDir());
    }
};

QTEST_MAIN(TestImageCache)
#include "tst_image_cache.moc"
