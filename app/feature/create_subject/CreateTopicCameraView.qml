import QtQuick
import QtMultimedia
import App

// The camera picker of the desktop build: the default camera's picture with a shutter button; a
// taken still is written to the user's cache folder and handed over. Without a camera only the
// way back is offered.
Rectangle {
    id: root
    objectName: "createTopicCameraView"
    signal captured(string path)
    signal cancelled()

    color: "black"
    focus: true
    Keys.onEscapePressed: root.cancelled()

    readonly property bool hasCamera: mediaDevices.videoInputs.length > 0

    MediaDevices { id: mediaDevices }

    CaptureSession {
        id: session
        camera: Camera {
            id: camera
            active: root.hasCamera
            cameraDevice: mediaDevices.defaultVideoInput
        }
        imageCapture: ImageCapture {
            id: imageCapture
            onImageSaved: function(requestId, path) { root.captured(path) }
        }
        videoOutput: output
    }
    VideoOutput {
        id: output
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
    }
    Text {
        visible: !root.hasCamera
        anchors.centerIn: parent
        text: "相机不可用"
        color: "white"
        font.pixelSize: 16
    }
    Text {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 20
        text: "取消"
        color: "white"
        font.pixelSize: 16
        MouseArea {
            anchors.fill: parent
            anchors.margins: -10
            onClicked: root.cancelled()
        }
    }
    Rectangle {
        visible: root.hasCamera
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30
        width: 64
        height: 64
        radius: 32
        color: "white"
        border.width: 4
        border.color: "#8D65FF"
        MouseArea {
            anchors.fill: parent
            onClicked: if (imageCapture.readyForCapture) imageCapture.captureToFile(CreateTopicImagePicker.captureFilePath())
        }
    }
}
