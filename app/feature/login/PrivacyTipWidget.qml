import QtQuick
import App.common.widgets

// The agreement tip: a bubble that grows out of its bottom-left corner and fades in (350 ms).
Item {
    id: root
    property alias text: bubble.text
    implicitWidth: bubble.implicitWidth
    implicitHeight: bubble.implicitHeight
    width: implicitWidth
    height: implicitHeight

    function replay() {
        appear.stop()
        bubble.opacity = 0
        bubble.scale = 0.1
        appear.start()
    }

    QZBubbleWidget {
        id: bubble
        transformOrigin: Item.BottomLeft
        opacity: 0
        scale: 0.1
    }

    ParallelAnimation {
        id: appear
        NumberAnimation { target: bubble; property: "opacity"; from: 0; to: 1; duration: 350 }
        NumberAnimation { target: bubble; property: "scale"; from: 0.1; to: 1; duration: 350; easing.type: Easing.OutCubic }
    }

    onVisibleChanged: if (visible) replay()
    Component.onCompleted: if (visible) replay()
}
