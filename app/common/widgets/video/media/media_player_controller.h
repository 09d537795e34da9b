#pragma once

#include "common/widgets/video/video_player_controller.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QAudioOutput;

// The player of one network video on QtMultimedia. Only http(s) addresses are played: the address
// comes from the back end, and anything else (a local file, another scheme) fails the preparation.
class MediaPlayerController : public VideoPlayerController
{
    Q_OBJECT

public:
    explicit MediaPlayerController(const QString &url, QObject *parent = nullptr);
    ~MediaPlayerController() override;

    void initialize() override;
    void play() override;
    void pause() override;
    void setVolume(double volume) override;
    void seekTo(qint64 positionMs) override;
    void dispose() override;

    qint64 duration() const override;
    qint64 position() const override;
    bool isPlaying() const override;
    double volume() const override;
    bool isInitialized() const override { return _initialized; }

    void setVideoOutput(QObject *output) override;

private:
    void onStatus(QMediaPlayer::MediaStatus status);
    void finishPreparation();
    void fail(const QString &error);

    QUrl _url;
    QMediaPlayer *_player = nullptr;
    QAudioOutput *_audio = nullptr;
    QPointer<QObject> _output;
    QTimer _durationWait;
    bool _preparing = false;
    bool _initialized = false;
    bool _disposed = false;
};
