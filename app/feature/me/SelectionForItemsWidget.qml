pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets

// A white card of rows (the me page, the settings page): icon, title with its unread badge, and
// the arrow; a disabled row is faded and takes no tap. `tapped(key)` reports an enabled row's tap.
Rectangle {
    id: root
    property var items: []
    signal tapped(string key)

    implicitHeight: column.height + 26
    radius: 10
    color: Colors.colorsTheme("#FFFFFF", "#1C1C1E")

    Column {
        id: column
        y: 13
        width: parent.width

        Repeater {
            model: root.items
            delegate: TapBack {
                id: row
                required property var modelData
                objectName: "meItem_" + modelData.key
                width: column.width
                height: 44
                type: TapBackType.Background
                opacity: modelData.enabled ? 1 : 0.2
                enabled: modelData.enabled
                onTap: root.tapped(row.modelData.key)

                Item {
                    width: row.width
                    height: 44
                    Image {
                        id: icon
                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        width: 22; height: 22
                        source: row.modelData.icon
                        sourceSize: Qt.size(44, 44)
                    }
                    Text {
                        id: title
                        anchors.left: icon.right
                        anchors.leftMargin: 7
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, 180)
                        text: SmallText.fitLines(row.modelData.title, maximumLineCount)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 16
                        font.bold: true
                        color: Colors.colorsTheme("#242A32")
                    }
                    Rectangle {
                        objectName: "meItemBadge"
                        visible: row.modelData.count > 0
                        x: title.x + title.width
                        y: title.y - 7
                        width: row.modelData.badgeWidth
                        height: 14
                        radius: 7
                        color: "#FFE84536"
                        Text {
                            objectName: "meItemBadgeText"
                            anchors.centerIn: parent
                            text: row.modelData.badgeText
                            textFormat: Text.PlainText
                            font.pixelSize: 10
                            color: "#FFFFFF"
                        }
                    }
                    Image {
                        anchors.right: parent.right
                        anchors.rightMargin: 15
                        anchors.verticalCenter: parent.verticalCenter
                        width: 22; height: 22
                        source: "qrc:/qt/qml/App/assets/images/ic_more_small_normal.svg"
                        sourceSize: Qt.size(44, 44)
                    }
                }
            }
        }
    }
}
