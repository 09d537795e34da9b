import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets

// The title bar of secondary pages: back icon, optional close icon, a one-line title, up to two
// icons on the right and an optional divider. Preferred height 44.
Rectangle {
    id: root
    property string title: ""
    property var backgroundColor: undefined
    property var leftImg1Click: null
    property var leftImg2Click: null
    property url rightImg1Src: ""
    property bool rightImg1Visible: false
    property var rightImg1Click: null
    property url rightImg2Src: ""
    property bool rightImg2Visible: false
    property var rightImg2Click: null
    property bool showDivider: false
    property var appbarClick: null
    property bool leftImg2Visible: false

    readonly property real preferredHeight: 44
    readonly property real titleLeftInset: leftImg2Visible ? 94 : 47
    readonly property real titleRightInset: rightImg2Visible ? 94 : 51

    function setLeftImg2Visible(visible) { leftImg2Visible = visible }
    function run(action) { if (typeof action === "function") action() }

    implicitHeight: preferredHeight + AppScreenMedia.safaTop
    color: backgroundColor !== undefined ? backgroundColor : Colors.backGround

    MouseArea {
        anchors.fill: parent
        onClicked: root.run(root.appbarClick)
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
            anchors.leftMargin: root.titleLeftInset
            anchors.rightMargin: root.titleRightInset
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
        AppBarIcon {
            objectName: "appBarBack"
            x: 0
            source: AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/ic_back_night.svg"
                                          : "qrc:/qt/qml/App/assets/images/ic_back_normal.svg"
            onTapped: {
                if (typeof root.leftImg1Click === "function") root.leftImg1Click()
                else Navigation.back(root)
            }
        }
        AppBarIcon {
            objectName: "appBarClose"
            x: 47
            visible: root.leftImg2Visible
            source: "qrc:/qt/qml/App/assets/images/ic_close_large_normal.svg"
            onTapped: root.run(root.leftImg2Click)
        }
        AppBarIcon {
            objectName: "appBarRight1"
            x: row.width - width
            visible: root.rightImg1Visible
            source: root.rightImg1Src
            onTapped: root.run(root.rightImg1Click)
        }
        AppBarIcon {
            objectName: "appBarRight2"
            x: row.width - 51 - width
            visible: root.rightImg2Visible
            source: root.rightImg2Src
            onTapped: root.run(root.rightImg2Click)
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
