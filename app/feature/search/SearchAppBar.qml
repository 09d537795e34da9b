import QtQuick
import App.common

// The 44-pixel top bar of the search page: the child under the top safe-area inset, on the page
// background unless a colour is given; a tap that no control inside takes calls `tapped`.
Rectangle {
    id: root
    default property alias content: slot.data
    property var backgroundColor: undefined
    signal tapped()

    implicitHeight: AppScreenMedia.safaTop + 44
    height: implicitHeight
    color: backgroundColor !== undefined ? backgroundColor : Colors.backGround

    MouseArea {
        anchors.fill: parent
        onClicked: root.tapped()
    }
    Item {
        id: slot
        y: AppScreenMedia.safaTop
        width: parent.width
        height: 44
    }
}
