/*
 * Runs one inline player from tap to release. play() registers the view model with the manager
 * and, without a controller, lets initAndPlayVideo() make one; onInitialized() or
 * onInitializeFailed() then decides between playing, another try and the cover. Later value
 * changes pass through videoValueListener() into the view model. The controller is held by the
 * view model alone, and callbacks compare themselves with that one, so a replaced controller has
 * no effect. The position must be remembered before the controller is released.
 */
#include "qz_video_player_state.h"

#include "common/utils/log.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "media_module.h"
#include "qz_video_globals.h"
#include "qz_video_manager.h"
#include "qz_video_vm.h"

#include <algorithm>

namespace {
// Tries after the first one, so a clip is prepared up to three times in a row. The count goes back
// to 0 only when setVideo() gets another address.
constexpr int kMaxRetries = 2;
constexpr double kOffScreenMargin = 20;
constexpr double kPullToLeave = 30;
constexpr double kUnmutedVolume = 0.7;

VideoPlayerControllerFactory &testFactory()
{
    static VideoPlayerControllerFactory factory;
    return factory;
}

VideoPlayerController *makeController(const QString &url, QObject *parent)
{
    if (const auto &factory = testFactory()) {
        return factory(url, parent);
    }
    return MediaModule::createPlayer(url, parent);
}
} // namespace

QZVideoPlayerState::QZVideoPlayerState(QObject *parent)
    : QObject(parent)
    , _vm(new QZVideoVM(this))
{
}

QZVideoPlayerState::~QZVideoPlayerState()
{
    dispose();
}

void QZVideoPlayerState::setControllerFactoryForTest(VideoPlayerControllerFactory factory)
{
    testFactory() = std::move(factory);
}

VideoPlayerController *QZVideoPlayerState::vmController() const
{
    return _vm->videoPlayerController();
}

void QZVideoPlayerState::setVideo(const FeedBeanDataVideo &video)
{
    if (_disposed) {
        return;
    }
    // rememberPosition() reads the controller and writes into _video, so it has to run before the
    // controller is released and before the new record replaces the old one.
    if (_hasVideo && video.urlText() != _video.urlText()) {
        // Another address is another player: keep what the old one reached, then start afresh.
        rememberPosition();
        QZVideoManager::instance()->removePlay(_vm);
        disposeController();
        _vm->setState(QZVideoWidgetStatus::pic);
        _vm->updateIsPlay(false);
        _vm->updateProcess(0);
        _retryCount = 0;
    } else if (_hasVideo) {
        pauseWithoutPlaying();
    }
    _video = video;
    _hasVideo = true;
    Q_EMIT videoChanged();
}

void QZVideoPlayerState::setContext(QObject *context)
{
    if (_context == context) {
        return;
    }
    _context = context;
    Q_EMIT contextChanged();
}

void QZVideoPlayerState::play()
{
    // Taps during preparation are ignored; the clip starts by itself when it is ready.
    if (_disposed || _vm->state() == QZVideoWidgetStatus::loading) {
        return;
    }
    VideoPlayerController *controller = vmController();
    if (!controller) {
        // The task is not awaited, so the network check does not hold up the start.
        QZVideoGlobals::checkNet();
        // There is no controller yet, so this pauses the others and takes the wake lock. Being in
        // the set while loading also lets stopPlay() send this item back to its cover.
        QZVideoManager::instance()->addPlay(_vm);
        initAndPlayVideo();
        return;
    }
    if (controller->isPlaying()) {
        controller->pause();
        QZVideoManager::instance()->removePlay(_vm);
        return;
    }
    QZVideoGlobals::checkNet();
    // Resumes the video as well: addPlay() calls play() on the existing controller.
    QZVideoManager::instance()->addPlay(_vm);
}

void QZVideoPlayerState::initAndPlayVideo()
{
    if (_disposed) {
        return;
    }
    // setState() only stores the value, so notifyListeners() has to follow for the overlay to show
    // it.
    _vm->setState(QZVideoWidgetStatus::loading);
    _vm->notifyListeners();
    disposeController();
    VideoPlayerController *controller = makeController(_video.urlText(), this);
    if (!controller) {
        showLoadFailure();
        return;
    }
    _vm->setVideoPlayerController(controller);
    connect(controller, &VideoPlayerController::initialized, this, [this, controller] { onInitialized(controller); });
    connect(controller, &VideoPlayerController::initializeFailed, this,
        [this, controller] { onInitializeFailed(controller); });
    Q_EMIT controllerChanged();
    // Called after the signals are connected and controllerChanged is out, so no outcome is missed
    // and bindings already see the new controller.
    controller->initialize();
}

