import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets
import App.feature

// The input sheet: a dimming layer over the window and the input panel at the bottom edge. The
// state decides everything; this view only lays out and runs the fades it is told to run.
Item {
    id: root
    objectName: "commentHalfScreenBottom"
    property CommentHalfScreenBottomState inputState
    readonly property color panelColor: Colors.colorsTheme("#FFFFFF", "#212126")

    anchors.fill: parent
    z: 1000

    // Background fade (100 ms, decelerating) and panel fade (shown at once on the desktop).
    property real bgOpacity: 0
    property real panelOpacity: 1
    Behavior on bgOpacity { NumberAnimation { duration: 100; easing.type: Easing.OutCubic } }

    function startOpening() {
        bgOpacity = 1
        inputState.startHalfScreenAnim()
    }

    Component.onCompleted: {
        field.text = inputState.text
        field.cursorPosition = field.length
        field.forceActiveFocus()
        openLater.start()
    }
    // The fades start after the first pass; the sheet's own timers end with it.
    Timer {
        id: openLater
        interval: 0
        onTriggered: root.startOpening()
    }
    Component.onDestruction: {
        openLater.stop()
        fadeOutWait.stop()
    }

    // Escape closes the sheet as a tap on the dimming layer does, whichever item has the keyboard.
    QZBackHandler {
        enabled: root.inputState !== null && !root.inputState.closing
        onBack: root.inputState.dismissCommentHalfScreen(true)
    }

    Connections {
        target: root.inputState
        function onDismissStarted() {
            root.bgOpacity = 0
            fadeOutWait.start()
        }
        function onChanged() {
            if (field.text !== root.inputState.text)
                field.text = root.inputState.text
        }
    }
    Timer {
        id: fadeOutWait
        interval: 100
        onTriggered: {
            field.focus = false
            root.inputState.backgroundFadedOut()
        }
    }

    Rectangle {
        id: dim
        objectName: "commentDimLayer"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: safeStrip.top
        color: root.inputState && root.inputState.showMask ? "#66000000" : "transparent"
        opacity: root.bgOpacity
        MouseArea {
            anchors.fill: parent
            onPressed: root.inputState.dismissCommentHalfScreen(field.activeFocus)
        }
    }

    Rectangle {
        id: safeStrip
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: AppScreenMedia.safaBottom
        color: root.panelColor
    }

    Rectangle {
        id: panel
        objectName: "commentInputPanel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: safeStrip.top
        height: 118
        color: root.panelColor
        opacity: root.panelOpacity

        Rectangle {
            id: fieldBox
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: sideColumn.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            height: 86
            radius: 6
            color: Colors.colorsTheme("#F5F5F7", "#2C2C31")

            TextArea {
                id: field
                objectName: "commentField"
                anchors.fill: parent
                topPadding: 10
                bottomPadding: 10
                leftPadding: 12
                rightPadding: 12
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                font.pixelSize: 15
                color: Colors.colorsTheme("#242A32", "#E6E6EA")
                placeholderText: root.inputState ? root.inputState.hintText : ""
                placeholderTextColor: Colors.colorsTheme("#A8B2BD", "#6B6B73")
                selectByMouse: true
                background: null
                // Enter sends, as in every form; Shift+Enter starts a new line.
                Keys.onReturnPressed: event => field.enterKey(event)
                Keys.onEnterPressed: event => field.enterKey(event)
                function enterKey(event) {
                    event.accepted = !(event.modifiers & Qt.ShiftModifier)
                    if (event.accepted && root.inputState)
                        root.inputState.comment()
                }
                onTextChanged: {
                    if (!root.inputState)
                        return
                    const accepted = root.inputState.textEdited(text)
                    if (accepted !== text) {
                        const at = Math.min(cursorPosition, accepted.length)
                        text = accepted
                        cursorPosition = at
                    }
                }
            }
        }

        Column {
            id: sideColumn
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.bottom: fieldBox.bottom
            spacing: 10

            Text {
                objectName: "commentCounter"
                anchors.right: parent.right
                text: root.inputState ? root.inputState.counterText : ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Colors.colorsTheme("#A8B2BD", "#6B6B73")
            }

            Rectangle {
                id: sendButton
                objectName: "commentSendButton"
                width: 64
                height: 32
                radius: 16
                color: root.inputState && root.inputState.hasText && !root.inputState.isPosting ? "#FF8D65FF" : "#808D65FF"
                Text {
                    anchors.centerIn: parent
                    text: "发布"
                    font.pixelSize: 14
                    color: "#FFFFFF"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.inputState.comment()
                }
            }
        }
    }
}
