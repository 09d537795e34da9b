#include "camera_pictures.h"
#include "common/image/image_decoder.h"
#include "common/image/network_image_loader.h"
#include "common/image/network_image_provider.h"
#include "common/image/qz_cache_file_image.h"
#include "fake_backend.h"
#include "hostile_payloads.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr const char *kQuitWhileDecoding = "--quit-while-decoding";
constexpr const char *kQuitDuringPhoto = "--quit-during-photo";
constexpr const char *kQuitWithDownloadsQueued = "--quit-with-downloads-queued";

// The download files in the cache folder.
QStringList downloadFiles()
{
    return QDir(QZCacheFileImage::cacheDirSync())
        .entryList({ QStringLiteral(".download-*") }, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The child program of quitWhileDecoding: hundreds of pictures decoding, waiting for memory and
// queued on the decode threads (from bytes and from the file cache) when the application quits
// and its object goes. Exit code 3: a decode still ran once the application object was gone.
int quitWhileDecoding(int argc, char **argv)
{
    {
        QGuiApplication app(argc, argv);
        const QByteArray small = HostilePayloads::blackPng(QSize(800, 800));
        const QByteArray large = HostilePayloads::blackPng(QSize(2200, 2200));
        // 2000 x 1500 x 3 coefficients: a progressive JPEG's buffer, 17 MiB.
        const QByteArray photo = CameraPictures::jpeg(QSize(2000, 1500), true, CameraPictures::Sampling::Full);
        const QString cached = QStringLiteral("https://h/quit/cached.png");
        QZCacheFileImage::writeSync(cached, large);
        QList<QFuture<QImage>> decodes;
        for (int i = 0; i < 400; ++i) {
            const QByteArray &bytes = i % 3 == 0 ? small : i % 3 == 1 ? large : photo;
            const QSize box = i % 2 == 0 ? QSize() : QSize(100, 100);
            if (i % 10 == 0) {
                decodes << QtConcurrent::run(
                    ImageDecoder::pool(), [cached, box] { return ImageDecoder::decodeFromFile(cached, box).image; });
            } else {
                decodes << QtConcurrent::run(
                    ImageDecoder::pool(), [bytes, box] { return ImageDecoder::decode(bytes, box); });
            }
        }
        QTimer::singleShot(100, &app, &QCoreApplication::quit);
        app.exec();
    }
    return ImageDecoder::pool()->activeThreadCount() == 0 ? 0 : 3;
}

// The child program of quitDuringLargePhoto: one camera photo (the file `argv[2]`) decoding for the
// viewer when the application quits `argv[3]` ms after the decode started. It says "quit" as it quits; exit code 5
// when the decode had already ended by then (the photo proves nothing).
int quitDuringPhoto(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        return 2;
    }
    const QByteArray photo = file.readAll();
    QFuture<QImage> decode
        = QtConcurrent::run(ImageDecoder::pool(), [photo] { return ImageDecoder::decode(photo, QSize(1400, 900)); });
    bool decoding = false;
    const auto quit = [&app, &decode, &decoding] {
        decoding = !decode.isFinished();
        std::fputs("quit\n", stdout);
        std::fflush(stdout);
        app.quit();
    };
    // The time counts from the decode's start on its thread.
    QTimer started;
    QObject::connect(&started, &QTimer::timeout, &app, [&started, &app, &quit, afterMs = QByteArray(argv[3]).toInt()] {
        if (ImageDecoder::pool()->activeThreadCount() > 0) {
            started.stop();
            QTimer::singleShot(afterMs, &app, quit);
        }
    });
    started.start(5);
    app.exec();
    return decoding ? 0 : 5;
}

// The child program of sweepTakesWhatNoClientHolds: four camera photos that each need the large
// lane, from the addresses `argv[2]` + 0 to 3, downloaded while the large lane is held, so that
// they wait as files. It says "queued" once they all do, and quits at a line on its input (or is
// killed). The lane is let go once the program closes, so no decode runs before that.
int quitWithDownloadsQueued(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QByteArray probe = HostilePayloads::blackPng(QSize(8, 8));
    const QFuture<void> held = QtConcurrent::run(ImageDecoder::largePool(), [probe] {
        // A decode gives nothing once the program closes.
        while (!ImageDecoder::decode(probe, QSize()).isNull()) {
            QThread::msleep(5);
        }
    });
    std::vector<QCoro::Task<QImage>> loads;
    for (int i = 0; i < 4; ++i) {
        loads.push_back(
            NetworkImageLoader::instance()->load(QString::fromLocal8Bit(argv[2]) + QString::number(i), QSize(80, 80)));
    }
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &app, [&look] {
        if (downloadFiles().size() == 4) {
            look.stop();
            std::fputs("queued\n", stdout);
            std::fflush(stdout);
        }
    });
    look.start(10);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    app.exec();
    return 0;
}

} // namespace

