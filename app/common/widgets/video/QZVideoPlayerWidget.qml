import QtQuick
import QtQuick.Window
import QtMultimedia
import App.common
import App.common.widgets

// The inline player of one feed video: the cover until it plays, then the picture, with a mute
// button, a full-screen button and a thin progress bar. The logic is QZVideoPlayerState's; this
// file only lays it out. The owner of the record keeps the position handed out by
// `playPositionStored`, so a player built again for the record starts where this one stopped.
Item {
    id: root

    // The FeedBeanDataVideo to play.
    property var video
    signal playPositionStored(var video)

    readonly property QZVideoPlayerState playerState: st
    readonly property QZVideoVM vm: st.vm
    readonly property bool isVideo: vm.state === QZVideoWidgetStatus.Video
    readonly property bool isLoading: vm.state === QZVideoWidgetStatus.Loading
    // The nearest enclosing list or scroll view, whose scrolling may pause the video.
    property Flickable viewport: null

    implicitWidth: 343
    implicitHeight: 193

    QZVideoPlayerState {
        id: st
        context: root
        onPlayPositionStored: video => root.playPositionStored(video)
        onControllerChanged: if (st.controller) st.controller.setVideoOutput(picture)
    }

    Binding {
        target: st
        property: "video"
        value: root.video
        when: root.video !== undefined && root.video !== null
    }

    Component.onCompleted: {
        for (let p = root.parent; p; p = p.parent) {
            if (p instanceof Flickable) {
                root.viewport = p;
                break;
            }
        }
    }
    Component.onDestruction: st.dispose()

    Connections {
        target: root.viewport
        function onContentYChanged() { root.reportScroll() }
        function onContentXChanged() { root.reportScroll() }
    }

    function windowRect(item) {
        const p = item.mapToItem(null, 0, 0);
        return Qt.rect(p.x, p.y, item.width, item.height);
    }
    function reportScroll() {
        st.scrollChange(windowRect(root), viewport ? windowRect(viewport) : Qt.rect(0, 0, 0, 0), viewport !== null);
    }

    // The box: black, corners rounded at 4, content clipped.
    Item {
        id: box
        anchors.fill: parent
        // The software scene graph has no shader effects; there the box keeps square corners.
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: RoundedMask { radius: 4 }

        Rectangle {
            anchors.fill: parent
            color: "black"
        }

        QZFasterImage {
            anchors.fill: parent
            visible: !root.isVideo
            url: root.video ? root.video.videoCover : ""
            loadingBuilder: Component { Item {} }
        }

        Item {
            id: inlineHost
            anchors.fill: parent
        }

        TapHandler {
            onTapped: st.play()
        }

        LoadingWidget {
            anchors.centerIn: parent
            width: 50
            height: 50
            visible: root.isLoading
        }

        Image {
            anchors.centerIn: parent
            width: 34
            height: 34
            sourceSize: Qt.size(68, 68)
            visible: !root.vm.isPlay && !root.isLoading
            source: "qrc:/qt/qml/App/assets/images/ic_play_normal.svg"
        }

        // Full screen: bottom right; the touch area reaches 40 left and up, 12 right and down.
        Image {
            id: fullButton
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: 12
            anchors.bottomMargin: 12
            width: 20
            height: 20
            sourceSize: Qt.size(40, 40)
            visible: root.isVideo
            source: "qrc:/qt/qml/App/assets/images/ic_full_normal.svg"
            MouseArea {
                anchors.fill: parent
                anchors.leftMargin: -40
                anchors.topMargin: -40
                anchors.rightMargin: -12
                anchors.bottomMargin: -12
                enabled: root.isVideo
                onClicked: st.enterFullScreen(root.windowRect(root), root.Window.width, root.Window.height)
            }
        }

        // Mute: bottom left; the touch area reaches 12 left, 40 up, 40 right and 12 down.
        Image {
            objectName: "muteButton"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.leftMargin: 12
            anchors.bottomMargin: 12
            width: 20
            height: 20
            sourceSize: Qt.size(40, 40)
            source: root.vm.mut ? "qrc:/qt/qml/App/assets/images/ic_voice_close_normal.svg"
                                : "qrc:/qt/qml/App/assets/images/ic_voice_open_normal.svg"
            MouseArea {
                anchors.fill: parent
                anchors.leftMargin: -12
                anchors.topMargin: -40
                anchors.rightMargin: -40
                anchors.bottomMargin: -12
                onClicked: st.toggleMute()
            }
        }

        VideoProgressBar {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            progress: root.vm.progress
        }
    }

    // Full screen: the picture moves into a black page above every page of the window, grown from
    // its place in the list, and follows a downward pull (more than 30 leaves full screen).
    VideoFullScreenView {
        id: fullView
        parent: root.Window.window ? root.Window.window.contentItem : root
        playerState: st
        active: root.vm.full
    }

    VideoOutput {
        id: picture
        objectName: "picture"
        parent: root.vm.full ? fullView.pictureHost : inlineHost
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
        visible: root.isVideo
    }
}
