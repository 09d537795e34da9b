pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.feature

// The body of a share sheet: the title (not on the long-image sheet), the grid of share items,
// a divider and "取消". Taps and results are handled by `widgetState`.
Item {
    id: root
    objectName: "shareWidget"
    property ShareWidgetState widgetState: null
    // The sheet that holds this view (given by the half-screen sheet; unused when embedded).
    property var sheetRef: null

    readonly property int columns: widgetState ? widgetState.columnsFor(AppScreenMedia.screenWidth) : 5
    readonly property var items: widgetState ? widgetState.items : []
    readonly property real cellWidth: (width - 5 * (columns - 1)) / columns
    readonly property bool twoRows: items.length > columns

    implicitHeight: widgetState ? widgetState.heightFor(AppScreenMedia.screenWidth) : 0
    height: implicitHeight

    Item {
        id: titleBox
        width: parent.width
        height: root.widgetState && root.widgetState.showTitle ? 60 : 20
        Text {
            visible: root.widgetState !== null && root.widgetState.showTitle
            anchors.centerIn: parent
            text: "安利好友 一起Lumo"
            textFormat: Text.PlainText
            font.pixelSize: 16
            color: Colors.colorsTheme("#FF242A32", "#FFD0D3D6")
        }
    }

    Item {
        id: gridBox
        anchors.top: titleBox.bottom
        width: parent.width
        height: root.twoRows ? 180 : 90
        Grid {
            columns: root.columns
            columnSpacing: 5
            rowSpacing: 5
            Repeater {
                model: root.items
                delegate: Item {
                    id: shareItem
                    required property var modelData
                    required property int index
                    objectName: "shareItem_" + modelData.platform
                    width: root.cellWidth
                    height: 82
                    Column {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 6
                        Image {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 56
                            height: 56
                            sourceSize: Qt.size(112, 112)
                            source: "qrc:/qt/qml/App/assets/images/"
                                    + (AppScreenMedia.isDark ? shareItem.modelData.darkIcon : shareItem.modelData.lightIcon) + ".svg"
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: shareItem.modelData.label
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            color: Colors.colorsTheme("#FF5C6370", "#FFA8B2BD")
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.widgetState.tapItem(shareItem.index)
                    }
                }
            }
        }
    }

    Rectangle {
        id: divider
        anchors.top: gridBox.bottom
        x: -20
        width: parent.width + 40
        height: 1
        color: Colors.colorsTheme("#FFEEEEF2", "#FF2C2C31")
    }

    Item {
        objectName: "shareCancel"
        anchors.top: divider.bottom
        x: -20
        width: parent.width + 40
        height: 40
        Text {
            anchors.centerIn: parent
            text: "取消"
            textFormat: Text.PlainText
            font.pixelSize: 16
            color: Colors.colorsTheme("#FF242A32", "#FFD0D3D6")
        }
        MouseArea {
            anchors.fill: parent
            onClicked: if (root.widgetState) root.widgetState.cancel()
        }
    }
}
