import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets

// A title bar with rows of the caller's action elements: back icon and `leftActions` on the
// left, `rightActions` (aligned to the bottom) on the right. Preferred height 44.
Rectangle {
    id: root
    property string title: ""
    property var backgroundColor: undefined
    property var appbarClick: null
    property list<Item> leftActions
    property list<Item> rightActions
    property bool showDivider: false

    readonly property real preferredHeight: 44

    implicitHeight: preferredHeight + AppScreenMedia.safaTop
    color: backgroundColor !== undefined ? backgroundColor : Colors.backGround

    MouseArea {
        anchors.fill: parent
        onClicked: if (typeof root.appbarClick === "function") root.appbarClick()
    }

    Item {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        height: 44

        Text {
            objectName: "appBarTitle"
            anchors.fill: parent
            anchors.leftMargin: 51
            anchors.rightMargin: 51
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: SmallText.fitLines(root.title, maximumLineCount)
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font.pixelSize: 20
            font.bold: true
            color: Colors.colorsTheme("#242A32")
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            AppBarIcon {
                objectName: "appBarBack"
                source: AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/ic_back_night.svg"
                                              : "qrc:/qt/qml/App/assets/images/ic_back_normal.svg"
                onTapped: Navigation.back(root)
            }
            Row {
                objectName: "appBarLeftActions"
                visible: root.leftActions.length > 0
                anchors.verticalCenter: parent.verticalCenter
                data: root.leftActions
            }
        }
        Row {
            objectName: "appBarRightActions"
            visible: root.rightActions.length > 0
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.height
            data: root.rightActions
        }
    }

    Rectangle {
        visible: root.showDivider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Colors.colorsTheme("#EEEEEE", "#2C2C30")
    }
}
