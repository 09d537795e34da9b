pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The vote card of an event topic's chat room: the question and one row per option. A tap on an
// option votes once; then every row turns into a result bar of its share with its count.
Item {
    id: root
    objectName: "voteWidget"

    property ChatRoomHolder chatRoomData: null
    property string topicId: ""
    // A vote of this card succeeded (`ok` is true).
    signal voted(bool ok)
    readonly property SubjectVoteVm voteVm: vm

    width: parent ? parent.width : 375
    height: card.height + 7
    visible: vm.hasVote

    SubjectVoteVm {
        id: vm
        topicId: root.topicId
        chatRoomData: root.chatRoomData
        onVoteFinished: ok => root.voted(ok)
    }

    Rectangle {
        id: card
        x: 20
        width: root.width - 40
        height: column.height + 28
        radius: 6
        color: Colors.colorsTheme("#FFFFFF", "#2C2C30")

        Column {
            id: column
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 10

            Text {
                objectName: "voteTitle"
                width: parent.width
                text: SmallText.fitLines(vm.title, maximumLineCount)
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Colors.colorsTheme("#242A32")
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Repeater {
                model: vm.optionCount
                delegate: VoteAnimWidget {
                    required index
                    width: column.width
                    voteVm: vm
                    fullBarWidth: root.width - 68
                }
            }
        }
    }
}
