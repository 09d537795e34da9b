#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The platform's player of one network video: preparation, transport, volume and an observable value
// (duration, position, playing, volume). The inline player and the video manager only see this
// interface, so tests drive them with a scripted controller.
class VideoPlayerController : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qint64 duration READ duration NOTIFY valueChanged)
    Q_PROPERTY(qint64 position READ position NOTIFY valueChanged)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY valueChanged)
    Q_PROPERTY(double volume READ volume NOTIFY valueChanged)
    Q_PROPERTY(bool initialized READ isInitialized NOTIFY valueChanged)

public:
    using QObject::QObject;

    // Starts the preparation; ends with exactly one of initialized() or initializeFailed().
    virtual void initialize() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // 0.0 (silent) to 1.0.
    virtual void setVolume(double volume) = 0;
    virtual void seekTo(qint64 positionMs) = 0;
    // Stops and releases the media; nothing is reported afterwards.
    virtual void dispose() = 0;

    virtual qint64 duration() const = 0; // milliseconds, 0 until known
    virtual qint64 position() const = 0; // milliseconds
    virtual bool isPlaying() const = 0;
    virtual double volume() const = 0;
    virtual bool isInitialized() const = 0;

    // Where the picture goes (a QML VideoOutput); controllers without a picture ignore it.
    Q_INVOKABLE virtual void setVideoOutput(QObject *output) { Q_UNUSED(output) }

Q_SIGNALS:
    void valueChanged();
    void initialized();
    void initializeFailed(const QString &error);
};

// Makes the controller of one network address (the caller owns it).
using VideoPlayerControllerFactory = std::function<VideoPlayerController *(const QString &url, QObject *parent)>;
