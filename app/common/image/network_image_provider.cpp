#include "common/image/network_image_provider.h"

#include "common/image/network_image_key.h"
#include "common/image/network_image_loader.h"

#include <QQmlEngine>
#include <QQuickTextureFactory>
#include <memory>

namespace {
// Carries the result from the UI thread to the response, which lives on the image reader's
// thread; a response that is gone by then simply never hears of it.
class ResponseRelay : public QObject
{
    Q_OBJECT
signals:
    void done(const QImage &image, const QString &error);
};

class NetworkImageResponse : public QQuickImageResponse
{
public:
    explicit NetworkImageResponse(std::shared_ptr<ResponseRelay> relay)
        : m_relay(std::move(relay))
    {
        connect(m_relay.get(), &ResponseRelay::done, this, [this](const QImage &image, const QString &error) {
            m_image = image;
            m_error = error;
            emit finished();
        });
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return m_image.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

private:
    std::shared_ptr<ResponseRelay> m_relay;
    QImage m_image;
    QString m_error;
};

QCoro::Task<void> runLoad(std::shared_ptr<ResponseRelay> relay, QString url, QSize size)
{
    QImage image;
    QString error;
    try {
        QCoro::Task<QImage> loading = NetworkImageLoader::instance()->load(url, size);
        image = co_await std::move(loading);
    } catch (const NetworkImageError &e) {
        error = e.message();
    }
    emit relay->done(image, error);
}
} // namespace

QQuickImageResponse *NetworkImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto relay = std::make_shared<ResponseRelay>();
    relay->moveToThread(nullptr); // only emits; may be released on any thread
    auto *response = new NetworkImageResponse(relay);
    const QString url = urlFromId(id);
    QMetaObject::invokeMethod(
        NetworkImageLoader::instance(), [relay, url, requestedSize] { runLoad(relay, url, requestedSize); },
        Qt::QueuedConnection);
    return response;
}

void NetworkImageProvider::install(QQmlEngine *engine)
{
    const QString id = QString::fromLatin1(kProviderId);
    if (engine && !engine->imageProvider(id)) {
        engine->addImageProvider(id, new NetworkImageProvider);
    }
}

QString NetworkImageProvider::sourceFor(const QString &url)
{
    if (url.isEmpty()) {
        return {};
    }
    const QByteArray id = url.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("image://%1/%2").arg(QLatin1String(kProviderId), QString::fromLatin1(id));
}

QString NetworkImageProvider::urlFromId(const QString &id)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        id.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QString::fromUtf8(*decoded) : QString();
}

ImageSource *ImageSource::create(QQmlEngine *engine, QJSEngine *)
{
    NetworkImageProvider::install(engine);
    return new ImageSource;
}

QString ImageSource::source(const QString &url) const
{
    return NetworkImageProvider::sourceFor(url);
}

QString ImageSource::describe(const QString &url) const
{
    return NetworkImageKey { url, 1.0 }.toString();
}

#include "network_image_provider.moc"
