#pragma once

#include "common/base/base_view_model.h"
#include "qz_video_play_state_control.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The view model of one inline player: what its overlay shows. It notifies only when the playing
// flag, the mute flag or the progress (in whole seconds) changed, so the overlay redraws at most
// about once a second while a video plays.
class QZVideoVM : public BaseViewModel, public QZVideoPlayStateControl
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by QZVideoPlayerState")
    Q_PROPERTY(int state READ stateValue NOTIFY changed)
    Q_PROPERTY(bool isPlay READ isPlay NOTIFY changed)
    Q_PROPERTY(bool mut READ mut NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(bool full READ full NOTIFY fullChanged)

public:
    explicit QZVideoVM(QObject *parent = nullptr);
    ~QZVideoVM() override;

    QZVideoWidgetStatus state() const override { return _state; }
    void setState(QZVideoWidgetStatus state) override { _state = state; }
    VideoPlayerController *videoPlayerController() const override { return _controller.data(); }
    void setVideoPlayerController(VideoPlayerController *controller) { _controller = controller; }

    int stateValue() const { return _state; }
    bool isPlay() const { return _isPlay; }
    bool mut() const;
    double progress() const { return _progress; }
    bool full() const { return _full; }

    // Reads the controller's value into the three observed values.
    void update(VideoPlayerController *controller);
    void updateIsPlay(bool isPlay);
    void updateMut(bool mut);
    void updateProcess(double progress);
    // Stored without a notice (the full-screen view follows fullChanged).
    void changeFull(bool full);

    // The inline rectangle the full-screen view grows from.
    double top = 0;
    double left = 0;
    double width = 0;
    double height = 0;
    double rightGap = 0;
    double bottomGap = 0;

Q_SIGNALS:
    void fullChanged();

private:
    QZVideoWidgetStatus _state = QZVideoWidgetStatus::pic;
    QPointer<VideoPlayerController> _controller;
    bool _isPlay = false;
    double _progress = 0;
    bool _full = false;
};
