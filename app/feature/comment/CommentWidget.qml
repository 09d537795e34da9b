import QtQuick
import App.common
import App.common.widgets
import App.feature

// The comment bar at the bottom of a content page and of the comment list sheet. The host gives
// the item (`barState.feed` or, from C++, the shared record) and, on the detail pages, the zol
// reaction view that sits over the zol button and calls `barState.zolAdd()` for each accepted tap.
Rectangle {
    id: root
    objectName: "commentWidget"
    property alias feed: st.feed
    // Decimal text; the bar then shows the item's live record (see CommentWidgetState).
    property alias feedId: st.feedId
    property alias isCommentList: st.isCommentList
    property alias forceBlack: st.forceBlack
    property alias trackPage: st.trackPage
    property Component zolAnimationView: null
    readonly property CommentWidgetState barState: st
    // 49 plus the bottom safe inset: the detail pages lay their content out above it.
    readonly property real commentWidgetBarHeight: 49 + AppScreenMedia.safaBottom
    // The whole width the bar works with (the page's width on the desktop).
    readonly property real screenWidth: width

    signal feedCommented(var comment)
    signal zolAdded()

    function colorsTheme(light, dark) {
        return (AppScreenMedia.isDark || st.forceBlack) ? Colors.hexColor(dark) : Colors.hexColor(light)
    }
    function icon(name) { return "qrc:/qt/qml/App/assets/images/" + name + ".svg" }
    function plainIcon(name) {
        return icon(name + ((AppScreenMedia.isDark || st.forceBlack) ? "_night" : "_normal"))
    }

    implicitHeight: commentWidgetBarHeight
    height: commentWidgetBarHeight
    color: colorsTheme("FFFFFF", "212126")

    CommentWidgetState {
        id: st
        onFeedCommented: (comment) => root.feedCommented(comment)
        onZolAdded: root.zolAdded()
    }

    Rectangle {
        objectName: "commentBarTopLine"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        opacity: 0.7
        visible: !st.forceBlack
        color: root.colorsTheme("EEEEF2", "2C2C31")
    }

    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 49

        Rectangle {
            id: entry
            objectName: "commentEntry"
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: st.isCommentList ? root.screenWidth - 40 : 0.42 * root.screenWidth - 20
            height: 32
            radius: 16
            color: root.colorsTheme("F5F5F7", "2C2C31")
            Text {
                objectName: "commentEntryText"
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: SmallText.fitLines(st.entryText, maximumLineCount)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 13
                color: st.hasDraft ? root.colorsTheme("5C6370", "C8C8CE") : root.colorsTheme("A8B2BD", "6B6B73")
            }
            MouseArea {
                anchors.fill: parent
                onClicked: st.clickCommentBar(root)
            }
        }

        Row {
            id: buttons
            visible: !st.isCommentList
            anchors.left: entry.right
            anchors.leftMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 0.58 * root.screenWidth - 40
            readonly property real cell: width / 4

            // Comments
            Item {
                objectName: "commentButton"
                width: buttons.cell
                height: 40
                Image {
                    id: commentIcon
                    anchors.centerIn: parent
                    width: 24; height: 24
                    sourceSize: Qt.size(48, 48)
                    source: root.plainIcon("ic_comment")
                }
                Text {
                    objectName: "commentCount"
                    visible: st.commentCount > 0
                    x: commentIcon.x + commentIcon.width - 6
                    y: commentIcon.y - 6
                    text: st.commentShow
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    color: root.colorsTheme("5C6370", "A8B2BD")
                }
                MouseArea { anchors.fill: parent; onClicked: st.openCommentList(root) }
            }

            // Zol
            Item {
                objectName: "zolButton"
                width: buttons.cell
                height: 40
                Image {
                    id: zolIcon
                    anchors.centerIn: parent
                    width: 24; height: 24
                    sourceSize: Qt.size(48, 48)
                    source: st.zolCount < 1 ? root.plainIcon("ic_like") : root.icon("ic_like_pressed")
                }
                Text {
                    objectName: "zolCount"
                    visible: st.zolCount > 0
                    x: zolIcon.x + zolIcon.width - 6
                    y: zolIcon.y - 6
                    text: st.zolShow
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    color: "#E84536"
                }
                Loader {
                    anchors.fill: parent
                    sourceComponent: root.zolAnimationView
                    property CommentWidgetState barState: st
                }
            }

            // Favourite
            Item {
                objectName: "collectButton"
                width: buttons.cell
                height: 40
                Image {
                    id: collectIcon
                    anchors.centerIn: parent
                    width: 24; height: 24
                    sourceSize: Qt.size(48, 48)
                    source: st.isCollected ? root.icon("ic_collect_pressed") : root.plainIcon("ic_collect")
                }
                Text {
                    objectName: "collectCount"
                    visible: st.collectedCount > 0
                    x: collectIcon.x + collectIcon.width - 6
                    y: collectIcon.y - 6
                    text: st.collectShow
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    color: st.isCollected ? "#E84536" : root.colorsTheme("5C6370", "A8B2BD")
                }
                MouseArea { anchors.fill: parent; onClicked: st.collect(root) }
            }

            // Share
            Item {
                objectName: "shareButton"
                width: buttons.cell
                height: 40
                Image {
                    anchors.centerIn: parent
                    width: 24; height: 24
                    sourceSize: Qt.size(48, 48)
                    source: root.plainIcon("ic_share_bottom")
                }
                MouseArea { anchors.fill: parent; onClicked: st.gotoMoreHelp(root) }
            }
        }
    }
}
