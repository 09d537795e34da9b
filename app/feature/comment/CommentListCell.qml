import QtQuick
import App.common
import App.common.widgets
import App.feature

// One comment of the feed comment list: avatar, nickname, text (six lines until tapped open) and
// time; highlighted while its delete sheet is open; a long press offers deletion to those allowed.
TapBack {
    id: root
    objectName: "commentListCell"

    property CommentListVM vm: null
    property int row: -1
    // The row's comment (a CommentBean), handed anew whenever it changes.
    property var shown: undefined
    readonly property var comment: shown
    readonly property bool expanded: comment ? comment.isExpanded : false
    signal exposed(string id)

    type: TapBackType.Background
    backgroundColor: comment && comment.isSelected ? Colors.colorsTheme("#F2F3F4", "#2C2C31")
                                                   : Colors.colorsTheme("#FFFFFF", "#212126")
    height: column.height + 24
    onLongPress: if (vm && vm.canDelete(row)) vm.longPress(root, row)

    QZCircleImageView {
        x: 20
        y: 12
        width: 28
        height: 28
        radius: 14
        url: root.comment ? root.comment.user.avatar : ""
    }

    Column {
        id: column
        x: 58
        y: 12
        width: root.width - 58 - 20
        spacing: 4

        Text {
            objectName: "commentNickname"
            width: parent.width
            text: SmallText.fitLines(root.comment ? root.comment.user.nickname : "", 1)
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.bold: true
            elide: Text.ElideRight
            color: Colors.colorsTheme("#646B72", "#A8ABB3")
        }
        Text {
            id: body
            objectName: "commentContent"
            width: parent.width
            text: SmallText.fitLines(root.comment ? root.comment.content : "", maximumLineCount)
            textFormat: Text.PlainText
            font.pixelSize: 15
            lineHeight: 1.2
            wrapMode: Text.Wrap
            maximumLineCount: root.expanded ? 100000 : 6
            elide: Text.ElideRight
            color: Colors.colorsTheme("#242A32", "#E6E6EB")
            TapHandler { onTapped: if (root.vm && body.truncated) root.vm.expand(root.row) }
        }
        Text {
            objectName: "commentExpand"
            visible: body.truncated && !root.expanded
            text: "... 展开"
            textFormat: Text.PlainText
            font.pixelSize: 15
            color: "#8D65FF"
            TapHandler { onTapped: if (root.vm) root.vm.expand(root.row) }
        }
        Text {
            text: root.comment ? root.comment.showTime : ""
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Colors.colorsTheme("#A8B2BD", "#6B6B73")
        }
    }

    FocusDetector {
        anchors.fill: parent
        policy: VisibilityPolicy.Center
        onVisibilityGained: if (root.vm) root.exposed(root.vm.commentIdAt(root.row))
    }
}
