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
    property bool running: true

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

                NumberAnimation {
                    id: step
                    target: row
                    property: "contentX"
                    duration: root.stepMs
                    easing.type: Easing.Linear
                    onFinished: {
                        if (!root.running)
                            return
                        row.target += root.stepPixels
                        row.driftStep()
                    }
                }
                function driftStep() {
                    step.from = contentX
                    step.to = originX - leftMargin + target
                    step.start()
                }
                Component.onCompleted: if (comments.length > 0) Qt.callLater(driftStep)
            }
        }
    }
}
