import QtQuick
import App

// Two rows of comment pills drifting left by themselves, 35 pixels every 2 s, without end: place
// k of a row shows its comment k modulo the row's count. Users cannot scroll them.
Item {
    id: root
    objectName: "autoScrollWidget"

    property var topRow: []
    property var bottomRow: []
    property int stepMs: 2000
    property real stepPixels: 35
    // Cleared when the strip goes: the step in progress ends and no new one starts.
    property bool running: true
    // The rows move only while the strip can be seen; a hidden strip resumes where it stopped.
    readonly property bool drifting: running && visible && Window.window !== null && Window.window.visible

    height: 14 + (topRow.length > 0 ? 25 : 0) + (topRow.length > 0 && bottomRow.length > 0 ? 12 : 0)
            + (bottomRow.length > 0 ? 25 : 0) + 14

    Component.onDestruction: running = false

    Column {
        y: 14
        width: root.width
        spacing: 12
        Repeater {
            model: [root.topRow, root.bottomRow]
            delegate: ListView {
                id: row
                objectName: "autoScrollRow"
                required property var modelData
                readonly property var comments: modelData
                property real target: root.stepPixels
                visible: comments.length > 0
                width: root.width
                height: comments.length > 0 ? 25 : 0
                orientation: ListView.Horizontal
                interactive: false
                spacing: 10
                leftMargin: 14
                // Far more places than a strip can ever drift through.
                model: comments.length > 0 ? 100000 : 0
                delegate: Rectangle {
                    required property int index
                    readonly property var comment: row.comments[index % row.comments.length]
                    height: 25
                    width: pill.implicitWidth + 11
                    radius: 20
                    color: AppScreenMedia.isDark ? "#717379" : "#FFEFECFF"
                    Row {
                        id: pill
                        x: 3
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 5
                        QZCircleImageView {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            radius: 10
                            url: comment.avatar
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: comment.text
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: Colors.colorsTheme("#FF242A32")
                            maximumLineCount: 1
                        }
                    }
                }

                readonly property bool drifting: root.drifting && comments.length > 0
                readonly property alias stepRunning: step.running
                onDriftingChanged: if (!drifting) step.stop()
                // The row is released by the list that holds the strip while its steps go on: what
                // is pending must end with the row, never run into it afterwards. So each step is
                // started by a timer the row owns (never by a call queued on the event loop) and
                // both stop when the row goes.
                Component.onDestruction: {
                    nextStep.stop()
                    step.stop()
                }

                Timer {
                    id: nextStep
                    interval: 0
                    running: row.drifting && !step.running
                    onTriggered: row.driftStep()
                }
                NumberAnimation {
                    id: step
                    target: row
                    property: "contentX"
                    duration: root.stepMs
                    easing.type: Easing.Linear
                    // Only a step that ran its course moves the target on; the timer then starts
                    // the next one.
                    onFinished: if (root.running) row.target += root.stepPixels
                }
                function driftStep() {
                    if (!drifting)
                        return
                    step.from = contentX
                    step.to = originX - leftMargin + target
                    step.start()
                }
            }
        }
    }
}
