pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets

// Two rows of comment pills drifting left by themselves, 35 pixels every 2 s, without end: place
// k of a row shows its comment k modulo the row's count. Users cannot scroll them.
Item {
    id: root
    objectName: "autoScrollWidget"

    property var topRow: []
    property var bottomRow: []
    property int stepMs: 2000
    property real stepPixels: 35
    // Cleared when the strip goes: no further move starts.
    property bool running: true
    // The rows move only while the strip can be seen; a hidden strip resumes where it stopped.
    readonly property bool drifting: running && Shown.shown
    // How far both rows have drifted.
    property real offset: 0

    height: 14 + (topRow.length > 0 ? 25 : 0) + (topRow.length > 0 && bottomRow.length > 0 ? 12 : 0)
            + (bottomRow.length > 0 ? 25 : 0) + 14

    // A list releases the strip's context before the objects: no move may run in between.
    Component.onDestruction: {
        running = false
        tick.stop()
    }

    // Each move is a frame, and with OpenGL each frame redraws the whole window, whatever moved: on
    // a machine without a graphics card (Mesa's software rasteriser) a frame of the discover page
    // costs about as much CPU as 30 ms of one core. Two whole pixels a move, at the rate that keeps
    // the speed (about nine moves a second), halve that cost against one-pixel moves while the slow
    // drift still reads as a glide; fractions of a pixel would only blur the text. One timer moves
    // both rows, so they share their frames.
    readonly property int pixelsPerMove: 2
    Timer {
        id: tick
        interval: Math.max(16, Math.round(root.stepMs * root.pixelsPerMove / Math.max(1, root.stepPixels)))
        repeat: true
        running: root.drifting && (root.topRow.length > 0 || root.bottomRow.length > 0)
        // A short step (tests) is held to one move a frame and takes longer moves to keep the speed.
        onTriggered: root.offset += Math.max(root.pixelsPerMove, Math.round(root.stepPixels * interval / root.stepMs))
    }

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
                visible: comments.length > 0
                width: root.width
                height: comments.length > 0 ? 25 : 0
                orientation: ListView.Horizontal
                interactive: false
                spacing: 10
                leftMargin: 14
                // Pills are made only as they come into view, never ahead of it in the background:
                // Qt 6.4 finishes a pill made ahead after its row has gone (the strip's comments
                // changed, its list released it), with the pill's context gone, and crashes.
                cacheBuffer: 0
                // Far more places than a strip can ever drift through.
                model: comments.length > 0 ? 100000 : 0
                delegate: Rectangle {
                    id: commentPill
                    required property int index
                    // A discoverCommentPill. An element read from a list is a script value, which a
                    // property of the pill's own type refuses (Qt 6.4).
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
                            url: commentPill.comment.avatar
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: SmallText.fitLines(commentPill.comment.text, maximumLineCount)
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: Colors.colorsTheme("#FF242A32")
                            maximumLineCount: 1
                        }
                    }
                }

                readonly property bool stepRunning: tick.running && comments.length > 0
                // The drift is written, not bound: the list moves its estimated origin as it
                // builds and releases pills of other widths for a new contentX, which a binding on
                // originX would feed back into itself. Each move adds what the strip drifted since
                // the last one.
                property real placedOffset: 0
                function follow() {
                    const step = root.offset - placedOffset
                    placedOffset = root.offset
                    if (step !== 0)
                        contentX += step
                }
                Component.onCompleted: {
                    placedOffset = root.offset
                    contentX = originX - leftMargin + root.offset
                }
                Connections {
                    target: root
                    function onOffsetChanged() { row.follow() }
                }
            }
        }
    }
}
