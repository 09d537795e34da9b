#include "common/image/network_image_provider.h"
#include "common/image/qz_cache_file_image.h"
#include "fake_backend.h"
#include "hostile_payloads.h"
#include "scene_items.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <memory>

// Serves a four-colour test image from the loopback back end and tells the QML tests where it
// is, how many requests reached it, and where to put screenshots.
class Setup : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE int requestsTo(const QString &path) const { return int(m_server->requestsTo(path).size()); }

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        Q_UNUSED(ImageSource::staticMetaObject.className());
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QDir(QZCacheFileImage::cacheDirSync()).removeRecursively();

        QImage image(80, 80, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(0, 0, 40, 40, QColor(255, 0, 0));
        painter.fillRect(40, 0, 40, 40, QColor(0, 255, 0));
        painter.fillRect(0, 40, 40, 40, QColor(0, 0, 255));
        painter.fillRect(40, 40, 40, 40, QColor(255, 255, 0));
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");

        // Made here: the setup object exists before the application object does.
        m_server = std::make_unique<FakeBackend>();
        m_server->setRejectBadSignature(false);
        m_server->start();
        m_server->route(
            "GET", "/img/quad.png", FakeBackend::Reply { 200, png, { { "Content-Type", "image/png" } }, 50, false });
        m_server->route("GET", "/img/missing.png", FakeBackend::Reply { 404, "missing", {}, 0, false });
        m_server->route("GET", "/img/empty.png", FakeBackend::Reply { 200, {}, {}, 0, false });
        // A small file declaring 20000 x 20000 pixels.
        m_server->route("GET", "/img/bomb.png",
            FakeBackend::Reply {
                200, HostilePayloads::blackPng(QSize(20000, 20000)), { { "Content-Type", "image/png" } }, 0, false });

        const QString dir = TestSupport::shotDir(QStringLiteral("quick"));
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), dir);
        engine->rootContext()->setContextProperty(QStringLiteral("imageBase"), m_server->baseUrl());
        engine->rootContext()->setContextProperty(QStringLiteral("backend"), this);
    }

    // Runs while the application object still exists.
    void cleanupTestCase() { m_server.reset(); }

private:
    std::unique_ptr<FakeBackend> m_server;
};

QUICK_TEST_MAIN_WITH_SETUP(files_images, Setup)
#include "tst_images_quick.moc"
