#pragma once

#include "model/feed/feed_media.h"
#include "video_player_controller.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include "qz_video_vm.h"

// The logic of one inline player (QZVideoPlayerWidget.qml binds to it): tap to prepare, play and
// pause; failures and bad loads; muting; pausing off screen; full screen with pull-down to leave;
// and the position remembered in the video record.
class QZVideoPlayerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FeedBeanDataVideo video READ video WRITE setVideo NOTIFY videoChanged)
    Q_PROPERTY(QObject *context READ context WRITE setContext NOTIFY contextChanged)
    Q_PROPERTY(QZVideoVM *vm READ vm CONSTANT)
    Q_PROPERTY(VideoPlayerController *controller READ controller NOTIFY controllerChanged)
    Q_PROPERTY(double gesturePop READ gesturePop NOTIFY gesturePopChanged)
    Q_PROPERTY(bool landscapeAllowed READ landscapeAllowed NOTIFY videoChanged)

public:
    explicit QZVideoPlayerState(QObject *parent = nullptr);
    ~QZVideoPlayerState() override;

    const FeedBeanDataVideo &video() const { return _video; }
    // The first record configures the player; a later record with the same address pauses it (the
    // list rebuilt the cell); a record with another address starts a fresh player.
    void setVideo(const FeedBeanDataVideo &video);
    QObject *context() const { return _context; }
    void setContext(QObject *context);
    QZVideoVM *vm() const { return _vm; }
    VideoPlayerController *controller() const { return _vm ? vmController() : nullptr; }
    double gesturePop() const { return _gesturePop; }
    // Full screen may turn to landscape only for a landscape video.
    bool landscapeAllowed() const { return _video.isLandScape(); }
    int retryCount() const { return _retryCount; }

    // A tap on the box.
    Q_INVOKABLE void play();
    Q_INVOKABLE void initAndPlayVideo();
    Q_INVOKABLE void setVolume();
    Q_INVOKABLE void toggleMute();
    // The page scrolled: pauses a playing video once at most 20 of its height remain in the viewport.
    Q_INVOKABLE void scrollChange(QRectF viewInWindow, QRectF viewportInWindow, bool hasViewport);
    Q_INVOKABLE void enterFullScreen(QRectF viewInWindow, double screenW, double screenH);
    Q_INVOKABLE void exitFullScreen();
    // Where the full-screen view grows from: the inline box recorded when full screen was entered.
    Q_INVOKABLE QRectF fullScreenFrom() const;
    // The pull-down in full screen (window y of the touch point).
    Q_INVOKABLE void dragStart(double y);
    Q_INVOKABLE void dragUpdate(double y);
    Q_INVOKABLE void dragEnd();
    Q_INVOKABLE void dragCancel();
    // Remembers the position in the record, leaves the manager and releases the player.
    Q_INVOKABLE void dispose();

    // Tests: make scripted controllers (nullptr restores the media player).
    static void setControllerFactoryForTest(VideoPlayerControllerFactory factory);

Q_SIGNALS:
    void videoChanged();
    void contextChanged();
    void controllerChanged();
    void gesturePopChanged();
    // The record with the remembered position, for the owner of the record to keep.
    void playPositionStored(const FeedBeanDataVideo &video);

private:
    VideoPlayerController *vmController() const;
    void disposeController();
    void onInitialized(VideoPlayerController *controller);
    void onInitializeFailed(VideoPlayerController *controller);
    // Back to the cover with "该视频加载失败~": the player could not be made or prepared.
    void showLoadFailure();
    void videoValueListener();
    void rememberPosition();
    void pauseWithoutPlaying();
    void setGesturePop(double y);

    FeedBeanDataVideo _video;
    bool _hasVideo = false;
    QPointer<QObject> _context;
    QZVideoVM *_vm = nullptr;
    int _retryCount = 0;
    double _dragStart = 0;
    double _gesturePop = 0;
    bool _disposed = false;
};
