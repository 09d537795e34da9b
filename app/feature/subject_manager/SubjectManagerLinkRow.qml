import QtQuick
import App.common
import App.common.widgets

// One link of the manual tab: its state icon (turning while checked), the address on one line,
// and retry and delete where they apply.
Item {
    id: linkRow
    objectName: "subjectManagerLinkRow"
    property var row: ({})
    // Whole turns of the checking icon.
    property real turn: 0
    signal retryTapped(string taskId)
    signal deleteTapped(var row)
    readonly property int linkState: row.state !== undefined ? row.state : 0
    width: parent ? parent.width : 375
    height: 49

    Image {
        objectName: "subjectManagerLinkIcon"
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -0.5
        width: 18
        height: 18
        sourceSize: Qt.size(36, 36)
        source: linkRow.row.showLoading ? "qrc:/qt/qml/App/assets/images/ic_testing_normal.svg"
              : linkRow.linkState === 2 ? "qrc:/qt/qml/App/assets/images/ic_mistake_normal.svg"
                                    : "qrc:/qt/qml/App/assets/images/ic_complete_normal.svg"
        rotation: linkRow.row.showLoading ? linkRow.turn * 360 : 0
    }
    // An address too long for the row ends in "..."; a huge one is first cut to about a line.
    QZLinkText {
        objectName: "subjectManagerLinkUrl"
        x: 20 + 18 + 8
        width: parent.width - x - actions.width - 10
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -0.5
        fullText: SmallText.fitLines(linkRow.row.url !== undefined ? linkRow.row.url : "", 1)
        font.pixelSize: 14
        color: Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
    }
    Row {
        id: actions
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -0.5
        Text {
            objectName: "subjectManagerLinkRetry"
            visible: linkRow.linkState === 2
            width: 40
            height: 40
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: "重试"
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: "#8D65FF"
            MouseArea {
                anchors.fill: parent
                onClicked: linkRow.retryTapped(linkRow.row.taskId)
            }
        }
        Item {
            objectName: "subjectManagerLinkDelete"
            visible: linkRow.linkState === 2 || linkRow.linkState === 1
            width: 40
            height: 40
            Image {
                anchors.centerIn: parent
                width: 10
                height: 10
                source: "qrc:/qt/qml/App/assets/images/ic_delete_gray_normal.svg"
                sourceSize: Qt.size(20, 20)
            }
            MouseArea {
                anchors.fill: parent
                onClicked: linkRow.deleteTapped(linkRow.row)
            }
        }
        Item {
            visible: linkRow.linkState !== 2 && linkRow.linkState !== 1
            width: 45
            height: 40
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Colors.colorsTheme("#FFF2F3F4", "#FF26262B")
    }
}
