/*
 * Takes one QMediaPlayer through a preparation and reports the outcome by signal. initialize()
 * checks the address, builds the player and sets the source; status and duration changes then lead
 * to finishPreparation() or fail(). The _preparing flag opens that path, and finishing, failing or
 * disposing closes it, so one preparation reports one outcome. Playback calls do nothing before a
 * player exists or after dispose(), and the getters answer 0 or false while there is no player.
 */
#include "common/widgets/video/media/media_player_controller.h"

#include "common/utils/log.h"

#include <QAudioOutput>
#include <QTimer>

namespace {
constexpr int kDurationWaitMs = 1000;
}

MediaPlayerController::MediaPlayerController(const QString &url, QObject *parent)
    : VideoPlayerController(parent)
    , _url(QUrl(url, QUrl::StrictMode))
{
    _durationWait.setSingleShot(true);
    _durationWait.setInterval(kDurationWaitMs);
    connect(&_durationWait, &QTimer::timeout, this, &MediaPlayerController::finishPreparation);
}

MediaPlayerController::~MediaPlayerController()
{
    // The player and audio output are children of this object and still exist here; QObject
    // deletes them after this body has run.
    dispose();
}

void MediaPlayerController::initialize()
{
    if (_disposed || _preparing || _initialized) {
        return;
    }
    const QString scheme = _url.scheme().toLower();
    if (!_url.isValid() || _url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        // Reported on the next turn of the loop, as a real preparation would be.
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("not a network video address")); });
        // fail() reports only while this flag is set, so it has to be true before the queued call
        // runs. A dispose() in between clears it and the failure stays silent.
        _preparing = true;
        return;
    }
    _preparing = true;
    _player = new QMediaPlayer(this);
    _audio = new QAudioOutput(this);
    // Silent until the owner calls setVolume(), so no sound escapes before the mute choice is
    // applied.
    _audio->setVolume(0);
    _player->setAudioOutput(_audio);
    // setVideoOutput() may have been called before the player existed; the output it kept is
    // applied now.
    if (_output) {
        _player->setVideoOutput(_output.data());
    }
    connect(_player, &QMediaPlayer::mediaStatusChanged, this, &MediaPlayerController::onStatus);
    connect(
        _player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &text) { fail(text); });
    connect(_player, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        // A length ends the preparation here only after onStatus() has started the wait. One that
        // arrives before the media is loaded is picked up by onStatus() itself.
        if (duration > 0 && _durationWait.isActive()) {
            finishPreparation();
        }
        Q_EMIT valueChanged();
    });
    connect(_player, &QMediaPlayer::positionChanged, this, &VideoPlayerController::valueChanged);
    connect(_player, &QMediaPlayer::playbackStateChanged, this, &VideoPlayerController::valueChanged);
    connect(_audio, &QAudioOutput::volumeChanged, this, &VideoPlayerController::valueChanged);
    connect(_audio, &QAudioOutput::mutedChanged, this, &VideoPlayerController::valueChanged);
    // Set last, so that the status, error and duration signals it sets off already have their
    // receivers.
    _player->setSource(_url);
}

void MediaPlayerController::onStatus(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::BufferingMedia:
        // Several of these statuses can arrive for one clip; finishPreparation() ignores the
        // repeats.
        if (_player->duration() > 0) {
            finishPreparation();
        } else if (_preparing && !_durationWait.isActive()) {
            // The length often arrives just after the media loaded; a clip that still reports none
            // after the wait is ready with a zero length (the caller decides what that means).
            _durationWait.start();
        }
        break;
    case QMediaPlayer::InvalidMedia:
        fail(QStringLiteral("invalid media"));
        break;
    default:
        break;
    }
}

void MediaPlayerController::finishPreparation()
{
    // Reached from the status, the duration and the timer, so whichever comes first wins and the
    // others return here.
    if (!_preparing || _initialized || _disposed) {
        return;
    }
    _durationWait.stop();
    // The flags change before the signals go out, so a slot that asks isInitialized() already gets
    // true.
    _preparing = false;
    _initialized = true;
    Q_EMIT valueChanged();
    Q_EMIT initialized();
}

void MediaPlayerController::fail(const QString &error)
{
    // One bad source can raise both an error and InvalidMedia. The first clears _preparing, and
    // the second ends here. Once the clip is ready, an error is logged and no signal is sent.
    if (_disposed || !_preparing) {
        if (_initialized) {
            qCInfo(lcApp) << "video playback error:" << error;
        }
        return;
    }
    _preparing = false;
    qCInfo(lcApp) << "video preparation failed:" << error;
    Q_EMIT initializeFailed(error);
}

void MediaPlayerController::play()
{
    if (_player && !_disposed) {
        _player->play();
    }
}

void MediaPlayerController::pause()
{
    if (_player && !_disposed) {
        _player->pause();
    }
}

void MediaPlayerController::setVolume(double volume)
{
    if (_audio && !_disposed) {
        _audio->setVolume(float(std::clamp(volume, 0.0, 1.0)));
    }
}

void MediaPlayerController::seekTo(qint64 positionMs)
{
    if (_player && !_disposed) {
        _player->setPosition(std::max<qint64>(0, positionMs));
    }
}

void MediaPlayerController::dispose()
{
    if (_disposed) {
        return;
    }
    _disposed = true;
    _preparing = false;
    _durationWait.stop();
    if (_player) {
        // Disconnected before stopping, as stop() and the empty source would otherwise send status
        // and value changes back into this object. _audio needs no test of its own because it is
        // created together with _player.
        _player->disconnect(this);
        _audio->disconnect(this);
        _player->stop();
        _player->setVideoOutput(nullptr);
        _player->setSource(QUrl());
    }
}

qint64 MediaPlayerController::duration() const
{
    return _player ? _player->duration() : 0;
}

qint64 MediaPlayerController::position() const
{
    return _player ? _player->position() : 0;
}

bool MediaPlayerController::isPlaying() const
{
    return _player && _player->playbackState() == QMediaPlayer::PlayingState;
}

double MediaPlayerController::volume() const
{
    return _audio ? double(_audio->volume()) : 0.0;
}

void MediaPlayerController::setVideoOutput(QObject *output)
{
    // Kept even without a player, for initialize() to apply.
    _output = output;
    if (_player && !_disposed) {
        _player->setVideoOutput(output);
    }
}

// What the client's media loader (MediaModule) looks up in this library.
extern "C" Q_DECL_EXPORT VideoPlayerController *lumo_media_create_player(const QString &url, QObject *parent)
{
    return new MediaPlayerController(url, parent);
}
