pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// One managed item: an 18 gap, then the title with its counts line and, unless the item is text
// only, its cover at the right (a play mark on videos); the delete control and a divider when the
// tab lets the user delete here.
Rectangle {
    id: root
    objectName: "subjectManagerFeedCell"

    property var feed: null
    property bool showDelete: false
    signal deleteTapped()
    signal tapped()

    readonly property bool pureText: feed !== null && feed.contentType === 0
    readonly property bool read: feed !== null && feed.isLocalRead

    width: parent ? parent.width : 375
    height: 18 + content.height + (showDelete ? 1 : 0) + (showDelete ? 0 : 14)
    color: Colors.backGround

    MouseArea {
        anchors.fill: parent
        onClicked: root.tapped()
    }

    Item {
        id: content
        x: 20
        y: 18
        width: root.width - 40
        height: root.pureText ? textColumn.height + 14 : (root.showDelete ? 95 + 14 : 95 + 4)

        Column {
            id: textColumn
            width: root.pureText ? parent.width : parent.width - 94 - 16
            spacing: 8
            Text {
                objectName: "subjectManagerFeedTitle"
                width: parent.width
                text: SmallText.fitLines(SubjectManagerFeedText.title(root.feed), maximumLineCount)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: 16
                lineHeight: 1.3
                color: root.read ? Colors.colorsTheme("#FFA8B2BD", "#FF919399")
                                 : Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
            }
            Item {
                visible: root.pureText
                width: parent.width
                height: 22
                SubjectManagerFeedFooter {
                    anchors.verticalCenter: parent.verticalCenter
                    feed: root.feed
                }
                BoundLoader {
                    active: root.showDelete
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: deleteControl
                }
            }
        }

        SubjectManagerFeedFooter {
            visible: !root.pureText
            anchors.left: parent.left
            y: 95 - height
            feed: root.feed
        }

        Column {
            visible: !root.pureText
            anchors.right: parent.right
            spacing: 6
            Rectangle {
                objectName: "subjectManagerFeedCover"
                width: 94
                height: root.showDelete ? 70 : 95
                radius: 8
                clip: true
                color: Colors.colorsTheme("#FFF2F3F4", "#FF2C2C31")
                QZNetworkImage {
                    anchors.fill: parent
                    url: root.feed && !root.pureText ? root.feed.displayUrl : ""
                    fillMode: Image.PreserveAspectCrop
                    sourceSize: Qt.size(188, 190)
                }
                Image {
                    objectName: "subjectManagerPlayIcon"
                    visible: root.feed !== null && root.feed.contentType === 2
                    anchors.centerIn: parent
                    width: 40
                    height: 40
                    source: "qrc:/qt/qml/App/assets/images/ic_play_normal.svg"
                    sourceSize: Qt.size(80, 80)
                }
            }
            BoundLoader {
                active: root.showDelete
                anchors.right: parent.right
                sourceComponent: deleteControl
            }
        }
    }

    Component {
        id: deleteControl
        Item {
            objectName: "subjectManagerFeedDelete"
            width: 22
            height: 19
            Image {
                anchors.centerIn: parent
                width: 10
                height: 10
                source: "qrc:/qt/qml/App/assets/images/ic_delete_gray_normal.svg"
                sourceSize: Qt.size(20, 20)
            }
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                onClicked: root.deleteTapped()
            }
        }
    }

    Rectangle {
        visible: root.showDelete
        anchors.bottom: parent.bottom
        x: 20
        width: root.width - 40
        height: 1
        color: Colors.colorsTheme("#FFF2F3F4", "#FF26262B")
    }
}
