#include "common/image/network_image_loader.h"
#include "common/image/network_image_provider.h"
#include "common/image/qz_cache_file_image.h"
#include "fake_backend.h"
#include "hostile_payloads.h"
#include "process_memory.h"
#include "scene_items.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtTest>
#include <memory>

namespace {

constexpr int kPictures = 40;
const QSize kStored(7000, 7000);

using TestSupport::residentKiB;
using TestSupport::resetPeak;

// The image element inside a picture of the list.
QQuickItem *imageOf(QQuickItem *picture)
{
    for (QQuickItem *item : TestSupport::sceneItems(picture)) {
        if (item->inherits("QQuickImage")) {
            return item;
        }
    }
    return nullptr;
}

} // namespace

// Pages of large pictures shown small, scrolled through in a real scene with the standard image
// element: each picture is decoded at the size it is shown, every decoded picture shown is within
// the loader's count, and that count stays within its bound.
class TestImageScroll : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_server;

private Q_SLOTS:
    void initTestCase()
    {
        Q_UNUSED(ImageSource::staticMetaObject.className());
        QDir(QZCacheFileImage::cacheDirSync()).removeRecursively();
        m_server = std::make_unique<FakeBackend>();
        m_server->setRejectBadSignature(false);
        QVERIFY(m_server->start());
        // A valid 7000 x 7000 PNG, a few hundred KB of one colour, made once.
        const QByteArray big = HostilePayloads::blackPng(kStored);
        m_server->routePrefix("GET", "/big/", [big](const FakeBackend::Received &) {
            return FakeBackend::Reply { 200, big, { { "Content-Type", "image/png" } }, 0, false };
        });
    }

    void cleanupTestCase() { m_server.reset(); }

    void scrolledPicturesStayWithinTheBound_data()
    {
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<qint64>("bound");
        const qint64 startUp = NetworkImageLoader::kDefaultMaxBytes;
        QTest::newRow("80x80") << QSize(80, 80) << QSize(80, 80) << startUp;
        // Cropped to a wide box: decoded to cover it, the square kept.
        QTest::newRow("120x60 cropped") << QSize(120, 60) << QSize(120, 120) << startUp;
        // Fewer bytes than the pictures the list holds at once: those that do not fit show the
        // placeholder, and none shown is dropped from the count.
        QTest::newRow("bound below the list's pictures") << QSize(80, 80) << QSize(80, 80) << qint64(5 * 80 * 80 * 4);
    }

    void scrolledPicturesStayWithinTheBound()
    {
        QFETCH(QSize, shown);
        QFETCH(QSize, decoded);
        QFETCH(qint64, bound);
        auto *loader = NetworkImageLoader::instance();
        // Each row starts from an empty cache: the pictures the previous row's scene showed are
        // let go as its items' deletions run.
        QTRY_VERIFY_WITH_TIMEOUT((loader->clearMemoryCache(), loader->cachedBytes() == 0), 20000);
        loader->setMaximumSizeBytes(bound);
        const auto restore
            = qScopeGuard([loader] { loader->setMaximumSizeBytes(NetworkImageLoader::kDefaultMaxBytes); });

        QQmlEngine engine;
        engine.addImportPath(qEnvironmentVariable("QML_IMPORT_PATH"));
        // Addresses of the row's own: each picture is downloaded and decoded from its full size.
        const QString base = m_server->baseUrl() + QStringLiteral("/big/")
            + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))
            + QLatin1Char('/');
        engine.rootContext()->setContextProperty(QStringLiteral("pictureBase"), base);
        engine.rootContext()->setContextProperty(QStringLiteral("shownWidth"), shown.width());
        engine.rootContext()->setContextProperty(QStringLiteral("shownHeight"), shown.height());
        QQmlComponent component(&engine);
        component.setData(QByteArray(R"(
            import QtQuick
            import App.common.widgets
            ListView {
                width: 200
                height: 400
                model: )")
                + QByteArray::number(kPictures) + R"(
                delegate: Item {
                    required property int index
                    width: 200
                    height: 100
                    QZFasterImage {
                        objectName: "bigPicture"
                        width: shownWidth
                        height: shownHeight
                        url: pictureBase + index + ".png"
                    }
                }
            })",
            QUrl());
        // The window outlives the list: the list's pictures go with their items.
        QQuickWindow window;
        std::unique_ptr<QObject> created(component.create());
        auto *list = qobject_cast<QQuickItem *>(created.get());
        QVERIFY2(list, qPrintable(component.errorString()));
        window.resize(200, 400);
        list->setParentItem(window.contentItem());
        window.show();

        const qreal dpr = window.effectiveDevicePixelRatio();
        const QSize requested(qCeil(shown.width() * dpr), qCeil(shown.height() * dpr));
        const QSize expected = decoded * dpr;
        const qint64 pictureBytes = qint64(expected.width()) * expected.height() * 4;
        QVERIFY(resetPeak());
        const qint64 residentBefore = residentKiB("VmRSS");
        QSet<QString> seenReady;
        const qreal end = kPictures * 100 - list->height();
        for (qreal y = 0; y <= end; y += 100) {
            list->setProperty("contentY", y);
            QTRY_VERIFY_WITH_TIMEOUT(TestSupport::imagesSettled(list), 60000);
            int ready = 0;
            for (QQuickItem *picture : TestSupport::visibleItems(list, QStringLiteral("bigPicture"))) {
                QQuickItem *image = imageOf(picture);
                QVERIFY(image);
                const QString url = picture->property("url").toString();
                if (image->property("status").toInt() != 1) { // Image.Ready
                    continue;
                }
                ++ready;
                seenReady.insert(url);
                const QSize size(qRound(image->implicitWidth() * dpr), qRound(image->implicitHeight() * dpr));
                QCOMPARE(size, expected);
                // A picture on screen is never dropped from under its view.
                QVERIFY2(loader->isCached(url, requested), qPrintable(url));
            }
            // Every decoded picture shown is counted, and the count keeps its bound.
            QVERIFY2(ready * pictureBytes <= loader->cachedBytes(),
                qPrintable(QStringLiteral("%1 shown, %2 bytes counted").arg(ready).arg(loader->cachedBytes())));
            QVERIFY2(loader->cachedBytes() <= bound, qPrintable(QString::number(loader->cachedBytes())));
        }
        // The pictures that fit were shown; the rest showed the placeholder meanwhile.
        QVERIFY2(seenReady.size() >= std::min<qint64>(kPictures, bound / pictureBytes),
            qPrintable(QString::number(seenReady.size())));
        // Not one picture was ever whole in memory (7000 x 7000 would take 187 MiB): the peak the
        // scrolling reached stays far below that.
        // AddressSanitizer keeps freed blocks in its quarantine (256 MiB by default) before it
        // reuses them, so there the peak also holds what was already freed; the gigabytes of whole
        // pictures still stand far above it.
#ifdef __SANITIZE_ADDRESS__
        constexpr qint64 kFreedHeldKiB = 256 * 1024;
#else
        constexpr qint64 kFreedHeldKiB = 0;
#endif
        const qint64 grownKiB = residentKiB("VmHWM") - residentBefore;
        QVERIFY2(grownKiB < 96 * 1024 + kFreedHeldKiB,
            qPrintable(QStringLiteral("peak resident memory grew by %1 KiB").arg(grownKiB)));
        // The list goes while its window still draws: the scene graph lets go of the textures of
        // items that are gone (and so of their pictures) only as it draws a frame, and a window
        // gone first would keep them. The next row starts from an empty cache.
        created.reset();
        QTRY_VERIFY2_WITH_TIMEOUT((window.grabWindow(), loader->clearMemoryCache(), loader->cachedBytes() == 0),
            qPrintable(
                QStringLiteral("%1 pictures held, %2 bytes").arg(loader->cachedCount()).arg(loader->cachedBytes())),
            20000);
    }
};

QTEST_MAIN(TestImageScroll)
#include "tst_image_scroll.moc"
