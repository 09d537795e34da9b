pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtMultimedia
import App.common
import App.common.widgets
import App.feature

// The camera picker of the desktop build, over the whole window: the default camera's picture
// with a shutter button; a taken still is written to the user's cache folder and handed over.
// Without a camera only the way back is offered. The back icon and Escape leave it without a
// picture. It opens as soon as it is made and destroys itself once closed.
Popup {
    id: root
    objectName: "createTopicCameraView"
    signal captured(string path)
    signal cancelled()

    readonly property bool hasCamera: mediaDevices.videoInputs.length > 0
    property string capturedPath: ""
    // False once closing: the camera stops before the view goes.
    property bool live: true
    // Where it starts in its parent (the window's overlay): below the desktop title bar.
    property real pagesTop: 0

    x: 0
    y: pagesTop
    width: parent ? parent.width : 0
    height: parent ? parent.height - pagesTop : 0
    padding: 0
    // Not modal: it covers every page itself, and a modal popup without a dim would hold back the
    // presses on the desktop title bar too.
    modal: false
    dim: false
    focus: true
    closePolicy: Popup.CloseOnEscape
    enter: null
    exit: null
    background: Rectangle { color: "black" }

    Component.onCompleted: open()
    onClosed: {
        live = false
        if (capturedPath !== "")
            captured(capturedPath)
        else
            cancelled()
        destroy()
    }

    MediaDevices { id: mediaDevices }

    contentItem: Item {
        focus: true
        Keys.onEscapePressed: root.close()
        Keys.onBackPressed: root.close()

        // The capture session exists only while there is a camera to show.
        BoundLoader {
            id: cameraLoader
            anchors.fill: parent
            active: root.hasCamera && root.live
            fillWidth: true
            fillHeight: true
            sourceComponent: Item {
                readonly property alias imageCapture: imageCapture
                VideoOutput {
                    id: output
                    anchors.fill: parent
                    fillMode: VideoOutput.PreserveAspectFit
                }
                CaptureSession {
                    camera: Camera {
                        active: root.visible
                        cameraDevice: mediaDevices.defaultVideoInput
                    }
                    imageCapture: ImageCapture {
                        id: imageCapture
                        onImageSaved: function(requestId, path) {
                            root.capturedPath = path
                            root.close()
                        }
                    }
                    videoOutput: output
                }
            }
        }
        Text {
            objectName: "cameraUnavailable"
            visible: !root.hasCamera
            anchors.centerIn: parent
            text: "相机不可用"
            color: "white"
            font.pixelSize: 16
        }
        AppBarIcon {
            objectName: "cameraBack"
            anchors.verticalCenter: undefined
            x: 14
            y: AppScreenMedia.safaTop + 10
            source: "qrc:/qt/qml/App/assets/images/ic_back_white_normal.svg"
            onTapped: root.close()
        }
        Rectangle {
            objectName: "cameraShutter"
            visible: root.hasCamera
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 30 + AppScreenMedia.safaBottom
            width: 64
            height: 64
            radius: 32
            color: "white"
            border.width: 4
            border.color: "#8D65FF"
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    const capture = cameraLoader.item ? cameraLoader.item.imageCapture : null
                    if (capture && capture.readyForCapture)
                        capture.captureToFile(CreateTopicImagePicker.captureFilePath())
                }
            }
        }
    }
}