// Engines torn down while their pictures are still on the way: downloads that trickle in, answers
// the back end holds until the engine is gone, decodes running on pooled threads. Each picture's
// response lives on the engine's image reader thread, which ends with the engine; the loads run
// on. Under the sanitizers a response left behind in that thread, or anything posted to it late,
// is reported; without them a late post to a thread that is ending can crash the teardown.
class TestImageTeardown : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_server;
    bool m_released = false;
    QStringList m_held;

    QString url(const QString &path) const { return m_server->baseUrl() + path; }

    // The addresses of one window: new ones each round, so neither the loader's shared downloads
    // nor its caches answer them before the teardown; the cached picture is read and decoded
    // from its file again each round.
    QStringList addresses(int round)
    {
        QStringList urls;
        for (int i = 0; i < 4; ++i) {
            const QString n = QStringLiteral("%1-%2.png").arg(round).arg(i);
            urls << url(QStringLiteral("/img/trickle/") + n) << url(QStringLiteral("/img/held/") + n)
                 << url(QStringLiteral("/img/large/") + n);
            m_held << urls.at(urls.size() - 2);
        }
        urls << url(QStringLiteral("/img/cached.png"));
        return urls;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Q_UNUSED(ImageSource::staticMetaObject.className());
        QDir(QZCacheFileImage::cacheDirSync()).removeRecursively();
        m_server = std::make_unique<FakeBackend>();
        m_server->setRejectBadSignature(false);
        QVERIFY(m_server->start());
        const QByteArray small = HostilePayloads::blackPng(QSize(64, 64));
        // Large enough that its decode is still running on a pooled thread at the teardown.
        const QByteArray large = HostilePayloads::blackPng(QSize(4000, 3000));
        const QList<QPair<QByteArray, QByteArray>> png { { "Content-Type", "image/png" } };
        m_server->routePrefix("GET", "/img/trickle/", [small, png](const FakeBackend::Received &) {
            FakeBackend::Reply reply { 200, small, png, 0, false };
            reply.chunkDelayMs = 10;
            reply.chunkBytes = 16;
            return reply;
        });
        m_server->routePrefix("GET", "/img/held/", [this, small, png](const FakeBackend::Received &) {
            FakeBackend::Reply reply { 200, small, png, 0, false };
            reply.heldUntil = [this] { return m_released; };
            return reply;
        });
        m_server->routePrefix("GET", "/img/large/", [large, png](const FakeBackend::Received &) {
            return FakeBackend::Reply { 200, large, png, 0, false };
        });
        m_server->route("GET", "/img/cached.png", FakeBackend::Reply { 200, large, png, 0, false });
        QVERIFY(
            TestSupport::awaitFor(NetworkImageLoader::instance()->load(url("/img/cached.png"), QSize(40, 40)), 30000));
    }

    // `asked`: how many of the window's pictures reached the back end before its engine goes
    // (none: the responses may not even exist yet).
    void teardownWithPicturesInFlight_data()
    {
        QTest::addColumn<int>("asked");
        QTest::newRow("at once") << 0;
        QTest::newRow("downloads started") << 4;
        QTest::newRow("every picture asked for") << 12;
    }
    void teardownWithPicturesInFlight()
    {
        QFETCH(int, asked);
        constexpr int kRounds = 8;
        static int round = 0;
        for (int i = 0; i < kRounds; ++i, ++round) {
            NetworkImageLoader::instance()->clearMemoryCache();
            const qsizetype before = m_server->requests().size();
            auto engine = std::make_unique<QQmlEngine>();
            engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
            QQmlComponent component(engine.get());
            component.setData(R"(
                import QtQuick
                import QtQuick.Window
                import App.common
                Window {
                    property var urls: []
                    width: 320; height: 240; visible: true
                    Flow {
                        anchors.fill: parent
                        Repeater {
                            model: urls
                            Image {
                                width: 40; height: 40
                                sourceSize: Qt.size(40, 40)
                                asynchronous: true
                                cache: false
                                source: ImageSource.source(modelData)
                            }
                        }
                    }
                })",
                QUrl());
            std::unique_ptr<QObject> window(
                component.createWithInitialProperties({ { QStringLiteral("urls"), addresses(round) } }));
            QVERIFY2(window, qPrintable(component.errorString()));
            if (asked > 0) {
                QTRY_VERIFY_WITH_TIMEOUT(m_server->requests().size() - before >= asked, 20000);
            }
            // The engine goes with its window, the way a closed screen's engine and the client's
            // own at quit go.
            window.reset();
            engine.reset();
            // The answers held back come now, to loads whose pictures nobody wants any more.
            m_released = true;
            for (const QString &held : std::exchange(m_held, {})) {
                QVERIFY(TestSupport::awaitFor(NetworkImageLoader::instance()->load(held, QSize(40, 40)), 20000));
            }
            m_released = false;
        }
    }

    // The program quits while pictures decode, wait for memory and wait for a thread: it ends
    // cleanly every time, with no decode left running once the application object is gone and
    // none of the complaints of a lock destroyed under a running thread.
    void quitWhileDecoding()
    {
        constexpr int kRuns = 20;
        for (int run = 0; run < kRuns; ++run) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kQuitWhileDecoding) });
            QVERIFY2(child.waitForFinished(120000), qPrintable(QStringLiteral("run %1 did not end").arg(run)));
            const QByteArray errors = child.readAllStandardError();
            const QString what = QStringLiteral("run %1: exit %2 (%3)\n%4")
                                     .arg(run)
                                     .arg(child.exitCode())
                                     .arg(child.exitStatus() == QProcess::NormalExit ? "normal" : "crashed")
                                     .arg(QString::fromLocal8Bit(errors));
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(what));
            QVERIFY2(!errors.contains("QMutex") && !errors.contains("QWaitCondition"), qPrintable(what));
        }
    }

    // The program quits while a large photo decodes, from its start to its last rows: it ends
    // soon after, not once the decode is done. A 50-megapixel progressive JPEG takes seconds to
    // decode whatever the size asked for and reads all of its scans before its first row; a WebP
    // of 5600 x 5600 with a photo's noise takes about two, and its decoder is given the whole
    // file at once unless it is fed a slice at a time (and eight partitions: nearly the whole
    // file before its first row). So each has to stop between rows, not only when its input is refused.
    void quitDuringLargePhoto_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("afterMs");
        QTest::newRow("jpeg, in its first scans") << QStringLiteral("jpg") << 200;
        QTest::newRow("jpeg, later") << QStringLiteral("jpg") << 500;
        QTest::newRow("webp, early") << QStringLiteral("webp") << 100;
        QTest::newRow("webp, later") << QStringLiteral("webp") << 400;
    }
    void quitDuringLargePhoto()
    {
        QFETCH(QString, kind);
        QFETCH(int, afterMs);
        static QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("photo.") + kind);
        if (!QFileInfo::exists(path)) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kind == QLatin1String("jpg")
                    ? CameraPictures::noisyJpeg(QSize(8160, 6120), true, CameraPictures::Sampling::Full, 92, 12)
                    : CameraPictures::noisyWebp(QSize(5600, 5600), 100, 40));
        }
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
            { QString::fromLatin1(kQuitDuringPhoto), path, QString::number(afterMs) });
        QVERIFY(child.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("quit"), 60000);
        QElapsedTimer sinceQuit;
        sinceQuit.start();
        // It may have ended while its "quit" was being read: waitForFinished() then says false.
        QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(60000));
        const qint64 ended = sinceQuit.elapsed();
        qInfo("%s, quit after %d ms: the program ended %lld ms later", qPrintable(kind), afterMs, ended);
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
            qPrintable(QStringLiteral("exit %1: %2")
                           .arg(child.exitCode())
                           .arg(QString::fromLocal8Bit(child.readAllStandardError()))));
        // Most of the decode is left at the quit (the JPEG's 300 MiB of coefficients go through
        // the output pass even once its input is refused): the bound is met only by stopping
        // between rows.
        QVERIFY2(ended < 1000, qPrintable(QString::number(ended)));
    }

    // A client that ends with downloads waiting for the large lane (a quit, or a crash) leaves
    // their files; the next start of a client sweeps them at once, since no running client holds
    // them. A start while that client still runs leaves them alone.
    void sweepTakesWhatNoClientHolds_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::addColumn<bool>("lockRemoved"); // its lock file removed under it before it quits
        QTest::newRow("quit") << false << false;
        QTest::newRow("killed") << true << false;
        QTest::newRow("quit, its lock file removed") << false << true;
    }
    void sweepTakesWhatNoClientHolds()
    {
        QFETCH(bool, killed);
        QFETCH(bool, lockRemoved);
        // Its decode needs the large lane: a progressive photo's coefficients take 72 MB.
        static const QByteArray photo = CameraPictures::jpeg(QSize(6000, 4000), true, CameraPictures::Sampling::Half);
        m_server->routePrefix("GET", "/img/queued/", [](const FakeBackend::Received &) {
            return FakeBackend::Reply { 200, photo, {}, 0, false };
        });
        QVERIFY(downloadFiles().isEmpty());
        QProcess child;
        // Its loads never end (their decodes are dropped at the quit): no leak check at its exit.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (env.contains(QStringLiteral("ASAN_OPTIONS"))) {
            env.insert(QStringLiteral("ASAN_OPTIONS"),
                env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        }
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
            { QString::fromLatin1(kQuitWithDownloadsQueued),
                url(QStringLiteral("/img/queued/%1/")
                        .arg(QString::fromLatin1(
                            QUrl::toPercentEncoding(QString::fromLatin1(QTest::currentDataTag()))))) });
        QVERIFY(child.waitForStarted());
        QByteArray said;
        QTRY_VERIFY2_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("queued"),
            qPrintable(QString::fromLocal8Bit(said + child.readAllStandardError())), 60000);
        const QStringList left = downloadFiles();
        QCOMPARE(left.size(), 4);
        QVERIFY(TestSupport::awaitVoid(QZCacheFileImage::manageClear()));
        QCOMPARE(downloadFiles(), left);

        // The child's lock file, named after the owner its downloads' files name.
        const QString name = QFileInfo(left.constFirst()).fileName();
        const QString owner = name.section(QLatin1Char('-'), 1, 1);
        const QString childLock = QZCacheFileImage::cacheDirSync() + QStringLiteral(".downloads-%1.lock").arg(owner);
        QVERIFY2(QFileInfo::exists(childLock), qPrintable(childLock));
        if (lockRemoved) {
            QVERIFY(QFile::remove(childLock));
        }
        if (killed) {
            child.kill();
        } else {
            child.write("quit\n");
        }
        QVERIFY(child.waitForFinished(60000));
        if (!killed) {
            // Its lock let go cleanly at the end, whatever became of its file meanwhile.
            const QString err = QString::fromLocal8Bit(child.readAllStandardError());
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(err));
            QVERIFY2(!err.contains(QLatin1String("lock file")), qPrintable(err));
            QVERIFY(!QFileInfo::exists(childLock));
        }
        QCOMPARE(downloadFiles(), left);
        QVERIFY(TestSupport::awaitVoid(QZCacheFileImage::manageClear()));
        QCOMPARE(downloadFiles(), QStringList());
    }

    void cleanupTestCase()
    {
        ImageDecoder::pool()->waitForDone();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        m_server.reset();
    }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kQuitWhileDecoding) == 0) {
        return quitWhileDecoding(argc, argv);
    }
    if (argc > 3 && qstrcmp(argv[1], kQuitDuringPhoto) == 0) {
        return quitDuringPhoto(argc, argv);
    }
    if (argc > 2 && qstrcmp(argv[1], kQuitWithDownloadsQueued) == 0) {
        return quitWithDownloadsQueued(argc, argv);
    }
    QGuiApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestImageTeardown test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_image_teardown.moc"
