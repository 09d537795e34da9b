import QtQuick
import App.common.widgets

// The full-screen page of an inline player. It grows from the recorded inline box to the whole
// window; its controls play or pause, show the progress and leave full screen, as Escape does.
Rectangle {
    id: root

    property QZVideoPlayerState playerState
    property bool active: false
    readonly property Item pictureHost: host
    // 0 = at the inline box, 1 = the whole window.
    property real grow: 0

    anchors.fill: parent
    z: 10000
    color: "black"
    visible: active
    opacity: grow

    QZBackHandler {
        enabled: root.active
        onBack: if (root.playerState) root.playerState.exitFullScreen()
    }

    onActiveChanged: {
        grow = 0;
        if (active && playerState)
            from = playerState.fullScreenFrom();
        if (active)
            growAnimation.restart();
    }
    NumberAnimation {
        id: growAnimation
        target: root
        property: "grow"
        from: 0
        to: 1
        duration: 250
        easing.type: Easing.OutCubic
    }

    property rect from: Qt.rect(0, 0, 0, 0)
    // Without a recorded box, or on a screen wider than tall, the page just appears.
    readonly property bool growing: from.width > 0 && root.width <= root.height

    Item {
        id: host
        x: root.growing ? root.from.x * (1 - root.grow) : 0
        y: (root.growing ? root.from.y * (1 - root.grow) : 0) + (root.playerState ? root.playerState.gesturePop : 0)
        width: root.growing ? root.from.width + (root.width - root.from.width) * root.grow : root.width
        height: root.growing ? root.from.height + (root.height - root.from.height) * root.grow : root.height
    }

    // The pull-down: drag positions in window coordinates.
    MouseArea {
        anchors.fill: parent
        enabled: root.active
        onPressed: mouse => root.playerState.dragStart(mapToItem(null, mouse.x, mouse.y).y)
        onPositionChanged: mouse => root.playerState.dragUpdate(mapToItem(null, mouse.x, mouse.y).y)
        onReleased: root.playerState.dragEnd()
        onCanceled: root.playerState.dragCancel()
        onClicked: root.playerState.play()
    }

    // Standard controls along the bottom: play/pause, progress, leave full screen.
    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 56

        Image {
            id: playButton
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 34
            sourceSize: Qt.size(68, 68)
            source: root.playerState && root.playerState.vm.isPlay
                    ? "qrc:/qt/qml/App/assets/images/ic_pause_normal.svg"
                    : "qrc:/qt/qml/App/assets/images/ic_play_normal.svg"
            MouseArea {
                anchors.fill: parent
                onClicked: root.playerState.play()
            }
        }

        VideoProgressBar {
            anchors.left: playButton.right
            anchors.right: exitButton.left
            anchors.margins: 12
            anchors.verticalCenter: parent.verticalCenter
            progress: root.playerState ? root.playerState.vm.progress : 0
        }

        Image {
            id: exitButton
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            sourceSize: Qt.size(40, 40)
            source: "qrc:/qt/qml/App/assets/images/ic_full_normal.svg"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -12
                onClicked: root.playerState.exitFullScreen()
            }
        }
    }
}