void QZVideoPlayerState::onInitializeFailed(VideoPlayerController *controller)
{
    // A replaced or released controller reports into nothing.
    if (_disposed || controller != vmController()) {
        return;
    }
    disposeController();
    showLoadFailure();
}

void QZVideoPlayerState::showLoadFailure()
{
    _vm->setState(QZVideoWidgetStatus::pic);
    // Nothing plays now, so this player must not keep the screen awake.
    QZVideoManager::instance()->removePlay(_vm);
    _vm->notifyListeners();
    QZToastUtils::showToast(_context, QStringLiteral("该视频加载失败~"));
}

void QZVideoPlayerState::onInitialized(VideoPlayerController *controller)
{
    if (_disposed || controller != vmController()) {
        return;
    }
    // Whole seconds are compared: a clip of 800 ms gives 0 and is prepared again with the count
    // going to 1, then 2. The third reading is accepted and the clip plays.
    if (controller->duration() / 1000 == 0 && _retryCount < kMaxRetries) {
        // A zero-length reading is a bad load more often than a real clip: prepare again.
        ++_retryCount;
        disposeController();
        initAndPlayVideo();
        return;
    }
    // Must come before valueChanged is connected. A new media player starts at volume 0, and the
    // view model turns volume 0 into the shared mute flag, so listening earlier could mute a run
    // the user had unmuted.
    setVolume();
    if (const auto position = _video.playPosition()) {
        controller->seekTo(qint64(position->count()));
    }
    connect(controller, &VideoPlayerController::valueChanged, this, &QZVideoPlayerState::videoValueListener);
    // If stopPlay() put the state back to the cover during this preparation, the clip becomes
    // ready without being started.
    if (_vm->state() == QZVideoWidgetStatus::loading) {
        controller->play();
    }
    _vm->setState(QZVideoWidgetStatus::video);
    _vm->update(controller);
    _vm->notifyListeners();
}

void QZVideoPlayerState::setVolume()
{
    if (VideoPlayerController *controller = vmController()) {
        controller->setVolume(QZVideoGlobals::mut() ? 0.0 : kUnmutedVolume);
    }
}

void QZVideoPlayerState::toggleMute()
{
    // Flipped first because setVolume() reads the flag. Without a controller the choice is still
    // kept for the next start.
    QZVideoGlobals::setMut(!QZVideoGlobals::mut());
    setVolume();
    _vm->notifyListeners();
}

void QZVideoPlayerState::videoValueListener()
{
    VideoPlayerController *controller = vmController();
    if (_disposed || !controller) {
        return;
    }
    // Compared in whole seconds, so 9,100 ms of 9,800 ms already counts as the end (9 == 9). Later
    // calls are harmless, as removing an absent item does nothing.
    if (controller->position() / 1000 == controller->duration() / 1000) {
        // Run to its end: with nothing else playing the screen may sleep.
        QZVideoManager::instance()->removePlay(_vm);
    }
    _vm->update(controller);
}

void QZVideoPlayerState::scrollChange(QRectF viewInWindow, QRectF viewportInWindow, bool hasViewport)
{
    VideoPlayerController *controller = vmController();
    if (_disposed || !controller || !controller->isPlaying()) {
        return;
    }
    // An empty viewport has no extent to compare with, so nothing is paused on its account.
    if (hasViewport && viewportInWindow.size().isEmpty()) {
        return;
    }
    if (viewInWindow.isNull()) {
        return;
    }
    const double viewportTop = hasViewport ? viewportInWindow.top() : 0;
    const double viewportBottom = hasViewport ? viewportInWindow.bottom() : 0;
    // With a viewport from 100 to 700, a box whose bottom is at 121 keeps playing and one at 120
    // is paused; at the lower edge a top of 679 plays on and 680 is paused.
    if (viewInWindow.bottom() > viewportTop + kOffScreenMargin
        && viewInWindow.top() < viewportBottom - kOffScreenMargin) {
        return;
    }
    pauseWithoutPlaying();
}

