// Resident memory and the longest frame while a page of large pictures scrolls: a grid of 60
// pictures, three to a row, each shown at 80 x 80 in the standard image element and each a valid
// 7000 x 7000 PNG (49 megapixels) from the fake back end, scrolled from top to bottom and back at
// a steady pace (one row every 100 ms), twice: the first pass downloads and decodes every picture,
// the second finds them in the file cache. Reported per pass: the longest frame (the longest the
// event loop, which also draws offscreen with the software renderer, could not run), the peak
// resident memory the pass reached above the start and the resident memory at its end, and how
// many pictures showed. The back end runs on a thread of its own, in the same process (its one
// copy of the PNG is counted).
//
// Then camera photos: a grid of `--photos` pictures cycling through five kinds a phone camera or
// a content service sends (a progressive JPEG of 4000 x 3000 with full colour resolution, a
// progressive JPEG of 6000 x 4000 with halved colour resolution, an interlaced PNG of 4200 x 4000,
// a 50-megapixel JPEG of 8160 x 6120 and the same progressive), shown at 80 x 80 and scrolled the
// same way, once downloaded and once from the file cache; then each kind opened in a picture
// viewer of 1400 x 900. Reported the same way. Last, the time one decode of a decompression bomb
// takes (a 1000 x 1000 PNG whose image data go on for a gigabyte past its rows).
//
// Then many camera photos queued at once: `--queued` progressive JPEGs of 6000 x 4000 (11 MB
// each, as a camera writes them with real noise) asked for at the same moment, in one window at
// 80 x 80, and a second later, while they decode, 16 small pictures beside them. Reported: how
// long the small pictures took to show (all 16, from when they were asked for), how long the
// photos took, and the peak resident memory above the start.
//
// Then motion photos: `--motion` pictures (16) whose files are 60 MiB each, a small JPEG followed
// by the rest of the file (the shape of a phone's motion photo, whose video follows its picture),
// asked for at once at 80 x 80 from a back end in a process of its own, which sends them at the
// loopback's full speed; then, the decoded pictures dropped, the same pictures at 120 x 120 from
// the file cache. Reported per pass: how long they took, how many showed, and the peak resident
// memory above the start (the back end's memory is not the client's, so it is not counted).
// Run: bench_large_pictures [--rounds N] [--pictures N] [--photos N] [--queued N] [--motion N]
//      [--motion-server ADDRESS] [--queued-only] [--motion-only]
//      (from the build folder: bin/bench_large_pictures)
#include "../support/screen_bench.h"
#include "camera_pictures.h"
#include "common/image/image_decoder.h"
#include "common/image/network_image_loader.h"
#include "common/image/network_image_provider.h"
#include "common/image/qz_cache_file_image.h"
#include "fake_backend.h"
#include "hostile_payloads.h"
#include "process_memory.h"
#include "scene_items.h"
#include "source_folder.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <optional>
#include <utility>

