pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets

// The standard confirmation dialogue: an optional title, a text or the caller's element, and one
// or two buttons laid out by QZDialogue. A tap on the dimmed barrier does nothing; Escape closes
// it (with no value) only while `canBack` is true.
Popup {
    id: root
    property QZRouteResult route
    property DialogueAction action
    property DialogueAction cancelAction
    property bool canBack: true
    property string title: ""
    property string contentText: ""
    property Component child
    property bool contentScrolls: false
    property real contentMaxHeight: 0
    property var buttons: ({ fontSize: 14, labelWidth: 0, padding: 40, gap: 0 })

    // 40 from the window's left and right edges, whatever the window's width.
    anchors.centerIn: parent
    width: parent ? parent.width - 80 : 0
    modal: true
    dim: true
    focus: true
    // The back action (Escape) closes it only while `canBack` is true.
    closePolicy: Popup.NoAutoClose
    leftPadding: 20
    rightPadding: 20
    topPadding: 25
    bottomPadding: 25
    enter: null
    exit: null

    Overlay.modal: OverlayBarrier { popup: root; color: Colors.colorsTheme("#80000000", "#99000000") }
    background: Rectangle {
        radius: 10
        color: Colors.colorsTheme("#FFFFFF", "#212126")
    }

    Component.onCompleted: open()
    onClosed: if (route) route.dismissed()
    Connections {
        target: root.route
        function onCloseRequested() { root.close() }
    }

    contentItem: Column {
        focus: true
        // A refused back action is still taken here: it never reaches what lies under the dialogue.
        QZBackHandler {
            enabled: root.visible
            onBack: if (root.canBack) root.close()
        }
        spacing: 0
        Text {
            objectName: "dialogueTitle"
            visible: root.title !== ""
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: SmallText.fitLines(root.title, maximumLineCount)
            textFormat: Text.PlainText
            color: Colors.colorsTheme("#242A32")
            font.pixelSize: 22
            font.bold: true
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Item { visible: root.title !== ""; width: 1; height: 7 }

        Item {
            id: contentBox
            width: parent.width
            height: Math.min(content.height + 25, Math.max(root.contentMaxHeight, 25))
            clip: true
            Flickable {
                width: parent.width
                height: parent.height - 25
                contentHeight: content.height
                interactive: root.contentScrolls
                clip: root.contentScrolls
                // The caller's content, or the text when it gives none.
                Column {
                    id: content
                    width: parent.width
                    BoundLoader {
                        width: parent.width
                        fillWidth: true
                        active: !!root.child
                        sourceComponent: root.child
                    }
                    Text {
                        objectName: "dialogueContentText"
                        visible: !root.child
                        width: parent.width
                        text: SmallText.fitLines(root.contentText, maximumLineCount)
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: 50
                        font.pixelSize: 16
                        color: root.title !== "" ? Colors.colorsTheme("#888888", "#888888") : Colors.colorsTheme("#242A32")
                    }
                }
            }
        }

        Row {
            objectName: "dialogueButtons"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: root.cancelAction ? root.buttons.gap : 0
            DialogueButton {
                objectName: "dialogueCancelButton"
                visible: root.cancelAction !== null
                action: root.cancelAction
                labelWidth: root.buttons.labelWidth
                padding: root.buttons.padding
                fontSize: root.buttons.fontSize
                onTapped: QZDialogue.tapAction(root.route, root.cancelAction)
            }
            DialogueButton {
                objectName: "dialogueMainButton"
                action: root.action
                labelWidth: root.buttons.labelWidth
                padding: root.buttons.padding
                fontSize: root.buttons.fontSize
                onTapped: QZDialogue.tapAction(root.route, root.action)
            }
        }
    }
}