void QZVideoPlayerState::pauseWithoutPlaying()
{
    VideoPlayerController *controller = vmController();
    if (!controller) {
        return;
    }
    controller->pause();
    // A paused video leaves the play set, so the wake lock is not held for a video nobody sees.
    QZVideoManager::instance()->removePlay(_vm);
}

void QZVideoPlayerState::enterFullScreen(QRectF viewInWindow, double screenW, double screenH)
{
    if (_disposed || !vmController() || _vm->state() != QZVideoWidgetStatus::video) {
        return;
    }
    // The box is recorded the first time, and later only if its left edge equals the recorded one;
    // otherwise the earlier rectangle stays in use.
    if (!viewInWindow.isNull() && (_vm->width == 0 || viewInWindow.left() == _vm->left)) {
        _vm->top = std::max(0.0, viewInWindow.top());
        _vm->left = std::max(0.0, viewInWindow.left());
        _vm->width = viewInWindow.width();
        _vm->height = viewInWindow.height();
        // Uses the left edge already limited to 0. On a screen 400 wide, a box at 16 with width
        // 368 leaves a gap of 16.
        _vm->rightGap = std::max(0.0, screenW - _vm->left - _vm->width);
        _vm->bottomGap = std::max(0.0, screenH - _vm->height - _vm->top);
    }
    // Comes after the rectangle is stored, because fullChanged is the signal on which a view would
    // read fullScreenFrom().
    _vm->changeFull(true);
}

void QZVideoPlayerState::exitFullScreen()
{
    if (!vmController()) {
        return;
    }
    _vm->changeFull(false);
}

QRectF QZVideoPlayerState::fullScreenFrom() const
{
    return QRectF(_vm->left, _vm->top, _vm->width, _vm->height);
}

void QZVideoPlayerState::dragStart(double y)
{
    _dragStart = y;
}

void QZVideoPlayerState::dragUpdate(double y)
{
    const double dy = y - _dragStart;
    // Movement above the starting point is ignored and leaves the last pull as it was.
    if (dy >= 0) {
        setGesturePop(dy);
    }
}

void QZVideoPlayerState::dragEnd()
{
    // A drag from 200 to 245 gives a pull of 45 and leaves full screen; a pull of exactly 30 does
    // not. Either way the pull returns to 0.
    if (_gesturePop > kPullToLeave) {
        exitFullScreen();
    }
    setGesturePop(0);
}

void QZVideoPlayerState::dragCancel()
{
    _dragStart = 0;
    setGesturePop(0);
}

void QZVideoPlayerState::setGesturePop(double y)
{
    if (_gesturePop == y) {
        return;
    }
    _gesturePop = y;
    Q_EMIT gesturePopChanged();
}

void QZVideoPlayerState::rememberPosition()
{
    VideoPlayerController *controller = vmController();
    // Compared in milliseconds, unlike the end check in videoValueListener(). Position and
    // duration both at 0, as before loading, also count as equal and store no position.
    if (!controller || controller->position() == controller->duration()) {
        // Watched to the end, or a view whose player never started: the next one starts afresh.
        _video.setPlayPosition(std::nullopt);
    } else {
        _video.setPlayPosition(std::chrono::milliseconds(controller->position()));
    }
    Q_EMIT playPositionStored(_video);
}

void QZVideoPlayerState::disposeController()
{
    VideoPlayerController *controller = vmController();
    if (!controller) {
        return;
    }
    // Cleared first, so a callback that arrives during the release no longer finds this controller
    // as the current one.
    _vm->setVideoPlayerController(nullptr);
    controller->disconnect(this);
    controller->pause();
    controller->dispose();
    // The release can happen inside one of the controller's own signals, as after a failed
    // preparation, so the deletion waits for the event loop.
    controller->deleteLater();
    Q_EMIT controllerChanged();
}

void QZVideoPlayerState::dispose()
{
    // The destructor calls this again after an explicit dispose(), and the position must not be
    // stored a second time from a released player.
    if (_disposed) {
        return;
    }
    if (VideoPlayerController *controller = vmController()) {
        controller->disconnect(this);
    }
    rememberPosition();
    QZVideoManager::instance()->removePlay(_vm);
    // Set before the release, so a listener of controllerChanged that calls play() or
    // initAndPlayVideo() cannot start a new player.
    _disposed = true;
    disposeController();
    _vm->dispose();
}
