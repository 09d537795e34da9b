// The way from a download to a decoded picture: what waits for a decode and where, which decodes
// run beside which, and what becomes of a load whose element has gone.
#include "camera_pictures.h"
#include "common/image/image_decode_room.h"
#include "common/image/image_decoder.h"
#include "common/image/network_image_loader.h"
#include "common/image/network_image_provider.h"
#include "common/image/qz_cache_file_image.h"
#include "common/net/http_client.h"
#include "common/net/net_manager.h"
#include "fake_backend.h"
#include "process_memory.h"
#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QMutex>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageResponse>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent>
#include <QtEndian>
#include <QtTest>
#include <unistd.h>
#include <vector>

using TestSupport::awaitFor;

namespace {

QString cachePath(const QString &key)
{
    return QZCacheFileImage::cacheDirSync() + QZCacheFileImage::getUrlMd5(key);
}

// Every file in the cache folder, temporary ones included (but the lock this client holds there
// while it downloads).
QStringList cacheFolder()
{
    QStringList files = QDir(QZCacheFileImage::cacheDirSync()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.removeIf([](const QString &name) { return name.startsWith(QLatin1String(".downloads-")); });
    return files;
}

QByteArray jpegOf(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// The failure text of a load, or "" when it showed.
QString failureOf(const QString &url, QSize box = QSize())
{
    try {
        const auto image = awaitFor(NetworkImageLoader::instance()->load(url, box), 60000);
        return image ? QString() : QStringLiteral("timed out");
    } catch (const NetworkImageError &e) {
        return e.message();
    }
}

// Holds every thread of the decode pool until released: the decodes asked for meanwhile queue.
class PoolHeld
{
public:
    PoolHeld()
    {
        m_count = ImageDecoder::pool()->maxThreadCount();
        for (int i = 0; i < m_count; ++i) {
            m_running << QtConcurrent::run(ImageDecoder::pool(), [this] {
                m_started.release();
                m_gate.acquire();
            });
        }
        m_started.acquire(m_count);
    }
    ~PoolHeld() { release(); }
    void release()
    {
        if (m_count > 0) {
            m_gate.release(m_count);
            m_count = 0;
            for (QFuture<void> &f : m_running) {
                f.waitForFinished();
            }
        }
    }

private:
    int m_count = 0;
    QSemaphore m_started;
    QSemaphore m_gate;
    QList<QFuture<void>> m_running;
};

// What happened, in order, across threads.
class Events
{
public:
    void add(const QString &event)
    {
        QMutexLocker lock(&m_mutex);
        m_events << event;
    }
    QStringList list() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    bool has(const QString &event) const { return list().contains(event); }
    bool before(const QString &first, const QString &second) const
    {
        const QStringList l = list();
        return l.contains(first) && l.contains(second) && l.indexOf(first) < l.indexOf(second);
    }

private:
    mutable QMutex m_mutex;
    QStringList m_events;
};

// The kind of file system a child run of this program has mounted over its cache folder (see
// unwritableCacheFolder), or none.
QString mountedCache()
{
    return qEnvironmentVariable("LUMO_TEST_CACHE_MOUNT");
}

// As root with mount namespaces (CI, this machine): a child can have a file system of its own
// mounted over its cache folder.
bool namespacesWork()
{
    static const bool work = [] {
        if (::geteuid() != 0) {
            return false;
        }
        QProcess probe;
        probe.start(QStringLiteral("unshare"),
            { QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("mount -t tmpfs -o size=64k lumo-probe /mnt") });
        return probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }();
    return work;
}

} // namespace

class TestImagePipeline : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_server;

    QString url(const QString &path) const { return m_server->baseUrl() + path; }

private Q_SLOTS:
    void init()
    {
        // A child over a mounted cache folder keeps what its parent put there.
        if (mountedCache().isEmpty()) {
            QDir(QZCacheFileImage::cacheDirSync()).removeRecursively();
        }
        NetworkImageLoader::instance()->clearMemoryCache();
        m_server = std::make_unique<FakeBackend>();
        m_server->setRejectBadSignature(false);
        QVERIFY(m_server->start());
    }
    void cleanup()
    {
        ImageDecoder::pool()->waitForDone();
        m_server.reset();
    }

    // A decode that needs more than the shared room runs beside the small ones, which keep their
    // own room; the small ones still never take more than that room together, and the large ones
    // run one at a time. A close wakes every decode that waits.
    void largeDecodeLeavesRoomForSmallOnes()
    {
        ImageDecodeRoom room(100);
        Events events;
        // Whatever is left waiting when a check fails leaves before the room goes.
        const auto closeAtEnd = qScopeGuard([&room] {
            room.close();
            QThreadPool::globalInstance()->waitForDone();
        });
        QVERIFY(room.take(300));
        events.add(QStringLiteral("large 1 taken"));

        const auto taking = [&room, &events](qint64 bytes, const QString &name) {
            return QtConcurrent::run([&room, &events, bytes, name] {
                const bool taken = room.take(bytes);
                events.add(name + (taken ? QStringLiteral(" taken") : QStringLiteral(" closed")));
                return taken;
            });
        };
        QFuture<bool> small1 = taking(60, QStringLiteral("small 1"));
        QTRY_VERIFY_WITH_TIMEOUT(events.has(QStringLiteral("small 1 taken")), 10000);

        // The shared room holds 100: the second small one waits for the first, the second large
        // one for the first large one; neither waits for the other kind.
        QFuture<bool> large2 = taking(200, QStringLiteral("large 2"));
        QFuture<bool> small2 = taking(60, QStringLiteral("small 2"));
        QFuture<bool> small3 = taking(30, QStringLiteral("small 3"));
        events.add(QStringLiteral("small 1 given"));
        room.give(60);
        QTRY_VERIFY_WITH_TIMEOUT(events.has(QStringLiteral("small 2 taken")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(events.has(QStringLiteral("small 3 taken")), 10000);
        QVERIFY2(events.before(QStringLiteral("small 1 given"), QStringLiteral("small 2 taken")),
            qPrintable(events.list().join(QStringLiteral(", "))));
        QVERIFY(!events.has(QStringLiteral("large 2 taken")));
        events.add(QStringLiteral("large 1 given"));
        room.give(300);
        QTRY_VERIFY_WITH_TIMEOUT(events.has(QStringLiteral("large 2 taken")), 10000);
        QVERIFY2(events.before(QStringLiteral("large 1 given"), QStringLiteral("large 2 taken")),
            qPrintable(events.list().join(QStringLiteral(", "))));

        // Full on both sides: the next ones wait until the program closes, then give up.
        QFuture<bool> small4 = taking(90, QStringLiteral("small 4"));
        QFuture<bool> large3 = taking(200, QStringLiteral("large 3"));
        room.close();
        QTRY_VERIFY_WITH_TIMEOUT(small4.isFinished() && large3.isFinished(), 10000);
        QVERIFY(!small4.result());
        QVERIFY(!large3.result());
        QVERIFY(small1.result() && small2.result() && small3.result() && large2.result());
    }

    // A decode from a file asks for the room of the bytes it reads beside its own: a file whose
    // bytes and decode together pass the shared room takes the large lane, however small its
    // picture (a WebP's bytes run to the end its header gives, metadata after the picture
    // included); a motion photo (a small JPEG followed by its video) reads only its JPEG and
    // shares the room like any small picture. Each shows.
    void fileBytesTakeRoom_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("largeLane");
        constexpr qint64 kFileBytes = ImageLimits::kDecodeRoomBytes + 1024 * 1024;
        const QByteArray jpeg = jpegOf(QSize(640, 480));
        QTest::newRow("a JPEG past the room") << CameraPictures::paddedTo(jpeg, kFileBytes) << true;
        QTest::newRow("a motion photo past the room") << jpeg + QByteArray(kFileBytes - jpeg.size(), 'v') << false;
        QTest::newRow("a small JPEG") << jpeg << false;
        QImage green(QSize(640, 480), QImage::Format_RGB32);
        green.fill(Qt::darkGreen);
        QByteArray webp = CameraPictures::webp(green, false);
        const qint64 metadata = kFileBytes - webp.size() - 8;
        QByteArray chunk("XMP    ", 8);
        qToLittleEndian<quint32>(quint32(metadata), chunk.data() + 4);
        webp += chunk + QByteArray(metadata, 'x');
        qToLittleEndian<quint32>(quint32(webp.size() - 8), webp.data() + 4); // its RIFF length
        QTest::newRow("a WebP past the room") << webp << true;
    }
    void fileBytesTakeRoom()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, largeLane);
        const QString u = url(QStringLiteral("/img/file.jpg"));
        QZCacheFileImage::writeSync(u, file);
        file = {};
        using ImageDecoder::Lane;
        ImageDecoder::FileLookup shared = ImageDecoder::decodeFromFile(
            u, QSize(80, 80), ImageLimits::kMaxPixels, ImageLimits::kMaxDecodeBytes, Lane::Shared);
        QVERIFY2(shared.largeLane == largeLane, qPrintable(shared.error));
        if (largeLane) {
            shared = ImageDecoder::decodeFromFile(
                u, QSize(80, 80), ImageLimits::kMaxPixels, ImageLimits::kMaxDecodeBytes, Lane::Large);
        }
        QVERIFY2(!shared.image.isNull(), qPrintable(shared.error));
        QCOMPARE(shared.image.size(), QSize(107, 80));
    }

