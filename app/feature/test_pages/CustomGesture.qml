import QtQuick
import App.feature

// The about page's logo: fifteen quick taps run `unlock`.
Image {
    id: root
    objectName: "customGesture"
    signal unlock()
    readonly property alias gesture: gestureState

    width: 64
    height: 64
    source: "qrc:/qt/qml/App/assets/images/ic_logo_normal.svg"
    sourceSize: Qt.size(128, 128)

    CustomGestureState {
        id: gestureState
        onUnlocked: root.unlock()
    }
    MouseArea {
        anchors.fill: parent
        onClicked: gestureState.tap()
    }
}
