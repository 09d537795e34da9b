import QtQuick
import App.common

// The pill-shaped create-topic button that search and the created-topics page place on their
// screens: an icon and a bold label between two spaces of `sideSpace`.
Rectangle {
    id: root
    property string label: "创建主题"
    property real pillHeight: 34
    property real sideSpace: 20
    signal tapped()

    implicitHeight: pillHeight
    implicitWidth: row.implicitWidth
    height: pillHeight
    width: row.implicitWidth
    radius: pillHeight / 2
    color: Colors.colorsTheme("#F1ECFF", "#2A2340")

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        Item { width: root.sideSpace; height: 1 }
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            sourceSize: Qt.size(32, 32)
            source: AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/ic_rukou_night.svg"
                                          : "qrc:/qt/qml/App/assets/images/ic_create_normal.svg"
        }
        Item { width: 5; height: 1 }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.bold: true
            color: Colors.colorsTheme("#8D65FF", "#A88BFF")
        }
        Item { width: root.sideSpace; height: 1 }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.tapped()
    }
}
