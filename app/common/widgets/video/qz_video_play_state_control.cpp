/*
 * Removes the item from the manager by its pointer alone, so no virtual method is called during
 * destruction.
 */
#include "qz_video_play_state_control.h"

#include "qz_video_manager.h"

QZVideoPlayStateControl::~QZVideoPlayStateControl()
{
    QZVideoManager::instance()->removePlay(this);
}