namespace {

constexpr int kColumns = 3;
constexpr int kRowHeight = 100;
constexpr int kStepMs = 100;

using TestSupport::resetPeak;
using TestSupport::residentKiB;

struct Pass {
    double longestFrameMs = 0;
    double peakAddedMiB = 0;
    double endAddedMiB = 0;
    int shown = 0;
    int failed = 0;
};

// Holds the loop for `ms`, the frames drawn meanwhile.
void run(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

Pass scroll(QQuickItem *grid, int rows, double startKiB)
{
    Pass pass;
    resetPeak();
    screen_bench::FrameWatch frames;
    const int lastRow = std::max(0, rows - int(grid->height()) / kRowHeight);
    QSet<QString> shown;
    QSet<QString> failed;
    const auto look = [&] {
        for (QQuickItem *item : TestSupport::sceneItems(grid)) {
            if (item->objectName() != QLatin1String("bigPicture")) {
                continue;
            }
            const int status = item->property("status").toInt();
            const QString url = item->property("url").toString();
            if (status == 1) {
                shown.insert(url);
            } else if (status == 3) {
                failed.insert(url);
            }
        }
    };
    for (int row = 0; row <= lastRow; ++row) {
        grid->setProperty("contentY", row * kRowHeight);
        run(kStepMs);
        look();
    }
    for (int row = lastRow; row >= 0; --row) {
        grid->setProperty("contentY", row * kRowHeight);
        run(kStepMs);
        look();
    }
    // The last pictures asked for come in.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 30000 && !TestSupport::imagesSettled(grid)) {
        run(50);
    }
    look();
    frames.stop();
    pass.longestFrameMs = frames.longestMs();
    pass.peakAddedMiB = (double(residentKiB("VmHWM")) - startKiB) / 1024.0;
    pass.endAddedMiB = (double(residentKiB("VmRSS")) - startKiB) / 1024.0;
    pass.shown = int(shown.size());
    pass.failed = int((failed - shown).size());
    return pass;
}

// A grid of `count` pictures at `base` + index + `suffix`, 80 x 80 each, scrolled down and back
// twice (downloaded, then from the file cache); one line per pass.
bool gridPasses(QTextStream &out, const QString &base, const QString &suffix, int count, const QString &what)
{
    QQmlEngine engine;
    engine.addImportPath(QDir::cleanPath(SourceFolder::programDir() + QStringLiteral("/../qml")));
    engine.rootContext()->setContextProperty(QStringLiteral("pictureBase"), base);
    engine.rootContext()->setContextProperty(QStringLiteral("pictureSuffix"), suffix);
    QQmlComponent component(&engine);
    component.setData(QByteArray(R"(
        import QtQuick
        import App.common.widgets
        GridView {
            width: 300
            height: 600
            cellWidth: 100
            cellHeight: 100
            model: )")
            + QByteArray::number(count) + R"(
            delegate: Item {
                required property int index
                width: 100
                height: 100
                QZFasterImage {
                    objectName: "bigPicture"
                    x: 10
                    y: 10
                    width: 80
                    height: 80
                    url: pictureBase + index + pictureSuffix
                }
            }
        })",
        QUrl());
    QQuickWindow window;
    window.resize(300, 600);
    window.show();
    window.grabWindow();
    const double startKiB = double(residentKiB("VmRSS"));
    std::unique_ptr<QObject> created(component.create());
    auto *grid = qobject_cast<QQuickItem *>(created.get());
    if (!grid) {
        out << component.errorString() << Qt::endl;
        return false;
    }
    grid->setParentItem(window.contentItem());
    const int rows = (count + kColumns - 1) / kColumns;
    for (const char *kind : { "downloaded", "from the file cache" }) {
        const Pass pass = scroll(grid, rows, startKiB);
        out << what << ", " << kind << ": longest frame " << pass.longestFrameMs << " ms, peak resident memory +"
            << pass.peakAddedMiB << " MiB, at the end +" << pass.endAddedMiB << " MiB, " << pass.shown << " shown, "
            << pass.failed << " failed" << Qt::endl;
    }
    created.reset();
    return true;
}

