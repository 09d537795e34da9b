import QtQuick
import App.common
import App.common.widgets
import App.feature

// A topic of the topics tab or of a featured collection: icon, title (with "事件追踪" on event topics
// of a featured collection), description, the creator pill with "创建" and the subscriber count,
// and the subscribe button (a spinner while it works).
Item {
    id: root
    objectName: "discoverTopicCell"

    property var topic
    property string title: ""
    property string description: ""
    property string icon: ""
    property bool isEvent: false
    property bool isSubscribed: false
    property string subscribeText: ""
    property string creatorName: ""
    property int trackPage: -1

    readonly property bool showEventTag: isEvent && (trackPage === 3 || trackPage === 34)

    implicitHeight: 64
    height: implicitHeight

    SearchTopicCellState {
        id: cellState
    }

    Rectangle {
        id: iconFrame
        width: 64
        height: 64
        radius: 20
        color: Colors.colorsTheme("#FFF2F3F4", "#FF1C1D21")
        border.width: 0.5
        border.color: Colors.colorsTheme("#1A000000", "#1AFFFFFF")
        QZFasterImage {
            anchors.fill: parent
            anchors.margins: 0.5
            url: root.icon
            borderRadius: 20
        }
    }

    Column {
        anchors.left: iconFrame.right
        anchors.leftMargin: 12
        anchors.right: action.left
        anchors.rightMargin: 10
        anchors.verticalCenter: iconFrame.verticalCenter
        spacing: 3
        Row {
            width: parent.width
            spacing: 4
            Text {
                id: titleText
                objectName: "discoverTopicTitle"
                width: Math.min(implicitWidth, parent.width - (tag.visible ? tag.width + 4 : 0))
                text: SmallText.fitLines(root.title, maximumLineCount)
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                color: Colors.colorsTheme("#FF242A32", "#FFE6E8EB")
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            QZTagWidget {
                id: tag
                objectName: "discoverTopicEventTag"
                visible: root.showEventTag
                anchors.verticalCenter: titleText.verticalCenter
                text: "事件追踪"
            }
        }
        Text {
            visible: root.description.length > 0
            width: parent.width
            text: SmallText.fitLines(root.description, maximumLineCount)
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Colors.colorsTheme("#FF646B72", "#FFA8B2BD")
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Row {
            objectName: "discoverTopicCreatorLine"
            width: parent.width
            spacing: 4
            Rectangle {
                visible: root.creatorName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(creator.implicitWidth + 14, parent.width * 0.5)
                height: creator.implicitHeight + 2
                radius: height / 2
                color: Colors.colorsTheme("#FFF2F6F9", "#FF2A2A30")
                Text {
                    id: creator
                    anchors.centerIn: parent
                    width: parent.width - 14
                    text: SmallText.fitLines(root.creatorName, maximumLineCount)
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: Colors.colorsTheme("#FF646B72", "#FFA8B2BD")
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignHCenter
                }
            }
            Text {
                visible: root.creatorName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: "创建"
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Colors.colorsTheme("#FFA8B2BD", "#FF5C6168")
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: root.creatorName.length > 0 ? 6 : 0
                text: root.subscribeText
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Colors.colorsTheme("#FFA8B2BD", "#FF5C6168")
                maximumLineCount: 1
            }
        }
    }

    Item {
        id: action
        anchors.right: parent.right
        anchors.verticalCenter: iconFrame.verticalCenter
        width: 48
        height: 24
        QZBaseButton {
            objectName: "discoverTopicSubscribe"
            visible: !cellState.busy
            anchors.fill: parent
            type: BaseButtonType.Btn_1
            buttonWidth: 48
            buttonHeight: 24
            backgroundColor: "transparent"
            didEdit: root.isSubscribed
            action: function() { cellState.tapSubscribe(root.topic, root.trackPage, root) }
        }
        LoadingWidget {
            anchors.centerIn: parent
            width: 22
            height: 22
            visible: cellState.busy
        }
    }
}
