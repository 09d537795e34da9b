pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// Template four: one topic as a cover card (134 high, darkened) with its title and latest feed
// lines on a dotted timeline, and, when it has at least five comments, the drifting comment strip.
Item {
    id: root
    objectName: "discoverTemplateFour"

    property discoverTemplateFourView view
    property string trackColumnId: ""
    property QZDiscoverPageState pageState: null

    // The header keeps its fixed height: the lines that fit under the title are shown.
    readonly property var feedLines: view.feedLines.slice(0, 3)

    height: card.height

    Rectangle {
        id: card
        x: 7
        width: root.width - 14
        height: header.height + (strip.visible ? strip.height : 0)
        radius: 12
        clip: true
        color: Colors.colorsTheme("#FFFFFFFF", "#FF212126")

        TapBack {
            id: header
            objectName: "discoverTemplateFourHeader"
            width: card.width
            height: 134
            onTap: if (root.pageState) root.pageState.openTopic(root.view.topic, false, root.trackColumnId)

            Item {
                width: card.width
                height: 134
                QZFasterImage {
                    id: cover
                    anchors.fill: parent
                    url: root.view.cover
                    opacity: 0
                    Component.onCompleted: opacity = 1
                    Behavior on opacity { NumberAnimation { duration: 1000; easing.type: Easing.OutCubic } }
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0; color: "#33000000" }
                        GradientStop { position: 1; color: "#66000000" }
                    }
                }
                Column {
                    x: 14
                    width: parent.width - 28
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 12
                    spacing: 4
                    Text {
                        width: parent.width
                        text: SmallText.fitLines(root.view.title, maximumLineCount)
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 20
                        font.bold: true
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    DottedLine {
                        width: parent.width
                        startPoint: Qt.point(5, 10)
                        endPoint: Qt.point(5, Math.max(10, lines.height - 10))
                        gradientStops: [{ "position": 0, "color": "#FFFFFFFF" }, { "position": 1, "color": "#66FFFFFF" }]
                        intervalLength: 2
                        lineLength: 2
                        strokeWidth: 1.5
                        Column {
                            id: lines
                            width: parent.width
                            Repeater {
                                model: root.feedLines
                                delegate: Row {
                                    required property string modelData
                                    spacing: 8
                                    height: 21
                                    Rectangle {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 10
                                        height: 10
                                        radius: 5
                                        color: "#4DFFFFFF"
                                        Rectangle {
                                            anchors.centerIn: parent
                                            width: 6
                                            height: 6
                                            radius: 3
                                            color: "white"
                                        }
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: lines.width - 18
                                        text: SmallText.fitLines(parent.modelData, maximumLineCount)
                                        textFormat: Text.PlainText
                                        color: "white"
                                        font.pixelSize: 14
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        AutoScrollWidget {
            id: strip
            y: header.height
            width: card.width
            visible: root.view.showComments
            topRow: root.view.topRow
            bottomRow: root.view.bottomRow
            TapHandler {
                onTapped: if (root.pageState) root.pageState.openTopic(root.view.topic, true, root.trackColumnId)
            }
        }
    }
}
