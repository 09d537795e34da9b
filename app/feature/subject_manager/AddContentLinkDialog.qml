import QtQuick
import QtQuick.Controls
import App

// The add-link sheet's view: a title, one input for a web address (filled from the clipboard when
// it holds one), the error line and the confirm button. `confirm(link)` hands the address to the
// page; the page answers through `fail(message)` or closes the sheet.
Item {
    id: root
    objectName: "addContentLinkDialog"

    property string title: "添加链接"
    property bool takeClipboardLink: true
    property string errorText: ""
    property bool busy: false
    signal confirm(string link)
    signal closeRequested()

    function fail(message) {
        busy = false
        errorText = message
    }

    width: parent ? parent.width : 375
    height: 250

    Component.onCompleted: {
        if (takeClipboardLink)
            input.text = AddContentLinkRules.clipboardLink()
        input.forceActiveFocus()
    }

    Text {
        y: 20
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: 17
        font.weight: Font.Medium
        color: Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
    }
    Image {
        objectName: "addContentLinkClose"
        anchors.right: parent.right
        y: 20
        width: 22
        height: 22
        source: "qrc:/qt/qml/App/assets/images/ic_close_gray_normal.svg"
        sourceSize: Qt.size(44, 44)
        MouseArea {
            anchors.fill: parent
            onClicked: root.closeRequested()
        }
    }

    Rectangle {
        id: field
        y: 66
        width: parent.width
        height: 48
        radius: 8
        color: Colors.colorsTheme("#FFF7F8F9", "#FF2C2C31")
        TextField {
            id: input
            objectName: "addContentLinkInput"
            anchors.fill: parent
            leftPadding: 12
            rightPadding: 12
            placeholderText: "粘贴或输入内容链接"
            font.pixelSize: 14
            color: Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
            background: null
            selectByMouse: true
            onTextChanged: root.errorText = ""
            onAccepted: confirmButton.submit()
        }
    }
    Text {
        objectName: "addContentLinkError"
        anchors.top: field.bottom
        anchors.topMargin: 8
        width: parent.width
        text: root.errorText
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 12
        color: "#F2584E"
    }

    Rectangle {
        id: confirmButton
        objectName: "addContentLinkConfirm"
        function submit() {
            if (root.busy)
                return
            const link = AddContentLinkRules.firstWebAddress(input.text)
            if (link.length === 0) {
                root.errorText = "链接格式有误，请修正~"
                return
            }
            root.busy = true
            root.confirm(link)
        }
        y: 160
        anchors.horizontalCenter: parent.horizontalCenter
        width: 182
        height: 40
        radius: 22
        color: "#8D65FF"
        opacity: root.busy ? 0.6 : 1
        Text {
            anchors.centerIn: parent
            text: "确定"
            textFormat: Text.PlainText
            font.pixelSize: 15
            color: "#FFFFFF"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: confirmButton.submit()
        }
    }
}
