import QtQuick
import App

// The topic's chat-room sheet ("Lumo热聊室"): its title row (a tap asks the host to close it), the
// topic's vote card as the first row and the comment entry at the bottom. The room's comment list
// with replies and likes comes with the comment features; this sheet already keeps the room data
// current (a posted comment goes to the front and the strip follows).
Rectangle {
    id: root
    objectName: "eventCommentListPage"

    property string topicId: ""
    property ChatRoomHolder chatRoomData: null
    property SubjectEventSheetState sheetState: null
    // Open, the sheet reaches the top of the page; its rows start below the topic page's bar.
    property real topInset: 0
    readonly property alias input: inputState

    color: Colors.colorsTheme("#FFFFFF", "#1C1C1E")
    radius: 12

    EventChatRoomInput {
        id: inputState
        topicId: root.topicId
        chatRoomData: root.chatRoomData
    }

    // Asked for the keyboard: the entry opens once the sheet has settled.
    Connections {
        target: root.sheetState
        function onShown() {
            if (root.sheetState.keyboardRequested)
                keyboardDelay.restart()
        }
    }
    Timer {
        id: keyboardDelay
        interval: 100
        onTriggered: inputState.open(root)
    }

    Item {
        id: titleRow
        objectName: "chatRoomTitleRow"
        y: root.topInset
        width: root.width
        height: 56
        Text {
            anchors.centerIn: parent
            text: "Lumo热聊室"
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.bold: true
            color: Colors.colorsTheme("#242A32")
        }
        Image {
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 8
            sourceSize: Qt.size(32, 16)
            rotation: 180
            source: "qrc:/qt/qml/App/assets/images/ic_shouqi_night.svg"
        }
        TapHandler {
            onTapped: if (root.sheetState) root.sheetState.requestDismiss()
        }
    }

    Flickable {
        anchors.top: titleRow.bottom
        anchors.bottom: entry.top
        width: root.width
        contentHeight: rows.height
        clip: true
        Column {
            id: rows
            width: root.width
            VoteWidget {
                id: vote
                objectName: "chatRoomVote"
                width: parent.width
                chatRoomData: root.chatRoomData
                topicId: root.topicId
                onVoted: ok => {
                    if (!ok)
                        return
                    if (root.chatRoomData)
                        root.chatRoomData.voted(root.topicId)
                }
            }
            Rectangle {
                visible: vote.visible
                x: 20
                width: parent.width - 40
                height: 1
                color: Colors.colorsTheme("#F2F2F2", "#2C2C30")
            }
        }
    }

    // The comment entry.
    Rectangle {
        id: entry
        objectName: "chatRoomEntry"
        anchors.bottom: parent.bottom
        width: root.width
        height: 56 + AppScreenMedia.safaBottom
        color: root.color
        Rectangle {
            width: parent.width
            height: 1
            color: Colors.colorsTheme("#F2F2F2", "#2C2C30")
        }
        Rectangle {
            x: 20
            y: 10
            width: parent.width - 40
            height: 36
            radius: 18
            color: Colors.colorsTheme("#F5F5F5", "#2C2C30")
            Text {
                objectName: "chatRoomEntryText"
                x: 16
                width: parent.width - 32
                anchors.verticalCenter: parent.verticalCenter
                text: inputState.entryText
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: inputState.hasDraft ? Colors.colorsTheme("#242A32") : Colors.colorsTheme("#A8B2BD")
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            TapHandler {
                onTapped: inputState.open(root)
            }
        }
    }
}