// Each kind of photo opened in a picture viewer's box (1400 x 900, the picture fitted), one after
// the other, from the file cache the grid filled; one line per kind.
void viewerPass(QTextStream &out, const QString &base, const QList<QPair<QString, QByteArray>> &photos)
{
    QQmlEngine engine;
    engine.addImportPath(QDir::cleanPath(SourceFolder::programDir() + QStringLiteral("/../qml")));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import App.common.widgets
        QZFasterImage {
            width: 1400
            height: 900
            fit: Image.PreserveAspectFit
        })",
        QUrl());
    QQuickWindow window;
    window.resize(1400, 900);
    window.show();
    window.grabWindow();
    std::unique_ptr<QObject> created(component.create());
    auto *viewer = qobject_cast<QQuickItem *>(created.get());
    if (!viewer) {
        out << component.errorString() << Qt::endl;
        return;
    }
    viewer->setParentItem(window.contentItem());
    for (int i = 0; i < photos.size(); ++i) {
        const double startKiB = double(residentKiB("VmRSS"));
        resetPeak();
        screen_bench::FrameWatch frames;
        viewer->setProperty("url", base + QString::number(i));
        QElapsedTimer waited;
        waited.start();
        int status = 0;
        while (waited.elapsed() < 60000) {
            run(20);
            status = viewer->property("status").toInt();
            if (status == 1 || status == 3) {
                break;
            }
        }
        run(100);
        frames.stop();
        out << "viewer, " << photos.at(i).first << ": " << (status == 1 ? "shown" : "placeholder") << " after "
            << waited.elapsed() << " ms, longest frame " << frames.longestMs() << " ms, peak resident memory +"
            << (double(residentKiB("VmHWM")) - startKiB) / 1024.0 << " MiB" << Qt::endl;
    }
}

// A window of 1000 x 900 holding a Flow of pictures, 4 apart: for each group a Repeater of `count`
// pictures named `name`, `side` x `side`, at `base` + index (more are asked for later through a
// Repeater's `model`, found by its name `repeater`). `show()` makes them all at once, just after
// the resident memory and the clock start.
class PictureFlow
{
public:
    struct Group {
        QString name;
        QString base;
        int count = 0;
        int side = 80;
        QString repeater = {};
    };

    explicit PictureFlow(const QList<Group> &groups)
    {
        m_engine.addImportPath(QDir::cleanPath(SourceFolder::programDir() + QStringLiteral("/../qml")));
        QByteArray qml = R"(
            import QtQuick
            import App.common.widgets
            Flow {
                width: 1000
                height: 900
                spacing: 4)";
        for (int i = 0; i < groups.size(); ++i) {
            const Group &group = groups.at(i);
            const QByteArray base = "base" + QByteArray::number(i);
            m_engine.rootContext()->setContextProperty(QString::fromLatin1(base), group.base);
            qml += "\n                Repeater {";
            if (!group.repeater.isEmpty()) {
                qml += "\n                    objectName: \"" + group.repeater.toUtf8() + '"';
            }
            qml += "\n                    model: " + QByteArray::number(group.count) + R"(
                    QZFasterImage {
                        required property int index
                        objectName: ")"
                + group.name.toUtf8() + R"("
                        width: )"
                + QByteArray::number(group.side) + R"(
                        height: width
                        url: )"
                + base + R"( + index
                    }
                })";
        }
        qml += "\n            }";
        m_component.setData(qml, QUrl());
    }

    // Null where the pictures could not be made (the reason written to `out`). With `watchFrames`,
    // the longest frame is watched from just before they are made.
    QQuickItem *show(QTextStream &out, bool watchFrames)
    {
        m_window.resize(1000, 900);
        m_window.show();
        m_window.grabWindow();
        malloc_trim(0);
        resetPeak();
        m_startKiB = double(residentKiB("VmRSS"));
        if (watchFrames) {
            m_frames.emplace();
        }
        m_clock.start();
        m_created.reset(m_component.create());
        m_flow = qobject_cast<QQuickItem *>(m_created.get());
        if (!m_flow) {
            out << m_component.errorString() << Qt::endl;
            return nullptr;
        }
        m_flow->setParentItem(m_window.contentItem());
        return m_flow;
    }

    // The pictures named `name` whose status is `status` (1 shown, 3 failed).
    int count(const QString &name, int status) const
    {
        int n = 0;
        for (QQuickItem *item : TestSupport::sceneItems(m_flow)) {
            n += item->objectName() == name && item->property("status").toInt() == status;
        }
        return n;
    }
    // Since the pictures were made.
    qint64 elapsed() const { return m_clock.elapsed(); }
    double peakAddedMiB() const { return (double(residentKiB("VmHWM")) - m_startKiB) / 1024.0; }
    screen_bench::FrameWatch &frames() { return *m_frames; }

