pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// Template one: a topic group on its picture (111 high) with the group's name and description over
// it, and a card listing every topic of the group.
Item {
    id: root
    objectName: "discoverTemplateOne"

    property discoverTemplateOneView view
    property string trackColumnId: ""
    property QZDiscoverPageState pageState: null

    readonly property var topics: view.topics

    height: 86 + card.height

    QZFasterImage {
        x: 7
        width: root.width - 14
        height: 111
        borderRadius: 12
        url: AppScreenMedia.isDark ? root.view.bgDark : root.view.bgLight
    }

    Column {
        x: 7 + 14
        y: 14
        width: root.width - 14 - 28
        spacing: 4
        Text {
            width: parent.width
            text: SmallText.fitLines(root.view.name, maximumLineCount)
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 16
            font.bold: true
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            width: parent.width
            text: SmallText.fitLines(root.view.desc, maximumLineCount)
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 14
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
        }
    }

    Rectangle {
        id: card
        x: 7
        y: 86
        width: root.width - 14
        height: Math.max(12, rows.height + 12)
        radius: 12
        color: Colors.colorsTheme("#FFFFFFFF", "#FF212126")

        Column {
            id: rows
            y: 6
            width: parent.width
            Repeater {
                model: root.topics
                delegate: TapBack {
                    id: topicRow
                    required property discoverTopicRow modelData
                    width: rows.width
                    height: 62
                    type: TapBackType.Background
                    backgroundColor: Colors.colorsTheme("#FFF2F3F4", "#FF2A2A30")
                    onTap: if (root.pageState) root.pageState.openTopic(modelData.topic, false, root.trackColumnId)
                    TopicItem { width: rows.width; row: topicRow.modelData }
                }
            }
        }
    }
}
