#include "common/image/image_decoder.h"
#include "common/image/network_image_loader.h"
#include "common/image/network_image_provider.h"
#include "common/image/qz_cache_file_image.h"
#include "fake_backend.h"
#include "hostile_payloads.h"
#include "test_support.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QThreadPool>
#include <QtTest>
#include <memory>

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

    void cleanupTestCase()
    {
        ImageDecoder::pool()->waitForDone();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        m_server.reset();
    }
};

QTEST_MAIN(TestImageTeardown)
#include "tst_image_teardown.moc"
