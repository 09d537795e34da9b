import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets
import App.feature

// The link sheet: "取消" and "确定" above an optional sub-title and help text, the field for the
// link, the error line under it and, for a while after the clipboard was read, a bubble that
// offers the clipboard's link. `submit(link)` goes to the caller, who answers with `finish`.
Item {
    id: root
    objectName: "addContentLinkDialog"

    property bool isUrl: true
    property string title: ""
    property string subTitle: ""
    property string tips: ""
    property int heightDecreaseDelta: 0
    property int trackPage: -1
    readonly property alias linkState: linkState
    readonly property alias input: input
    readonly property real screenHeight: Window.window ? Window.window.height : 667
    readonly property int tipArrowPosition: subTitle.length > 0 && tips.length > 0 ? 168
                                          : subTitle.length > 0 ? 130 : tips.length > 0 ? 140 : 100

    signal submit(string link)
    signal cancelled()

    // The caller's answer: an empty text once it succeeded (it then closes the sheet itself).
    function finish(error) { linkState.finish(error) }
    // "取消", and the sheet's back action (Escape): refused while a submission runs.
    function back() {
        if (linkState.cancel()) {
            input.focus = false
            root.cancelled()
        }
    }
    // "确定", and Enter in the field while "确定" can be tapped.
    function confirm() {
        if (linkState.enableState)
            linkState.done()
    }

    width: parent ? parent.width : 375
    height: Math.max(260, screenHeight - 138 - heightDecreaseDelta)

    AddContentLinkDialogState {
        id: linkState
        isUrl: root.isUrl
        trackPage: root.trackPage
        onSubmitRequested: link => root.submit(link)
        onSubmitted: success => { if (success) input.focus = false }
        // The check may cut the field down to the link alone, and the bubble may fill it.
        onChanged: if (input.text !== linkState.text) input.text = linkState.text
    }

    Component.onCompleted: {
        input.forceActiveFocus()
        linkState.start()
    }

    // A tap outside the controls drops the focus and the suggestion.
    MouseArea {
        anchors.fill: parent
        onClicked: {
            input.focus = false
            linkState.clickEmpty()
        }
    }

    Column {
        id: column
        x: 14
        y: 20
        width: parent.width - 28

        Item {
            width: parent.width
            height: 24
            Text {
                objectName: "addContentLinkCancel"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "取消"
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: "#888888"
                opacity: linkState.isIdle ? 1 : 0.2
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    onClicked: root.back()
                }
            }
            Text {
                anchors.centerIn: parent
                visible: root.title.length > 0
                text: root.title
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                color: Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
            }
            Text {
                objectName: "addContentLinkConfirm"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "确定"
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: "#8D65FF"
                opacity: linkState.enableState && linkState.isIdle ? 1 : 0.2
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    enabled: linkState.enableState
                    onClicked: root.confirm()
                }
            }
        }
        Item { width: 1; height: 14 }
        Text {
            visible: root.subTitle.length > 0
            width: parent.width
            text: root.subTitle
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.bold: true
            color: Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
        }
        Item { width: 1; height: 5 }
        Text {
            objectName: "addContentLinkTips"
            visible: root.tips.length > 0
            width: parent.width
            text: root.tips
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: "#A8B2BD"
        }
        Item { width: 1; height: 14 }
        Rectangle {
            id: field
            width: parent.width
            height: 54
            radius: 8
            color: Colors.colorsTheme("#FFF7F8F9", "#FF2C2C31")
            TextField {
                id: input
                objectName: "addContentLinkInput"
                anchors.left: parent.left
                anchors.right: clearButton.visible ? clearButton.left : parent.right
                anchors.rightMargin: clearButton.visible ? 0 : 15
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 12
                placeholderText: "将链接粘贴到这里"
                placeholderTextColor: "#A8B2BD"
                font.pixelSize: 14
                color: Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
                background: null
                selectByMouse: true
                onTextChanged: linkState.text = text
                onAccepted: root.confirm()
            }
            Image {
                id: clearButton
                objectName: "addContentLinkClear"
                visible: input.text.length > 0
                anchors.right: parent.right
                anchors.rightMargin: 15
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                sourceSize: Qt.size(32, 32)
                source: "qrc:/qt/qml/App/assets/images/ic_delete_gray_normal.svg"
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    onClicked: linkState.clear()
                }
            }
        }
        Item { width: 1; height: 14 }
        Row {
            visible: linkState.showState
            width: parent.width
            spacing: 3
            Image {
                width: 14
                height: 14
                y: 2
                sourceSize: Qt.size(28, 28)
                source: "qrc:/qt/qml/App/assets/images/ic_tishi_normal.svg"
            }
            Text {
                objectName: "addContentLinkError"
                width: parent.width - 17
                text: SmallText.fitLines(linkState.errorText, maximumLineCount)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 14
                color: "#E84536"
            }
        }
    }

    // The clipboard's link, pointing up at the field.
    Item {
        id: bubble
        objectName: "addContentLinkBubble"
        visible: linkState.recommendText.length > 0
        x: 14
        y: column.y + root.tipArrowPosition
        width: 214
        height: 64
        Canvas {
            id: bubbleShape
            x: -6
            y: -12
            width: parent.width + 12
            height: parent.height + 18
            property color fill: Colors.colorsTheme("#FFFFFFFF", "#FF2C2C31")
            onFillChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.translate(6, 12)
                const w = bubble.width, h = bubble.height
                ctx.beginPath()
                ctx.moveTo(0, 6)
                ctx.lineTo(0, h - 12)
                ctx.arcTo(0, h - 6, 6, h - 6, 6)
                ctx.lineTo(w - 6, h - 6)
                ctx.arcTo(w, h - 6, w, h - 12, 6)
                ctx.lineTo(w, 6)
                ctx.arcTo(w, 0, w - 6, 0, 6)
                ctx.lineTo(42, 0)
                ctx.lineTo(37, -6)
                ctx.lineTo(32, 0)
                ctx.lineTo(6, 0)
                ctx.arcTo(0, 0, 0, 6, 6)
                ctx.closePath()
                ctx.shadowColor = Qt.rgba(0, 0, 0, 0.3)
                ctx.shadowBlur = 3
                ctx.shadowOffsetY = 1
                ctx.fillStyle = fill
                ctx.fill()
            }
        }
        Column {
            x: 14
            y: 8
            width: parent.width - 28
            spacing: 2
            Text {
                text: "点击粘贴链接:"
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Qt.rgba(0.53, 0.53, 0.53, 0.8)
            }
            Text {
                objectName: "addContentLinkRecommend"
                width: parent.width
                text: SmallText.fitLines(linkState.recommendText, maximumLineCount)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 14
                color: Colors.colorsTheme("#CC242A32", "#CCC2C5CD")
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: linkState.clickRecommend()
        }
    }
}