private:
    QQmlEngine m_engine;
    QQmlComponent m_component { &m_engine };
    QQuickWindow m_window;
    double m_startKiB = 0;
    std::optional<screen_bench::FrameWatch> m_frames;
    QElapsedTimer m_clock;
    std::unique_ptr<QObject> m_created;
    QQuickItem *m_flow = nullptr;
};

// `photos` camera photos and 16 small pictures after them, all asked for at once in one window;
// one line.
void queuedPass(QTextStream &out, const QString &photoBase, const QString &smallBase, int photos)
{
    PictureFlow pictures({ { QStringLiteral("queuedPhoto"), photoBase, photos },
        { QStringLiteral("smallPicture"), smallBase, 0, 80, QStringLiteral("smallPictures") } });
    QQuickItem *flow = pictures.show(out, true);
    if (!flow) {
        return;
    }
    const auto count = [&pictures](const QString &name, int status) { return pictures.count(name, status); };
    qint64 smallMs = -1;
    qint64 photosMs = -1;
    run(1000);
    QElapsedTimer smallClock;
    smallClock.start();
    for (QQuickItem *item : TestSupport::sceneItems(flow)) {
        if (item->objectName() == QLatin1String("smallPictures")) {
            item->setProperty("model", 16);
        }
    }
    while (pictures.elapsed() < 300000 && (photosMs < 0 || smallMs < 0)) {
        run(20);
        if (smallMs < 0 && count(QStringLiteral("smallPicture"), 1) + count(QStringLiteral("smallPicture"), 3) == 16) {
            smallMs = smallClock.elapsed();
        }
        if (count(QStringLiteral("queuedPhoto"), 1) + count(QStringLiteral("queuedPhoto"), 3) == photos) {
            photosMs = pictures.elapsed();
        }
    }
    pictures.frames().stop();
    out << photos << " camera photos queued with 16 small pictures: the small ones shown after " << smallMs << " ms ("
        << count(QStringLiteral("smallPicture"), 1) << " shown), the photos after " << photosMs << " ms ("
        << count(QStringLiteral("queuedPhoto"), 1) << " shown), longest frame " << pictures.frames().longestMs()
        << " ms, peak resident memory +" << pictures.peakAddedMiB() << " MiB" << Qt::endl;
}

constexpr qint64 kMotionFileBytes = qint64(60) * 1024 * 1024;

