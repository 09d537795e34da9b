import QtQuick
import App.common.widgets

// A turning loading image: one clockwise turn every 2 seconds at constant speed.
Image {
    id: root
    width: 20
    height: 20
    source: "qrc:/qt/qml/App/assets/images/ic_loading.svg"
    sourceSize: Qt.size(width * 2, height * 2)
    fillMode: Image.Stretch

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 2000
        loops: Animation.Infinite
        running: root.Shown.shown
    }
}
