pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets

// "1/2 选择内容平台": the platforms a content source can come from, three to a row. With more
// platforms than fit, pulling the grid down from its top drags the sheet; letting go past a third
// of its height closes it.
Item {
    id: root
    objectName: "addPlatformDialog"

    property var platforms: []
    property real dragOffset: 0
    // The grid scrolls (and can drag the sheet) only when its content is taller than its area.
    property bool scrolls: false
    readonly property real screenHeight: Window.window ? Window.window.height : 667
    readonly property real fullHeight: Math.max(300, screenHeight - 138)

    signal chosen(int index, var platform)
    signal closeRequested()

    function changePhysics() {
        const value = grid.contentHeight > grid.height
        if (value !== scrolls)
            scrolls = value
    }
    // Letting go of the grid: far enough down closes the sheet, else it springs back.
    function pointerUpOrCancel() {
        if (!scrolls)
            return
        if (dragOffset >= fullHeight / 3)
            root.closeRequested()
        else
            dragOffset = 0
    }

    width: parent ? parent.width : 375
    height: fullHeight - dragOffset

    Timer {
        interval: 100
        running: true
        onTriggered: root.changePhysics()
    }

    Column {
        id: heading
        x: 14
        width: parent.width - 28
        Item { width: 1; height: 50 }
        Text {
            text: "1/2 选择内容平台"
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.bold: true
            color: Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
        }
        Item { width: 1; height: 5 }
        Text {
            width: parent.width
            text: "选择一个平台后，可以追踪到你关注的人或者事件更新的内容，组成你的主题"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: "#A8B2BD"
        }
        Item { width: 1; height: 28 }
    }

    GridView {
        id: grid
        objectName: "addPlatformGrid"
        anchors.top: heading.bottom
        x: 14
        // Phone-sized cells: a wide window does not stretch them.
        width: Math.min(parent.width - 28, 375)
        height: Math.max(0, root.height - heading.height)
        cellWidth: width / 3
        cellHeight: cellWidth / 0.9 + 28
        clip: true
        interactive: root.scrolls
        boundsBehavior: Flickable.DragOverBounds
        model: root.platforms
        onVerticalOvershootChanged: {
            if (dragging && verticalOvershoot < 0)
                root.dragOffset = -verticalOvershoot
        }
        onDraggingChanged: if (!dragging) root.pointerUpOrCancel()
        onContentHeightChanged: root.changePhysics()

        delegate: Item {
            id: tile
            required property var modelData
            required property int index
            objectName: "addPlatformTile"
            width: grid.cellWidth
            height: grid.cellHeight
            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 81
                    height: 81
                    QZCircleImageView {
                        anchors.fill: parent
                        radius: 0
                        url: tile.modelData.icon
                        visible: url.length > 0
                    }
                    Image {
                        anchors.fill: parent
                        visible: tile.modelData.icon.length === 0
                        sourceSize: Qt.size(162, 162)
                        source: "qrc:/qt/qml/App/assets/images/img_defaultavatar_mormal.svg"
                    }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, grid.cellWidth - 8)
                    text: SmallText.fitLines(tile.modelData.name, maximumLineCount)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 14
                    color: Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
                }
            }
            MouseArea {
                anchors.fill: parent
                onPressed: root.changePhysics()
                // A platform without inputs has nothing to ask for: it is not offered a link sheet.
                onClicked: if (tile.modelData.hasParams) root.chosen(tile.index, tile.modelData)
            }
        }
    }
}
