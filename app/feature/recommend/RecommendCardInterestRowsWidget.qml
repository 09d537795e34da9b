pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// A topic card with rows: the topic's icon under a dark veil, the recommendation reason, title
// and description, and as many of its latest items as fit, each row opening its item.
Item {
    id: root
    property var card: null

    readonly property real headerHeight: RecommendCardLayout.rowsHeaderHeight(card ? card.title : "",
                                                                              card ? card.description : "", width)
    readonly property int rowCount: RecommendCardLayout.rowCount(height, headerHeight)
    readonly property real panelTop: RecommendCardLayout.rowsPanelTop(height, rowCount)
    readonly property var rows: card ? card.feeds.slice(0, rowCount) : []

    // Its placeholder (while it loads, or when it fails) is dark, as the picture behind the veil
    // would be for the white texts over it.
    QZFasterImage {
        width: parent.width
        height: Math.max(0, root.panelTop + 22)
        url: root.card ? root.card.icon : ""
        placeholderColor: Colors.colorsTheme("#FF646B72", "#FF3A3A40")
    }
    Rectangle {
        anchors.fill: parent
        color: "#242A32"
        opacity: 0.4
    }

    // The reason label: only its bottom-right corner is rounded.
    Item {
        id: reasonBox
        visible: reasonText.text.length > 0
        width: reasonText.implicitWidth + 35
        height: 35
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        // Only the bottom-right corner is round.
        layer.effect: RoundedMask { radius: 0; bottomRightRadius: 22 }
        Rectangle {
            anchors.fill: parent
            color: AppScreenMedia.isDark ? "#66000000" : "#B3FFFFFF"
        }
        Text {
            id: reasonText
            x: 15
            y: 8
            text: root.card ? root.card.reason : ""
            textFormat: Text.PlainText
            // On the dark theme's black label the text takes the light side of its pair.
            color: Colors.colorsTheme("#FF242A32")
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
    }

    Column {
        x: 20
        y: 59
        width: parent.width - 40
        spacing: 9
        Text {
            objectName: "rowsTitle"
            width: parent.width
            text: SmallText.fitLines(root.card ? root.card.title : "", maximumLineCount)
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 30
            font.weight: Font.Medium
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            text: SmallText.fitLines(root.card ? root.card.description : "", maximumLineCount)
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 14
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
    }

    Rectangle {
        objectName: "rowsPanel"
        y: root.panelTop
        width: parent.width
        height: root.height - root.panelTop
        radius: 22
        color: Colors.colorsTheme("#FFFFFF")

        Column {
            width: parent.width
            Repeater {
                model: root.rows
                delegate: QZButton {
                    id: row
                    required property var modelData
                    objectName: "recommendFeedRow"
                    width: root.width
                    height: 100
                    action: () => Navigation.openFeed(modelData.live ? modelData.live : modelData.feed,
                                                    TrackPage.TrackPage.recommend, root.card.referId)

                    Item {
                        y: 25
                        width: row.width
                        height: 75
                        Text {
                            x: 25
                            width: parent.width - 50 - thumb.width - (thumb.width > 0 ? 25 : 0)
                            height: 75
                            text: SmallText.fitLines(row.modelData.rowText, maximumLineCount)
                            textFormat: Text.PlainText
                            color: Colors.colorsTheme("#242A32")
                            font.pixelSize: 16
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                        Item {
                            id: thumb
                            anchors.right: parent.right
                            anchors.rightMargin: 25
                            width: row.modelData.displayUrl.length > 0 ? 75 : 0
                            height: 75
                            QZFasterImage {
                                anchors.fill: parent
                                visible: parent.width > 0
                                url: row.modelData.displayUrl
                                borderRadius: GraphicsInfo.api !== GraphicsInfo.Software ? 10 : 0
                            }
                            Image {
                                anchors.centerIn: parent
                                visible: parent.width > 0 && row.modelData.isVideo
                                source: "qrc:/qt/qml/App/assets/images/ic_play_small_normal.svg"
                                width: 24
                                height: 24
                                sourceSize: Qt.size(48, 48)
                            }
                        }
                    }
                }
            }
        }
    }
}