// The back end of the motion pass, in a process of its own: `/motion/...` answers a 60 MiB file,
// a JPEG of 1600 x 1200 followed by data up to that size. Prints its address, then serves until
// it is ended.
int serveMotion(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray jpeg = CameraPictures::jpeg(QSize(1600, 1200), false, CameraPictures::Sampling::Half);
    QByteArray file = jpeg;
    file.reserve(kMotionFileBytes);
    quint32 noise = 0x2545f491u;
    while (file.size() < kMotionFileBytes) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        file.append(char(noise & 0xff));
    }
    FakeBackend served;
    served.setRejectBadSignature(false);
    served.routePrefix("GET", "/motion/", [file](const FakeBackend::Received &) {
        return FakeBackend::Reply { 200, file, { { "Content-Type", "image/jpeg" } }, 0, false };
    });
    if (!served.start()) {
        return 1;
    }
    std::printf("base %s\n", qPrintable(served.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}

// `count` motion photos from `base` asked for at once, at 80 x 80 over the network and then at
// 120 x 120 from the file cache; one line per pass.
void motionPass(QTextStream &out, const QString &base, int count)
{
    for (const auto &[kind, side] :
        { std::pair { "downloaded at full speed", 80 }, std::pair { "from the file cache at a new size", 120 } }) {
        NetworkImageLoader::instance()->clearMemoryCache();
        PictureFlow pictures({ { QStringLiteral("motionPhoto"), base, count, side } });
        if (!pictures.show(out, false)) {
            return;
        }
        int shown = 0;
        int ended = 0;
        while (pictures.elapsed() < 300000 && ended < count) {
            run(20);
            shown = pictures.count(QStringLiteral("motionPhoto"), 1);
            ended = shown + pictures.count(QStringLiteral("motionPhoto"), 3);
        }
        out << count << " motion photos of 60 MiB, " << kind << " (" << side << " x " << side << "): " << shown
            << " shown after " << pictures.elapsed() << " ms, peak resident memory +" << pictures.peakAddedMiB()
            << " MiB" << Qt::endl;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--serve-motion") == 0) {
        return serveMotion(argc, argv);
    }
    QTemporaryDir home;
    screen_bench::sandbox(home);
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    const int rounds = screen_bench::intOption(args, QStringLiteral("--rounds"), 1, 1);
    const int pictures = screen_bench::intOption(args, QStringLiteral("--pictures"), 60, kColumns);
    Q_UNUSED(ImageSource::staticMetaObject.className());

    const QByteArray png = HostilePayloads::blackPng(QSize(7000, 7000));
    using CameraPictures::Sampling;
    const QList<QPair<QString, QByteArray>> photos {
        { QStringLiteral("progressive 4:4:4 4000 x 3000"),
            CameraPictures::jpeg(QSize(4000, 3000), true, Sampling::Full) },
        { QStringLiteral("progressive 4:2:0 6000 x 4000"),
            CameraPictures::jpeg(QSize(6000, 4000), true, Sampling::Half) },
        { QStringLiteral("interlaced PNG 4200 x 4000"), CameraPictures::interlacedPng(QSize(4200, 4000)) },
        { QStringLiteral("50 megapixels 8160 x 6120"), CameraPictures::jpeg(QSize(8160, 6120), false, Sampling::Half) },
        { QStringLiteral("50 megapixels progressive"), CameraPictures::jpeg(QSize(8160, 6120), true, Sampling::Half) },
    };
    const QByteArray queuedPhoto = CameraPictures::paddedTo(
        CameraPictures::jpeg(QSize(6000, 4000), true, Sampling::Half, 95), qint64(11) * 1000 * 1000);
    const QByteArray smallPicture = CameraPictures::jpeg(QSize(640, 480), false, Sampling::Half);
    QThread serverThread;
    serverThread.start();
    QObject serverContext;
    serverContext.moveToThread(&serverThread);
    const auto onServer = [&serverContext](auto &&work) {
        QMetaObject::invokeMethod(&serverContext, work, Qt::BlockingQueuedConnection);
    };
    std::unique_ptr<FakeBackend> served;
    bool started = false;
    onServer([&] {
        served = std::make_unique<FakeBackend>();
        served->setRejectBadSignature(false);
        served->routePrefix("GET", "/big/", [png](const FakeBackend::Received &) {
            return FakeBackend::Reply { 200, png, { { "Content-Type", "image/png" } }, 0, false };
        });
        // /photo/<round>/<index>: the kinds in turn.
        served->routePrefix("GET", "/queued/", [&queuedPhoto](const FakeBackend::Received &) {
            return FakeBackend::Reply { 200, queuedPhoto, {}, 0, false };
        });
        served->routePrefix("GET", "/small/", [&smallPicture](const FakeBackend::Received &) {
            return FakeBackend::Reply { 200, smallPicture, {}, 0, false };
        });
        served->routePrefix("GET", "/photo/", [&photos](const FakeBackend::Received &request) {
            const int index = request.path.section(QLatin1Char('/'), -1).toInt();
            return FakeBackend::Reply { 200, photos.at(index % photos.size()).second, {}, 0, false };
        });
        started = served->start();
    });
    const auto stopServer = qScopeGuard([&] {
        onServer([&] { served.reset(); });
        serverThread.quit();
        serverThread.wait();
    });
    if (!started) {
        out << "the fake back end did not start" << Qt::endl;
        return 1;
    }
    const QString baseUrl = served->baseUrl();
    // The client trusts the back end's authority.
    TestSupport::ScopedHosts hosts(baseUrl);

    const int photoCount = screen_bench::intOption(args, QStringLiteral("--photos"), 30, kColumns);
    const bool motionOnly = args.contains(QStringLiteral("--motion-only"));
    const bool queuedOnly = args.contains(QStringLiteral("--queued-only")) || motionOnly;
    if (motionOnly || !queuedOnly) {
        // Another server may serve them (one that speaks HTTP/2, say): its address, whose
        // "/motion/..." paths answer such files.
        const qsizetype outside = args.indexOf(QStringLiteral("--motion-server"));
        QString motionBase = outside >= 0 ? args.value(outside + 1) : QString();
        QProcess server;
        if (motionBase.isEmpty()) {
            server.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--serve-motion") });
        }
        while (motionBase.isEmpty() && server.waitForReadyRead(60000)) {
            const QByteArray said = server.readAllStandardOutput();
            if (said.startsWith("base ")) {
                motionBase = QString::fromUtf8(said.mid(5).trimmed());
            }
        }
        if (motionBase.isEmpty()) {
            out << "the motion photos' back end did not start" << Qt::endl;
            return 1;
        }
        const int motion = screen_bench::intOption(args, QStringLiteral("--motion"), 16, 1);
        for (int round = 0; round < rounds; ++round) {
            QDir(QZCacheFileImage::cacheDirSync()).removeRecursively();
            motionPass(out, motionBase + QStringLiteral("/motion/%1/").arg(round), motion);
        }
        server.kill();
        server.waitForFinished();
        if (motionOnly) {
            return 0;
        }
    }
    for (int round = 0; round < rounds && !queuedOnly; ++round) {
        QDir(QZCacheFileImage::cacheDirSync()).removeRecursively();
        const bool ok = gridPasses(out, baseUrl + QStringLiteral("/big/%1/").arg(round), QStringLiteral(".png"),
            pictures, QStringLiteral("round %1, %2 pictures of 7000 x 7000 at 80 x 80").arg(round + 1).arg(pictures));
        if (!ok) {
            return 1;
        }
    }
    for (int round = 0; round < rounds && !queuedOnly; ++round) {
        QDir(QZCacheFileImage::cacheDirSync()).removeRecursively();
        const bool ok = gridPasses(out, baseUrl + QStringLiteral("/photo/%1/").arg(round), QString(), photoCount,
            QStringLiteral("round %1, %2 camera photos at 80 x 80").arg(round + 1).arg(photoCount));
        if (!ok) {
            return 1;
        }
        viewerPass(out, baseUrl + QStringLiteral("/photo/%1/").arg(round), photos);
    }
    const int queued = screen_bench::intOption(args, QStringLiteral("--queued"), 50, 1);
    for (int round = 0; round < rounds; ++round) {
        QDir(QZCacheFileImage::cacheDirSync()).removeRecursively();
        NetworkImageLoader::instance()->clearMemoryCache();
        queuedPass(out, baseUrl + QStringLiteral("/queued/%1/").arg(round),
            baseUrl + QStringLiteral("/small/%1/").arg(round), queued);
    }
    if (queuedOnly) {
        return 0;
    }
    // One decode of the bomb, at the size of a list's picture.
    const QByteArray bomb = CameraPictures::pngBomb(QSize(1000, 1000), qint64(1) << 30);
    QElapsedTimer decoding;
    decoding.start();
    const QImage decoded = ImageDecoder::decode(bomb, QSize(80, 80));
    out << "decompression bomb (" << bomb.size() / 1024
        << " KiB, 1000 x 1000 and 1 GiB past its rows) at 80 x 80: " << (decoded.isNull() ? "refused" : "shown")
        << " after " << decoding.elapsed() << " ms" << Qt::endl;
    return 0;
}