    // A picture whose element went (its response cancelled) before its decode's turn is never
    // decoded: neither while its download runs nor queued behind other decodes. A load of the
    // same picture that is still wanted shows, from the same download.
    void cancelledLoadIsNeverDecoded_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("cancelled while downloading") << false;
        QTest::newRow("cancelled queued behind other decodes") << true;
    }
    void cancelledLoadIsNeverDecoded()
    {
        QFETCH(bool, fromFile);
        const QString path = QStringLiteral("/img/cancelled.jpg");
        const QString u = url(path);
        const QSize gone(80, 80);
        const QSize wanted(100, 100);
        const QByteArray jpeg = jpegOf(QSize(1000, 1000));
        bool answer = false;
        FakeBackend::Reply reply { 200, jpeg, {}, 0, false };
        reply.heldUntil = [&answer] { return answer; };
        m_server->route("GET", path, reply);
        if (fromFile) {
            QZCacheFileImage::writeSync(u, jpeg);
        }
        std::optional<PoolHeld> held;
        if (fromFile) {
            held.emplace();
        }
        NetworkImageProvider provider;
        QQuickImageResponse *response
            = provider.requestImageResponse(NetworkImageProvider::sourceFor(u).section(QLatin1Char('/'), -1), gone);
        bool finished = false;
        connect(response, &QQuickImageResponse::finished, this, [&finished] { finished = true; });
        if (fromFile) {
            // The load starts, and its decode queues behind the held threads.
            QCoreApplication::processEvents();
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo(path).size(), 1, 10000);
        }
        response->cancel();
        auto other = NetworkImageLoader::instance()->load(u, wanted);
        answer = true;
        held.reset();
        const auto shown = awaitFor(std::move(other), 30000);
        QVERIFY(shown);
        QCOMPARE(shown->size(), wanted);
        // Whatever decode had been started for the element that went has ended by now.
        ImageDecoder::pool()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!finished);
        QVERIFY(!NetworkImageLoader::instance()->isCached(u, gone));
        // A decode at the list's size keeps a reduced copy: none was made for the size that went.
        QVERIFY(QFileInfo::exists(cachePath(ImageDecoder::thumbnailKey(u, wanted))));
        QVERIFY(!QFileInfo::exists(cachePath(ImageDecoder::thumbnailKey(u, gone))));
        if (fromFile) {
            QVERIFY(m_server->requestsTo(path).isEmpty());
        }
    }

    // A picture on screen is decoded before the pictures of a page that is hidden or out of view,
    // also those that asked before it, in each way the client hides a page: a main tab not chosen,
    // a page under the top one of the root stack, a pager's page beside the one shown (transparent,
    // outside the pager's clip), rows scrolled out of a clipped list, and a page hidden after its
    // pictures asked. The pictures away still show once nothing on screen waits.
    // The pictures are photos of the large lane (one decode at a time): away ones asked first,
    // the one on screen once the first of them has shown.
    void pictureOnScreenDecodesFirst_data()
    {
        QTest::addColumn<QByteArray>("arrangement");
        QTest::addColumn<bool>("hideAfterAsking");
        QTest::newRow("tab not chosen") << QByteArray(R"(
            StackLayout {
                anchors.fill: parent
                currentIndex: 0
                Item { ShownPicture {} }
                Item { AwayPictures {} }
            })") << false;
        QTest::newRow("page under another") << QByteArray(R"(
            StackView {
                id: stack
                anchors.fill: parent
                initialItem: Item { AwayPictures {} }
                Component { id: top; Item { ShownPicture {} } }
                Component.onCompleted: push(top, {}, StackView.Immediate)
            })") << false;
        QTest::newRow("pager's page beside the one shown") << QByteArray(R"(
            Flickable {
                anchors.fill: parent
                clip: true
                contentWidth: width * 2
                Row {
                    Item { width: 400; height: 300; ShownPicture {} }
                    Item { width: 400; height: 300; opacity: 0; AwayPictures {} }
                }
            })") << false;
        QTest::newRow("rows scrolled out of a list") << QByteArray(R"(
            Flickable {
                width: 400
                height: 150
                clip: true
                contentHeight: 600
                Column {
                    Item { width: 400; height: 150; ShownPicture {} }
                    Item { width: 400; height: 150; AwayPictures {} }
                }
            })") << false;
        QTest::newRow("tab hidden after its pictures asked") << QByteArray(R"(
            StackLayout {
                anchors.fill: parent
                currentIndex: root.away ? 1 : 0
                Item { ShownPicture {} }
                Item { AwayPictures {} }
            })") << true;
    }
    void pictureOnScreenDecodesFirst()
    {
        QFETCH(QByteArray, arrangement);
        QFETCH(bool, hideAfterAsking);
        constexpr int kAway = 5;
        // 4000 x 3000 x 3 coefficients: 69 MiB, more than the decodes share.
        static const QByteArray photo = CameraPictures::jpeg(QSize(4000, 3000), true, CameraPictures::Sampling::Full);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        QStringList away;
        for (int i = 0; i < kAway; ++i) {
            away << url(QStringLiteral("/order/%1/away-%2.jpg").arg(tag).arg(i));
        }
        const QString shown = url(QStringLiteral("/order/%1/shown.jpg").arg(tag));
        for (const QString &u : away + QStringList { shown }) {
            QZCacheFileImage::writeSync(u, photo);
        }

        QQmlEngine engine;
        engine.addImportPath(qEnvironmentVariable("QML_IMPORT_PATH"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import QtQuick.Layouts
            import App.common.widgets
            Window {
                id: root
                width: 400
                height: 300
                visible: true
                property var awayUrls: []
                property string shownUrl: ""
                // The away page shows until hidden; the names of the pictures in the order they showed.
                property bool away: false
                property var order: []
                component Picture: QZNetworkImage {
                    property string name
                    width: 80
                    height: 80
                    sourceSize: Qt.size(80, 80)
                    onStatusChanged: if (status === Image.Ready) root.order = root.order.concat([name])
                }
                component AwayPictures: Flow {
                    anchors.fill: parent
                    Repeater {
                        model: root.awayUrls
                        Picture {
                            required property int index
                            required property string modelData
                            name: "away " + index
                            url: modelData
                        }
                    }
                }
                component ShownPicture: Picture {
                    name: "shown"
                    url: root.shownUrl
                }
            )" + arrangement + R"(
            })",
            QUrl());
        std::unique_ptr<QObject> window(component.createWithInitialProperties(
            { { QStringLiteral("awayUrls"), away }, { QStringLiteral("away"), hideAfterAsking } }));
        QVERIFY2(window, qPrintable(component.errorString()));
        const auto order = [&window] { return window->property("order").toStringList(); };
        // The first away picture decodes alone; the others wait for the lane by then.
        QTRY_VERIFY_WITH_TIMEOUT(!order().isEmpty(), 60000);
        if (hideAfterAsking) {
            window->setProperty("away", false);
        }
        window->setProperty("shownUrl", shown);
        QTRY_VERIFY_WITH_TIMEOUT(order().contains(QStringLiteral("shown")), 60000);
        // Behind the away picture decoding when it asked, at most.
        qInfo("shown in the order %s", qPrintable(order().join(QStringLiteral(", "))));
        QVERIFY2(order().indexOf(QStringLiteral("shown")) <= 2, qPrintable(order().join(QStringLiteral(", "))));
        QTRY_COMPARE_WITH_TIMEOUT(order().size(), kAway + 1, 60000);
    }

    // Elements that show one picture at one size at once (a topic's icon on every row of a list)
    // share one decode, which runs while one of them still wants it: the first element going
    // takes nothing from the others; all of them going drops it, and an element that asks while
    // the dropped decode ends has its own.
    void sameSizeLoadsShareOneDecode_data()
    {
        QTest::addColumn<bool>("allGo");
        QTest::newRow("the first element goes") << false;
        QTest::newRow("every element goes, then one asks") << true;
    }
    void sameSizeLoadsShareOneDecode()
    {
        QFETCH(bool, allGo);
        constexpr int kElements = 6;
        const QString u = url(QStringLiteral("/img/icon.jpg"));
        QZCacheFileImage::writeSync(u, jpegOf(QSize(1000, 1000)));
        auto *loader = NetworkImageLoader::instance();
        std::vector<std::shared_ptr<bool>> wanted;
        std::vector<QCoro::Task<QImage>> loads;
        {
            PoolHeld held;
            for (int i = 0; i < kElements; ++i) {
                wanted.push_back(std::make_shared<bool>(true));
                loads.push_back(loader->load(u, QSize(80, 80), [w = wanted.back()] { return *w; }));
            }
            QCOMPARE(loader->decodesUnderWay(), 1);
            for (int i = 0; i < (allGo ? kElements : 1); ++i) {
                *wanted[i] = false;
            }
        }
        std::optional<QCoro::Task<QImage>> late;
        if (allGo) {
            // The decode has found itself unwanted; it ends once the loop runs.
            ImageDecoder::pool()->waitForDone();
            late.emplace(loader->load(u, QSize(80, 80)));
        }
        // Those whose element went may have the picture or not; nobody shows it.
        for (int i = allGo ? 0 : 1; i < kElements; ++i) {
            QString failure;
            try {
                const auto image = awaitFor(std::move(loads[i]), 30000);
                QVERIFY2(image, qPrintable(QString::number(i)));
                QCOMPARE(image->size(), QSize(80, 80));
            } catch (const NetworkImageError &e) {
                failure = e.message();
            }
            QCOMPARE(failure.isEmpty(), !allGo);
        }
        if (late) {
            const auto image = awaitFor(std::move(*late), 30000);
            QVERIFY(image);
            QCOMPARE(image->size(), QSize(80, 80));
        }
    }

    // One download shown at many sizes at once: its loads finish on several threads, one makes
    // the file the address's entry and the others find it there; every size shows, nothing is
    // left under a temporary name.
    void oneDownloadServesEverySize()
    {
        const QString path = QStringLiteral("/img/shared.jpg");
        const QString u = url(path);
        bool answer = false;
        FakeBackend::Reply reply { 200, jpegOf(QSize(1000, 1000)), {}, 0, false };
        reply.heldUntil = [&answer] { return answer; };
        m_server->route("GET", path, reply);
        std::vector<QCoro::Task<QImage>> loads;
        for (int i = 0; i < 8; ++i) {
            loads.push_back(NetworkImageLoader::instance()->load(u, QSize(50 + 10 * i, 50 + 10 * i)));
        }
        // Every load has looked into the file cache and waits on the download.
        QTRY_COMPARE_WITH_TIMEOUT(NetworkImageLoader::instance()->decodesUnderWay(), 0, 10000);
        answer = true;
        for (int i = 0; i < 8; ++i) {
            const auto image = awaitFor(std::move(loads[i]), 30000);
            QVERIFY(image);
            QCOMPARE(image->size(), QSize(50 + 10 * i, 50 + 10 * i));
        }
        QCOMPARE(m_server->requestsTo(path).size(), 1);
        QVERIFY(QFileInfo(cachePath(u)).size() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(cacheFolder().filter(QStringLiteral(".download-")), QStringList(), 10000);
    }

    // A cache folder that takes no picture's file: on a full disk, on one that fills up while a
    // picture is written, read-only, or removed (with the files in it) while the downloads wait
    // for their decode. Every picture shows all the same; one whose file could not be written is
    // not kept, and nothing is left behind. The file systems are tmpfs mounted over the folder in
    // a child run of this test of its own (as root, as CI runs), so nothing outlives it.
    void unwritableCacheFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("smallKept");
        QTest::addColumn<bool>("largeKept");
        QTest::newRow("full") << QStringLiteral("full") << false << false;
        // Room for the small picture, not for the large one.
        QTest::newRow("filling up") << QStringLiteral("filling") << true << false;
        QTest::newRow("read-only") << QStringLiteral("read-only") << false << false;
        QTest::newRow("removed") << QStringLiteral("removed") << true << true;
    }
    void unwritableCacheFolder()
    {
        QFETCH(QString, kind);
        QFETCH(bool, smallKept);
        QFETCH(bool, largeKept);
        const QString dir = QZCacheFileImage::cacheDirSync();
        if (kind != QLatin1String("removed") && mountedCache() != kind) {
            if (!namespacesWork()) {
                QSKIP("a full or read-only file system needs root and mount namespaces (unshare --mount)");
            }
            const QString prepare = kind == QLatin1String("full")
                ? QStringLiteral("mount -t tmpfs -o size=1m lumo-full \"$1\" && { cat /dev/zero > \"$1/fill\"; "
                                 "[ \"$(stat -f -c %a \"$1\")\" = 0 ] && echo cache-full; }")
                : kind == QLatin1String("filling")
                ? QStringLiteral("mount -t tmpfs -o size=1m lumo-filling \"$1\" && head -c 786432 /dev/zero > "
                                 "\"$1/fill\" && echo cache-filling")
                : QStringLiteral("mount -t tmpfs -o size=1m,ro lumo-ro \"$1\" && ! touch \"$1/probe\" 2>/dev/null && "
                                 "echo cache-read-only");
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LUMO_TEST_CACHE_MOUNT"), kind);
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QStringLiteral("unshare"),
                { QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                    QStringLiteral("sh"), QStringLiteral("-c"),
                    prepare + QStringLiteral(" 2>/dev/null; shift; exec \"$@\""), QStringLiteral("sh"), dir,
                    QCoreApplication::applicationFilePath(),
                    QStringLiteral("unwritableCacheFolder:") + QString::fromLatin1(QTest::currentDataTag()) });
            QVERIFY(child.waitForFinished(120000));
            const QString said = QString::fromLocal8Bit(child.readAll());
            QVERIFY2(said.contains(QStringLiteral("cache-") + kind), qPrintable(said));
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(said));
            QVERIFY2(
                said.contains(QStringLiteral("PASS   : TestImagePipeline::unwritableCacheFolder(")), qPrintable(said));
            return;
        }
        // A small picture and a large one (a megabyte), both shown at their own size.
        const QByteArray small = jpegOf(QSize(64, 48));
        const QByteArray large = CameraPictures::paddedTo(jpegOf(QSize(640, 480)), 1024 * 1024);
        m_server->route("GET", "/img/small.jpg", FakeBackend::Reply { 200, small, {}, 0, false });
        m_server->route("GET", "/img/large.jpg", FakeBackend::Reply { 200, large, {}, 0, false });
        const QString smallUrl = url(QStringLiteral("/img/small.jpg"));
        const QString largeUrl = url(QStringLiteral("/img/large.jpg"));
        // Said once (the rest go to the debug log).
        if (!smallKept || !largeKept) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^image not cached: ")));
        }
        std::vector<QCoro::Task<QImage>> loads;
        for (const QString &u : { smallUrl, largeUrl }) {
            loads.push_back(NetworkImageLoader::instance()->load(u, QSize()));
        }
        {
            // Behind the loads' looks into the file cache, before their decodes.
            PoolHeld held;
            if (kind == QLatin1String("removed")) {
                // Both downloads wait in their files for a decode thread, and the folder goes.
                QTRY_COMPARE_WITH_TIMEOUT(cacheFolder().filter(QStringLiteral(".download-")).size(), 2, 30000);
                QVERIFY(QDir(dir).removeRecursively());
            }
        }
        const QList<QSize> sizes { QSize(64, 48), QSize(640, 480) };
        for (int i = 0; i < 2; ++i) {
            const auto image = awaitFor(std::move(loads[i]), 30000);
            QVERIFY2(image, qPrintable(QStringLiteral("picture %1 not shown").arg(i)));
            QCOMPARE(image->size(), sizes[i]);
        }
        QCOMPARE(QFileInfo(cachePath(smallUrl)).size() > 0, smallKept);
        QCOMPARE(QFileInfo(cachePath(largeUrl)).size() > 0, largeKept);
        // Nothing left under a temporary name (nor the large picture in part).
        QTRY_COMPARE_WITH_TIMEOUT(cacheFolder().filter(QStringLiteral(".download-")), QStringList(), 10000);
        QCOMPARE(m_server->requestsTo("/img/large.jpg").size(), kind == QLatin1String("removed") ? 2 : 1);
    }

    // Downloads that wait for their decode wait as files, not in memory: many camera photos'
    // worth of bytes queued behind busy decode threads leave the memory as it was; once the
    // threads are free every one shows.
    void queuedDownloadsWaitAsFiles()
    {
        constexpr int kPictures = 24;
        constexpr qint64 kBytes = 8 * 1024 * 1024;
        const QByteArray photo = CameraPictures::paddedTo(jpegOf(QSize(640, 480)), kBytes);
        bool answer = false;
        m_server->routePrefix("GET", QStringLiteral("/queued/"), [photo, &answer](const FakeBackend::Received &) {
            // In pieces: the back end, in this process, holds no whole copies in its sockets.
            FakeBackend::Reply reply { 200, photo, {}, 0, false };
            reply.chunkBytes = 256 * 1024;
            reply.chunkDelayMs = 1;
            reply.heldUntil = [&answer] { return answer; };
            return reply;
        });
        int downloaded = 0;
        const QMetaObject::Connection counting = connect(NetManager::getHttpClient().client,
            &HttpClient::transferFinished, this, [&downloaded](QNetworkReply *reply) {
                downloaded += reply->url().path().startsWith(QLatin1String("/queued/"));
            });
        const auto disconnectCounting = qScopeGuard([counting] { disconnect(counting); });
        // What the program's allocations hold (so the same in the sanitized build, whose allocator
        // keeps freed blocks resident).
        const qint64 before = TestSupport::heapBytes();
        TestSupport::HeapPeak peak;
        std::vector<QCoro::Task<QImage>> loads;
        {
            for (int i = 0; i < kPictures; ++i) {
                loads.push_back(
                    NetworkImageLoader::instance()->load(url(QStringLiteral("/queued/%1.jpg").arg(i)), QSize(80, 80)));
            }
            // After the loads' looks into the file cache, before their decodes.
            QTRY_COMPARE_WITH_TIMEOUT(NetworkImageLoader::instance()->decodesUnderWay(), 0, 10000);
            PoolHeld held;
            answer = true;
            QTRY_COMPARE_WITH_TIMEOUT(downloaded, kPictures, 60000);
            const qint64 grown = peak.stop() - before;
            qInfo("%d downloads of %lld MiB waiting for their decode: the allocations' peak +%lld MiB", kPictures,
                kBytes / (1024 * 1024), grown / (1024 * 1024));
            QVERIFY2(grown < 48 * 1024 * 1024, qPrintable(QString::number(grown / (1024 * 1024))));
        }
        for (auto &load : loads) {
            const auto image = awaitFor(std::move(load), 60000);
            QVERIFY(image);
            QCOMPARE(image->size(), QSize(107, 80));
        }
        QCOMPARE(m_server->requests().size(), kPictures);
    }

    // A download may be as large as a 50-megapixel photo weighs, and is kept; one over the limit
    // ends at the limit, is kept nowhere, and so every time it is asked for.
    void downloadLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("shows");
        constexpr qint64 limit = ImageLimits::kMaxDownloadBytes;
        // A camera's 50 megapixels at quality 92 with real noise.
        QTest::newRow("50 megapixels, 21.1 MB") << qint64(21100000) << true << true;
        QTest::newRow("50 megapixels, just under the limit") << limit - 4096 << true << true;
        QTest::newRow("over the limit") << limit + 1 << true << false;
        QTest::newRow("over the limit, no length") << limit + 1 << false << false;
    }
    void downloadLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, announced);
        QFETCH(bool, shows);
        static const QByteArray photo
            = CameraPictures::jpeg(QSize(8160, 6120), false, CameraPictures::Sampling::Half, 60);
        QVERIFY(photo.size() < 21000000);
        FakeBackend::Reply reply { 200, CameraPictures::paddedTo(photo, size), {}, 0, false };
        reply.announceLength = announced;
        reply.chunkBytes = 1024 * 1024;
        const QString path = QStringLiteral("/img/photo.jpg");
        m_server->route("GET", path, reply);
        const QString u = url(path);
        const int tries = shows ? 1 : 5;
        for (int i = 0; i < tries; ++i) {
            const QString failure = failureOf(u, QSize(80, 80));
            if (shows) {
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
                QCOMPARE(QFileInfo(cachePath(u)).size(), size);
            } else {
                QVERIFY2(failure.startsWith(
                             QStringLiteral("Picture larger than %1 bytes").arg(ImageLimits::kMaxDownloadBytes)),
                    qPrintable(failure));
                // Tried again at each request (the second, the fifth), never kept, not even in part.
                QCOMPARE(m_server->requestsTo(path).size(), i + 1);
                QTRY_COMPARE_WITH_TIMEOUT(cacheFolder(), QStringList(), 10000);
            }
        }
    }
};

QTEST_MAIN(TestImagePipeline)
#include "tst_image_pipeline.moc"
