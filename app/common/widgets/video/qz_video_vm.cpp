/*
 * Turns a controller's readings into the values the overlay binds to. update() passes them to
 * setters that compare first, so an unchanged reading sends no notice.
 */
#include "qz_video_vm.h"

#include "qz_video_globals.h"
#include "video_player_controller.h"

QZVideoVM::QZVideoVM(QObject *parent)
    : BaseViewModel(parent)
{
}

QZVideoVM::~QZVideoVM() = default;

bool QZVideoVM::mut() const
{
    return QZVideoGlobals::mut();
}

void QZVideoVM::update(VideoPlayerController *controller)
{
    if (!controller) {
        return;
    }
    updateIsPlay(controller->isPlaying());
    // Volume 0 is read as muted and written to the flag shared by all players, so it also decides
    // how the next video starts.
    updateMut(controller->volume() == 0);
    const qint64 durationSec = controller->duration() / 1000;
    const qint64 positionSec = controller->position() / 1000;
    // At 12,700 ms of 60,000 ms this gives 12 / 60 = 0.2, which holds until the next full second.
    // A clip shorter than one second shows as complete, which also avoids dividing by zero.
    updateProcess(durationSec == 0 ? 1.0 : double(positionSec) / double(durationSec));
}

void QZVideoVM::updateIsPlay(bool isPlay)
{
    if (_isPlay == isPlay) {
        return;
    }
    _isPlay = isPlay;
    notifyListeners();
}

void QZVideoVM::updateMut(bool mut)
{
    if (QZVideoGlobals::mut() == mut) {
        return;
    }
    QZVideoGlobals::setMut(mut);
    notifyListeners();
}

void QZVideoVM::updateProcess(double progress)
{
    if (_progress == progress) {
        return;
    }
    _progress = progress;
    notifyListeners();
}

void QZVideoVM::changeFull(bool full)
{
    if (_full == full) {
        return;
    }
    _full = full;
    Q_EMIT fullChanged();
}
