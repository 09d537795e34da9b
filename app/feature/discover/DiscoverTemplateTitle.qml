import QtQuick
import App.common
import App.common.widgets

// The title row above a column: the title, and "更多" opening the column's link when it has more.
Item {
    id: root

    property string title: ""
    property bool hasMore: false
    property string jumpUrl: ""

    height: visible ? 24 + 25 + 14 : 0

    Text {
        x: 14
        y: 24
        width: root.width - 28 - (more.visible ? more.width + 8 : 0)
        height: 25
        text: SmallText.fitLines(root.title, 1)
        textFormat: Text.PlainText
        font.pixelSize: 18
        font.bold: true
        color: Colors.colorsTheme("#FF242A32")
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    QZButton {
        id: more
        objectName: "discoverTitleMore"
        visible: root.hasMore
        anchors.right: parent.right
        anchors.rightMargin: 14
        y: 24
        height: 25
        width: moreRow.implicitWidth
        action: () => Navigation.openUrl(root.jumpUrl)

        Row {
            id: moreRow
            height: 25
            spacing: 2
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "更多"
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Colors.colorsTheme("#FFA8B2BD")
            }
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                sourceSize: Qt.size(24, 24)
                source: "qrc:/qt/qml/App/assets/images/ic_more_gray_small_normal.svg"
            }
        }
    }
}
