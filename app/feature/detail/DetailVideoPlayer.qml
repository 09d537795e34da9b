import QtQuick
import App.common
import App.common.widgets
import App.feature

// The video detail page's player: the shared inline player on the item's first video.
QZVideoPlayerWidget {
    id: root
    required property DetailContentState contentState

    video: root.contentState.video
}
