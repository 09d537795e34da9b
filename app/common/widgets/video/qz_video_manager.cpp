/*
 * Keeps the set of playing items and ties the wake lock to it. addPlay() empties the set through
 * stopPlay() before it registers the new item, which is how one video replaces another. The lock
 * is changed before playSetChanged goes out in addPlay() and removePlay(), because wakeLockOn is
 * announced by that same signal.
 */
#include "qz_video_manager.h"

#include "qz_video_play_state_control.h"
#include "video_player_controller.h"
#include "video_wake_lock.h"

#include <QQmlEngine>

QZVideoManager *QZVideoManager::_instance = nullptr;

QZVideoManager::QZVideoManager()
    : _wakeLock(std::make_unique<PlatformVideoWakeLock>())
{
}

QZVideoManager::~QZVideoManager() = default;

QZVideoManager *QZVideoManager::instance()
{
    if (!_instance) {
        _instance = new QZVideoManager();
    }
    return _instance;
}

QZVideoManager *QZVideoManager::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would take ownership of the singleton and delete it, while C++
    // code still uses the static pointer.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

void QZVideoManager::addPlay(QZVideoPlayStateControl *item)
{
    if (!item) {
        return;
    }
    // The wake lock stays on through the handover, so it is not released and taken again between
    // two videos.
    stopPlay(false);
    // An item that is still to be prepared has no player yet; it is registered all the same and
    // starts playing when it is ready.
    if (auto *controller = item->videoPlayerController()) {
        controller->play();
    }
    if (!_playSet.contains(item)) {
        _playSet.append(item);
    }
    enableWakeLock();
    Q_EMIT playSetChanged();
}

void QZVideoManager::removePlay(QZVideoPlayStateControl *item)
{
    // An item outside the set changes nothing and sends no signal, so callers need not check
    // first.
    if (!_playSet.removeOne(item)) {
        return;
    }
    if (_playSet.isEmpty()) {
        disableWakeLock();
    }
    Q_EMIT playSetChanged();
}

void QZVideoManager::stopPlay(bool needDisableWakelock)
{
    // Taken out first: pausing may report back (a player's value listener calls removePlay).
    const QList<QZVideoPlayStateControl *> items = std::exchange(_playSet, {});
    for (QZVideoPlayStateControl *item : items) {
        // Leaving the loading state is what keeps this clip from starting by itself:
        // QZVideoPlayerState::onInitialized() plays only if the state is still loading.
        if (item->state() == QZVideoWidgetStatus::loading) {
            item->setState(QZVideoWidgetStatus::pic);
        } else if (auto *controller = item->videoPlayerController()) {
            controller->pause();
        }
    }
    if (needDisableWakelock) {
        disableWakeLock();
    }
    if (!items.isEmpty()) {
        Q_EMIT playSetChanged();
    }
}

void QZVideoManager::enableWakeLock()
{
    if (_wakeLockOn) {
        return;
    }
    _wakeLockOn = true;
    _wakeLock->enable();
}

void QZVideoManager::disableWakeLock()
{
    if (!_wakeLockOn) {
        return;
    }
    _wakeLockOn = false;
    _wakeLock->disable();
}

void QZVideoManager::setWakeLockForTest(std::unique_ptr<VideoWakeLock> lock)
{
    QZVideoManager *self = instance();
    self->_wakeLock = lock ? std::move(lock) : std::make_unique<PlatformVideoWakeLock>();
    // The new lock has not been enabled, so the flag starts off and the next addPlay() enables it.
    self->_wakeLockOn = false;
}

void QZVideoManager::resetForTest()
{
    QZVideoManager *self = instance();
    self->_playSet.clear();
    self->_wakeLockOn = false;
}
