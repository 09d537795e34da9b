#pragma once

#include "qz_video_widget_status.h"

class VideoPlayerController;

// What the video manager sees of a playable item: its state and its player, if it has one yet.
// An item leaves the manager's play set when it is destroyed, so the set never holds a dead item.
class QZVideoPlayStateControl
{
public:
    virtual ~QZVideoPlayStateControl();

    virtual QZVideoWidgetStatus state() const = 0;
    virtual void setState(QZVideoWidgetStatus state) = 0;
    virtual VideoPlayerController *videoPlayerController() const = 0;
};
