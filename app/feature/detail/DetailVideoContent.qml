import QtQuick
import App.common
import App.common.widgets
import App.feature

// The body of the detail page for a video item on phones: a black page with the item's first video
// in the shared inline player, its source and description (two lines, expandable), the app bar in
// its opaque style and the comment bar in its dark form.
Rectangle {
    id: root
    objectName: "detailVideoContent"
    property FeedDetailPageState pageState
    property string routeId: ""
    readonly property alias contentState: st
    readonly property alias appBar: appBar
    readonly property alias commentBar: commentBar
    property bool expanded: false

    color: "#000000"

    DetailContentState {
        id: st
        page: root.pageState
        routeId: root.routeId
    }
    Component.onCompleted: {
        st.start(root)
        st.bindAppBar(appBar.barState)
        st.bindCommentBar(commentBar.barState)
    }
    Component.onDestruction: st.dispose()

    Item {
        id: playerArea
        objectName: "detailVideoArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: commentBar.top

        FileLoader {
            anchors.centerIn: parent
            width: parent.width
            height: item && st.video ? Math.min(parent.height, width / Math.max(st.video.whr, 0.01)) : 0
            // The player is made with the content state in hand, so it starts on the video.
            file: st.video !== undefined && st.video !== null ? Qt.resolvedUrl("DetailVideoPlayer.qml") : ""
            properties: ({ contentState: st })
        }

        // The source and the description over a dark gradient along the bottom.
        Rectangle {
            id: descBlock
            objectName: "detailVideoDesc"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 3
            height: descColumn.height + 14 + 16
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.8) }
            }
            Column {
                id: descColumn
                x: 20
                y: 14
                width: parent.width - 40
                spacing: 10
                Text {
                    width: parent.width
                    text: SmallText.fitLines(st.sourceName, maximumLineCount)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 16
                    font.weight: Font.Medium
                    color: "#FFFFFF"
                }
                Flickable {
                    width: parent.width
                    height: Math.min(descText.height, root.expanded ? 127 : descText.height)
                    contentHeight: descText.height
                    clip: true
                    interactive: root.expanded && descText.height > 127
                    Text {
                        id: descText
                        objectName: "detailVideoDescText"
                        width: parent.width
                        text: SmallText.fitLines(st.desc, maximumLineCount)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: root.expanded ? 10000 : 2
                        elide: Text.ElideRight
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: "#FFFFFF"
                    }
                }
            }
            MouseArea {
                anchors.fill: parent
                enabled: descText.lineCount > 2 || descText.truncated || root.expanded
                onClicked: root.expanded = !root.expanded
            }
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 3
            color: "#111111"
        }
    }

    CommentWidget {
        id: commentBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        forceBlack: true
        trackPage: TrackPage.TrackPage.contentDetail
        zolAnimationView: Component { QZAnimationView {} }
    }

    DetailAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 44 + AppScreenMedia.safaTop
        opaque: true
        routeId: root.routeId
        onBackTapped: Navigation.back(root)
    }
    Connections {
        target: appBar.barState
        function onSubscribeRequested() {
            if (root.pageState)
                root.pageState.hideGuide()
        }
    }
}
