import QtQuick
import App.common
import App.common.widgets
import App.feature

// One matching topic: icon (with "事件追踪" on event topics), the title and description with the
// hit in colour, the subscriber count and the subscribe button (a spinner while it works). The
// texts come as styled text built in C++, every server piece escaped there.
Item {
    id: root
    objectName: "searchTopicCell"
    property var topic
    property string titleStyled: ""
    property string descriptionStyled: ""
    property bool showDescription: false
    property string icon: ""
    property bool isEvent: false
    property bool isSubscribed: false
    property string subscribeText: ""
    property int trackPage: -1
    property real topMargin: 0
    signal exposed()

    implicitHeight: topMargin + 72
    height: implicitHeight

    SearchTopicCellState {
        id: cellState
    }

    MouseArea {
        anchors.fill: parent
        onClicked: Navigation.openSubject(root.topic, false, true, root.trackPage)
    }

    Rectangle {
        id: iconFrame
        x: 14
        y: root.topMargin
        width: 72
        height: 72
        radius: 26
        color: Colors.colorsTheme("#F2F3F4", "#1C1D21")
        border.width: 0.5
        border.color: Colors.colorsTheme("#1A000000", "#1AFFFFFF")
        QZFasterImage {
            anchors.fill: parent
            anchors.margins: 0.5
            url: root.icon
            borderRadius: 26
        }
        QZTagWidget {
            objectName: "searchTopicEventTag"
            visible: root.isEvent
            y: 60
            anchors.horizontalCenter: parent.horizontalCenter
            type: QZTagType.Middle
            text: "事件追踪"
        }
    }

    Column {
        anchors.left: iconFrame.right
        anchors.leftMargin: 12
        anchors.right: action.left
        anchors.rightMargin: 10
        anchors.verticalCenter: iconFrame.verticalCenter
        spacing: 2
        Text {
            objectName: "searchTopicTitle"
            width: parent.width
            text: root.titleStyled
            textFormat: Text.StyledText
            font.pixelSize: 16
            font.bold: true
            color: Colors.colorsTheme("#242A32", "#E6E8EB")
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "searchTopicDescription"
            visible: root.showDescription
            width: parent.width
            text: root.descriptionStyled
            textFormat: Text.StyledText
            font.pixelSize: 14
            color: Colors.colorsTheme("#646B72", "#A8B2BD")
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item { width: 1; height: 4 }
        Text {
            width: parent.width
            text: root.subscribeText
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Colors.colorsTheme("#A8B2BD", "#5C6168")
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Item {
        id: action
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: iconFrame.verticalCenter
        width: 48
        height: 24
        QZBaseButton {
            objectName: "searchTopicSubscribe"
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

    FocusDetector {
        anchors.fill: parent
        policy: VisibilityPolicy.Center
        onVisibilityGained: root.exposed()
    }
}
