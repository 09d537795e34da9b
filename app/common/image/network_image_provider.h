#pragma once

#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The "image://qznet/<id>" provider: the id is the image address in URL-safe Base64, so no
// address character can be re-read by the image URL parser. Loading runs through
// NetworkImageLoader on the UI thread; file reads and decoding run on worker threads.
class NetworkImageProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr auto kProviderId = "qznet";

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    // Adds the provider to `engine` unless it has one already.
    static void install(QQmlEngine *engine);
    static QString sourceFor(const QString &url);
    static QString urlFromId(const QString &id);
};

// QML face of the provider: `ImageSource.source(url)` gives the Image source of a remote
// address (the empty text for none, and for a picture known to be refused at every size) and makes sure the provider is
// on the engine.
class ImageSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ImageSource *create(QQmlEngine *engine, QJSEngine *);

    Q_INVOKABLE QString source(const QString &url) const;
    // The debug label of the address's image source.
    Q_INVOKABLE QString describe(const QString &url) const;

private:
    // Private, so the engine builds the singleton through create() (which installs the provider).
    explicit ImageSource(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
};
