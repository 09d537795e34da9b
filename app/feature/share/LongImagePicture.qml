pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The long picture of an event topic as it is saved: header with logo, title and date, the
// timeline card (at most ten entries with their decorations) and the QR code footer, on the
// purple background. Every server text is plain text; the entry titles escape theirs in C++.
Rectangle {
    id: root
    objectName: "longImagePicture"
    property LongImagePageState pageState: null
    readonly property var entries: pageState ? pageState.entries : []
    readonly property var decorations: pageState ? pageState.decorations : []
    function image(name) { return "qrc:/qt/qml/App/assets/images/" + name + ".svg" }

    // Its own width, not the window's: the saved picture is the same on every window.
    width: pageState ? pageState.pictureWidth : 0
    height: body.height
    color: "#BBA0FF"

    Image {
        id: head
        width: root.width
        height: 200
        source: root.image("img_head_pur_normal")
        sourceSize: Qt.size(root.width, 200)
        fillMode: Image.PreserveAspectCrop
    }
    // The header's drawing (a screen on its stand) where the header picture's design puts it,
    // cropped to fill like the picture, unless that covers the logo, the title or the date: then
    // at the nearest free spot of the header above what follows it; hidden without one. Its asset
    // ends where its strokes do, so its frame is what it draws.
    Image {
        id: headDecoration
        objectName: "longImageHeadDecoration"
        // The header picture's design size and the drawing's bounds in it.
        readonly property size design: Qt.size(360, 155)
        readonly property rect drawn: Qt.rect(128, 50, 104, 68)
        readonly property real cropScale: Math.max(head.width / design.width, head.height / design.height)
        readonly property rect preferred: Qt.rect(
            (head.width - design.width * cropScale) / 2 + drawn.x * cropScale,
            (head.height - design.height * cropScale) / 2 + drawn.y * cropScale,
            drawn.width * cropScale, drawn.height * cropScale)
        readonly property point headerAt: Qt.point(body.x + headerColumn.x, body.y + headerColumn.y)
        readonly property var taken: [
            Qt.rect(headerAt.x + appLogo.x, headerAt.y + appLogo.y, appLogo.paintedWidth, appLogo.height),
            Qt.rect(headerAt.x + headTitle.x, headerAt.y + headTitle.y, headTitle.contentWidth, headTitle.contentHeight),
            Qt.rect(headerAt.x + timePill.x, headerAt.y + timePill.y, timePill.width, timePill.height)
        ]
        // Down to whatever follows the header (the card, or the footer).
        readonly property rect area: Qt.rect(0, 0, root.width,
            Math.min(head.height, body.y + headerColumn.y + headerColumn.height + body.spacing))
        readonly property rect frame: root.pageState && root.width > 0
            ? root.pageState.placeDecoration(preferred, taken, area) : Qt.rect(0, 0, 0, 0)
        visible: frame.width > 0
        x: frame.x
        y: frame.y
        width: frame.width
        height: frame.height
        source: root.image("img_head_screen_normal")
        sourceSize.width: Math.ceil(drawn.width * cropScale) * 2
        sourceSize.height: Math.ceil(drawn.height * cropScale) * 2
    }
    Image {
        anchors.bottom: parent.bottom
        width: root.width
        height: 120
        source: root.image("img_bottom_normal")
        sourceSize: Qt.size(root.width, 120)
        fillMode: Image.PreserveAspectCrop
    }

    Column {
        id: body
        width: root.width
        topPadding: 30
        bottomPadding: 30
        spacing: 20

        // Header.
        Column {
            id: headerColumn
            x: 20
            width: root.width - 40
            spacing: 10
            Image {
                id: appLogo
                height: 30
                width: 124
                source: root.image("img_app_normal")
                sourceSize: Qt.size(248, 60)
                fillMode: Image.PreserveAspectFit
                horizontalAlignment: Image.AlignLeft
            }
            Text {
                id: headTitle
                objectName: "longImageTitle"
                width: parent.width
                text: SmallText.fitLines(root.pageState ? root.pageState.topicTitle : "", maximumLineCount)
                textFormat: Text.PlainText
                color: "#FFFFFF"
                font.pixelSize: 24
                font.bold: true
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Item {
                id: timePill
                width: timeText.implicitWidth + 20
                height: 20
                // Every corner but the bottom-left one is round.
                Rectangle { anchors.fill: parent; radius: 10; color: "#33FFFFFF" }
                Text {
                    id: timeText
                    objectName: "longImageTime"
                    anchors.centerIn: parent
                    text: "截止至 " + (root.pageState ? root.pageState.formatTime : "")
                    textFormat: Text.PlainText
                    color: "#FFFFFF"
                    font.pixelSize: 12
                }
            }
        }

        // The timeline card.
        Rectangle {
            id: card
            objectName: "longImageCard"
            visible: root.entries.length > 0
            x: 20
            width: root.width - 40
            height: visible ? cardBody.height : 0
            radius: 16
            color: "#FFFFFF"
            border.width: 2
            border.color: "#E0CBFF"

            DottedLine {
                x: 27
                y: 20 + 8
                width: 1
                height: Math.max(0, entryColumn.height - 8)
                color: "#A8B2BD"
                startPoint: Qt.point(0, 0)
                endPoint: Qt.point(0, 10001)
            }

            Column {
                id: cardBody
                width: parent.width
                topPadding: 20
                bottomPadding: 20
                spacing: 20
                Column {
                    id: entryColumn
                    width: parent.width
                    spacing: 18
                    Repeater {
                        id: entryRepeater
                        model: root.entries
                        delegate: Item {
                            id: entry
                            required property var modelData
                            objectName: "longImageEntry"
                            width: entryColumn.width
                            height: entryTexts.height
                            readonly property bool first: entry.modelData.first
                            // What the decorations leave free, in the card's coordinates: the dot,
                            // the time and the text as far as they are drawn.
                            readonly property real entryTop: cardBody.y + entryColumn.y + entry.y
                            readonly property var areas: [
                                Qt.rect(dot.x, entry.entryTop + dot.y, dot.width, dot.height),
                                Qt.rect(entryTexts.x, entry.entryTop + timeLabel.y, timeLabel.contentWidth, timeLabel.contentHeight),
                                Qt.rect(entryTexts.x, entry.entryTop + titleLabel.y, titleLabel.contentWidth, titleLabel.contentHeight)
                            ]
                            Rectangle {
                                id: dot
                                x: 27 - width / 2
                                y: 8 - height / 2
                                width: entry.first ? 14 : 8
                                height: width
                                radius: width / 2
                                color: entry.first ? Qt.rgba(0x8D / 255, 0x65 / 255, 1, 102 / 255) : "#A8B2BD"
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: entry.first ? 7 : 5
                                    height: width
                                    radius: width / 2
                                    color: entry.first ? "#8D65FF" : "#FFFFFF"
                                }
                            }
                            Column {
                                id: entryTexts
                                x: 45
                                width: parent.width - 45 - 20
                                spacing: 4
                                Text {
                                    id: timeLabel
                                    width: parent.width
                                    text: entry.modelData.time
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    font.bold: entry.first
                                    color: entry.first ? "#8D65FF" : "#A8B2BD"
                                }
                                SpanTitle {
                                    id: titleLabel
                                    width: parent.width
                                    tags: entry.modelData.tags
                                    title: entry.modelData.text
                                    font.pixelSize: 14
                                    font.bold: entry.first
                                    color: entry.first ? "#8D65FF" : "#242A32"
                                }
                            }
                        }
                    }
                }
                Text {
                    id: hintLabel
                    objectName: "longImageHint"
                    visible: root.pageState !== null && root.pageState.showHint
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "扫描二维码查看完整脉络"
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: "#8D65FF"
                }
            }

            // The texts and dots of the card, which no decoration covers.
            readonly property var taken: {
                let areas = [];
                for (let i = 0; i < entryRepeater.count; ++i) {
                    const entry = entryRepeater.itemAt(i);
                    if (entry)
                        areas = areas.concat(entry.areas);
                }
                if (hintLabel.visible)
                    areas.push(Qt.rect(hintLabel.x + (hintLabel.width - hintLabel.contentWidth) / 2,
                                       cardBody.y + hintLabel.y, hintLabel.contentWidth, hintLabel.contentHeight));
                return areas;
            }
            // Each at its anchor on the card, else at the nearest spot that covers no text, on the
            // card or on the margin of 20 around it (the picture's free edge and the gaps above and
            // below).
            readonly property var decorationFrames: root.pageState && card.visible
                ? root.pageState.placeDecorations(Qt.size(card.width, card.height), card.taken, 20) : []

            // Decorations over the card.
            Repeater {
                model: root.decorations
                delegate: Image {
                    id: decoration
                    required property var modelData
                    required property int index
                    readonly property rect frame: card.decorationFrames.length > decoration.index
                        ? card.decorationFrames[decoration.index] : Qt.rect(0, 0, 0, 0)
                    objectName: "longImageDecoration" + index
                    visible: modelData.shown && frame.width > 0
                    x: frame.x
                    y: frame.y
                    width: frame.width
                    height: frame.height
                    sourceSize: Qt.size(112, 80)
                    source: root.image(modelData.source)
                }
            }
        }

        // Footer: the QR code of the service and the invitation.
        Row {
            x: 20
            spacing: 14
            Item {
                width: 82
                height: 82
                QZDefaultImageCover {
                    anchors.fill: parent
                    visible: qr.status !== Image.Ready
                }
                QZNetworkImage {
                    id: qr
                    objectName: "longImageQr"
                    anchors.fill: parent
                    url: root.pageState ? root.pageState.qrcodeUrl : ""
                    sourceSize: Qt.size(164, 164)
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Item {
                    width: hint.implicitWidth + 20
                    height: 20
                    Rectangle { anchors.fill: parent; radius: 10; color: "#33FFFFFF" }
                    Text {
                        id: hint
                        anchors.centerIn: parent
                        text: "扫描二维码下载LumoZOL"
                        textFormat: Text.PlainText
                        color: "#FFFFFF"
                        font.pixelSize: 12
                    }
                }
                Text { text: "查看最新进展"; textFormat: Text.PlainText; color: "#FFFFFF"; font.pixelSize: 14 }
                Text { text: "与热门观点"; textFormat: Text.PlainText; color: "#FFFFFF"; font.pixelSize: 14 }
            }
        }
        Item { width: 1; height: 40 }
    }
}
