pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets

// The first-level categories of the topics tab in a scrolling row (the chosen one bold), and at
// the right the toggle: "收起" while the selector is open, "筛选" otherwise.
Item {
    id: root
    objectName: "firstTabWidget"

    property var names: []
    property int selectedIndex: 0
    property bool expanded: true

    signal nameTapped(int index)
    signal toggleTapped()

    height: 44

    Flickable {
        id: row
        anchors.left: parent.left
        anchors.right: toggle.left
        height: parent.height
        contentWidth: nameRow.width + 28
        flickableDirection: Flickable.HorizontalFlick
        // A drag here moves this list only, while it has anywhere to go; so does a sideways step,
        // the list at its end too, while the others scroll the page it lies in.
        InnerDragHold { enabled: row.contentWidth > row.width + 1 }
        WheelLeanGate {
            target: row
            keepsSideways: row.contentWidth > row.width + 1
        }
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: nameRow
            x: 14
            height: row.height
            spacing: 22
            Repeater {
                model: root.names
                delegate: Text {
                    id: firstName
                    required property string modelData
                    required property int index
                    objectName: "firstTabName"
                    anchors.verticalCenter: nameRow.verticalCenter
                    text: modelData
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    lineHeight: 1.3
                    font.bold: index === root.selectedIndex
                    color: index === root.selectedIndex ? Colors.colorsTheme("#FF242A32", "#FFE6E8EB")
                                                         : Colors.colorsTheme("#FF8A9099", "#FF70757D")
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -8
                        onClicked: root.nameTapped(firstName.index)
                    }
                }
            }
        }
    }

    Item {
        id: toggle
        objectName: "firstTabToggle"
        anchors.right: parent.right
        width: toggleRow.implicitWidth + 28
        height: parent.height
        Row {
            id: toggleRow
            anchors.centerIn: parent
            spacing: 2
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                sourceSize: Qt.size(28, 28)
                source: root.expanded
                        ? (AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/ic_shouqi_night.svg"
                                                 : "qrc:/qt/qml/App/assets/images/ic_shouqi_normal.svg")
                        : (AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/icon_shaixuan_night.svg"
                                                 : "qrc:/qt/qml/App/assets/images/icon_shaixuan_normal.svg")
            }
            Text {
                objectName: "firstTabToggleText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.expanded ? "收起" : "筛选"
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Colors.colorsTheme("#FF646B72", "#FFA8B2BD")
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.toggleTapped()
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 0.5
        color: Colors.colorsTheme("#FFEEEEEE", "#FF26272B")
    }
}
