import QtQuick
import App

// The video detail page's player: the shared inline player on the item's first video.
QZVideoPlayerWidget {
    id: root
    required property DetailContentState contentState

    video: root.contentState.video
}
