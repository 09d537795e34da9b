#include "common/image/network_image_provider.h"

#include "common/image/network_image_key.h"
#include "common/image/network_image_loader.h"

#include <QMutex>
#include <QQmlEngine>
#include <QQuickTextureFactory>
#include <memory>

namespace {
class NetworkImageResponse;

// Joins a load, which runs on the UI thread, to its response, which lives on Qt Quick's image
// reader thread. That thread belongs to the engine and ends with it, while the load may run on
// after both (a download, a decode on a pooled thread). A response that has been cancelled (its
// item or its engine went) has left the link and is deleted on its own thread, so a late result
// reaches no one and nothing is posted to a thread that is gone.
class ResponseLink
{
public:
    void attach(NetworkImageResponse *response)
    {
        QMutexLocker lock(&m_mutex);
        m_response = response;
    }
    void detach()
    {
        QMutexLocker lock(&m_mutex);
        m_response = nullptr;
    }
    // Whether the response still waits for its picture (its item is still there).
    bool attached()
    {
        QMutexLocker lock(&m_mutex);
        return m_response != nullptr;
    }
    void deliver(const QImage &image, const QString &error);

private:
    QMutex m_mutex;
    NetworkImageResponse *m_response = nullptr;
};

class NetworkImageResponse : public QQuickImageResponse
{
public:
    explicit NetworkImageResponse(std::shared_ptr<ResponseLink> link)
        : m_link(std::move(link))
    {
        m_link->attach(this);
    }
    ~NetworkImageResponse() override { m_link->detach(); }

    QQuickTextureFactory *textureFactory() const override
    {
        return m_image.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

    // Qt Quick no longer wants the picture: the item went, or the engine is being destroyed and
    // its reader thread ends once its queue is empty. Qt 6.4's reader forgets a response before
    // it cancels it and never deletes it after, so the response deletes itself here, on the
    // reader's thread, whose end still runs pending deletions. The load drops its picture
    // before its decode.
    void cancel() override
    {
        m_link->detach();
        m_cancelled = true;
        deleteLater();
    }

    // On the response's own thread.
    void finish(const QImage &image, const QString &error)
    {
        if (m_cancelled) {
            return;
        }
        m_image = image;
        m_error = error;
        emit finished();
    }

private:
    std::shared_ptr<ResponseLink> m_link;
    QImage m_image;
    QString m_error;
    bool m_cancelled = false;
};

void ResponseLink::deliver(const QImage &image, const QString &error)
{
    // Under the lock the response cannot be deleted; the call is dropped with it if it goes first.
    QMutexLocker lock(&m_mutex);
    if (NetworkImageResponse *response = m_response) {
        QMetaObject::invokeMethod(
            response, [response, image, error] { response->finish(image, error); }, Qt::QueuedConnection);
    }
}

QCoro::Task<void> runLoad(std::shared_ptr<ResponseLink> link, QString url, QSize size)
{
    QImage image;
    QString error;
    try {
        QCoro::Task<QImage> loading
            = NetworkImageLoader::instance()->load(url, size, [link] { return link->attached(); });
        image = co_await std::move(loading);
    } catch (const NetworkImageError &e) {
        error = e.message();
    }
    link->deliver(image, error);
}
} // namespace

QQuickImageResponse *NetworkImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto link = std::make_shared<ResponseLink>();
    auto *response = new NetworkImageResponse(link);
    const QString url = urlFromId(id);
    QMetaObject::invokeMethod(
        NetworkImageLoader::instance(), [link, url, requestedSize] { runLoad(link, url, requestedSize); },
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
    // A picture known to be refused at every size is not asked for again: its element shows the
    // placeholder it has without an address, and no failure is decoded and reported anew.
    if (NetworkImageLoader::instance()->isRefused(url)) {
        return {};
    }
    return NetworkImageProvider::sourceFor(url);
}

QString ImageSource::describe(const QString &url) const
{
    return NetworkImageKey { url, 1.0 }.toString();
}
