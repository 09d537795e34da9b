import QtQuick
import App.common
import App.common.widgets
import App.feature

// The bar of the featured-collection page: transparent with a white arrow over the header, fading
// to the page colour with the title as the list moves up, and with a dark arrow (light theme) once
// it stops being immersive.
Item {
    id: root
    objectName: "specialAppBar"

    property string title: ""
    property real topHeight: 206
    property real scrollValue: 0
    readonly property alias look: lookState

    signal back()

    height: AppScreenMedia.safaTop + 44

    SpecialAppBarState {
        id: lookState
        topInset: AppScreenMedia.safaTop
        topHeight: root.topHeight
        scrollValue: root.scrollValue
    }

    Rectangle {
        anchors.fill: parent
        color: Colors.backGround
        opacity: lookState.barOpacity
    }

    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.bottomMargin: 8
        height: 28

        MouseArea {
            anchors.fill: parent
        }
        Image {
            id: backIcon
            objectName: "specialBack"
            anchors.verticalCenter: parent.verticalCenter
            width: 23
            height: 23
            sourceSize: Qt.size(46, 46)
            source: lookState.immerse || AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/ic_back_white_normal.svg"
                                                          : "qrc:/qt/qml/App/assets/images/ic_back_normal.svg"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                onClicked: root.back()
            }
        }
        Text {
            objectName: "specialBarTitle"
            anchors.fill: parent
            anchors.leftMargin: 30
            anchors.rightMargin: 53
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: SmallText.fitLines(root.title, maximumLineCount)
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.bold: true
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Colors.colorsTheme("#FF212126", "#FFFFFFFF")
            opacity: lookState.barOpacity
        }
    }
}
