import QtQuick
import App

// One feed item of the favourites and recent-reads lists: title and text, the cover at the right,
// then the topic line with the list's time and, on the favourites list, the favourite toggle. It
// stands where the home feed's common cell will go once that cell exists.
Rectangle {
    id: root
    objectName: "accountFeedCell"

    property string title: ""
    property string text: ""
    property string cover: ""
    property bool isVideo: false
    property string topicTitle: ""
    property string topicIcon: ""
    property string showTime: ""
    property bool showCollect: false
    property bool isCollected: false
    signal tapped()
    signal collectTapped()

    readonly property bool hasCover: cover.length > 0
    readonly property string assets: "qrc:/qt/qml/App/assets/images/"

    implicitHeight: Math.max(content.height, hasCover ? 84 : 0) + 32
    height: implicitHeight
    color: Colors.colorsTheme("#FFFFFF", "#121316")

    TapBack {
        anchors.fill: parent
        type: TapBackType.Background
        onTap: root.tapped()
    }

    Column {
        id: content
        x: 16
        y: 16
        width: root.width - 32 - (root.hasCover ? 112 + 12 : 0)
        spacing: 8

        Text {
            objectName: "accountFeedTitle"
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.weight: Font.DemiBold
            lineHeight: 1.2
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Colors.colorsTheme("#242A32", "#E6E8EB")
        }
        Text {
            visible: root.text.length > 0
            width: parent.width
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: 14
            lineHeight: 1.2
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Colors.colorsTheme("#646B72", "#A8B2BD")
        }
        Item {
            width: parent.width
            height: 20
            Row {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (collect.visible ? collect.width + 8 : 0)
                spacing: 6
                Rectangle {
                    visible: root.topicIcon.length > 0
                    width: 16
                    height: 16
                    radius: 5
                    clip: true
                    color: Colors.colorsTheme("#F2F3F4", "#1C1D21")
                    anchors.verticalCenter: parent.verticalCenter
                    QZNetworkImage {
                        anchors.fill: parent
                        url: root.topicIcon
                        sourceSize: Qt.size(32, 32)
                        fillMode: Image.PreserveAspectCrop
                    }
                }
                Text {
                    objectName: "accountFeedTopic"
                    width: Math.min(implicitWidth, parent.width - timeText.implicitWidth - 30)
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.topicTitle
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Colors.colorsTheme("#646B72", "#A8B2BD")
                }
                Text {
                    id: timeText
                    objectName: "accountFeedTime"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.showTime
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: "#A8B2BD"
                }
            }
            Image {
                id: collect
                objectName: "accountFeedCollect"
                visible: root.showCollect
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                sourceSize: Qt.size(40, 40)
                source: root.assets + (root.isCollected ? "ic_collect_pressed.svg"
                                                        : (AppScreenMedia.isDark ? "ic_collect_night.svg"
                                                                                 : "ic_collect_normal.svg"))
                // Takes the press, so the row under it does not open the item.
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -10
                    onClicked: root.collectTapped()
                }
            }
        }
    }

    Rectangle {
        visible: root.hasCover
        x: root.width - 16 - 112
        y: 16
        width: 112
        height: 84
        radius: 6
        clip: true
        color: Colors.colorsTheme("#F2F3F4", "#1C1D21")
        QZNetworkImage {
            anchors.fill: parent
            url: root.cover
            sourceSize: Qt.size(224, 168)
            fillMode: Image.PreserveAspectCrop
        }
        Image {
            visible: root.isVideo
            anchors.centerIn: parent
            width: 28
            height: 28
            sourceSize: Qt.size(56, 56)
            source: root.assets + "ic_play_small_normal.svg"
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        x: 16
        width: root.width - 32
        height: 1
        color: Colors.colorsTheme("#F2F3F4", "#1C1D21")
    }
}
