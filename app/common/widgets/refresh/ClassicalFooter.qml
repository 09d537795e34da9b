import QtQuick
import QtQuick.Shapes
import App.common
import App.common.widgets

// The engine's own load-more footer, used by a list that asks for no footer of the product's
// (QZRefresh with `useDefaultFooter: false`): a row of an icon and two lines of text at the edge
// that adjoins the list. Loads start as the footer comes into view, so at rest it shows how the
// last load ended: a tick ("Load completed"), an hourglass ("No more") or an error mark ("Load
// failed"); a spinner and "Loading..." while a load is asked for or running.
Item {
    id: footer

    property real extent: 60
    property real triggerDistance: 70
    property LinkFooterNotifier linkNotifier: LinkFooterNotifier {}
    // Black in the light theme; its dark-theme counterpart otherwise.
    property color color: AppScreenMedia.isDark ? "#E6E8EB" : "#000000"
    readonly property int loadState: linkNotifier ? linkNotifier.loadState : LoadMode.Inactive
    readonly property bool noMore: linkNotifier ? linkNotifier.noMore : false
    readonly property bool success: linkNotifier ? linkNotifier.success : true
    readonly property bool spinning: !noMore && (loadState === LoadMode.Load || loadState === LoadMode.Armed)
    // The local time of the last finished load.
    property date updatedAt: new Date()

    clip: true

    onLoadStateChanged: if (loadState === LoadMode.Loaded) updatedAt = new Date()

    function finishedText() {
        if (!success)
            return "Load failed"
        return noMore ? "No more" : "Load completed"
    }
    function mainText() {
        if (noMore)
            return "No more"
        switch (loadState) {
        case LoadMode.Armed:
        case LoadMode.Load:
        case LoadMode.Done:
            return "Loading..."
        default:
            return finishedText()
        }
    }
    // "error", "noMore" or "done": the icon of a finished load.
    function finishedIcon() {
        if (!success)
            return "error"
        return noMore ? "noMore" : "done"
    }

    Item {
        id: block

        objectName: "classicalFooterBlock"
        width: parent.width
        height: footer.extent
        anchors.top: parent.top

        Item {
            width: parent.width * 2 / 7
            height: parent.height

            ProgressRing {
                objectName: "classicalFooterSpinner"
                width: 20
                height: 20
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                visible: footer.spinning
                spinning: visible
                color: footer.color
            }

            Shape {
                id: finishedMark
                objectName: "classicalFooterIcon"
                property string kind: footer.finishedIcon()
                width: 20
                height: 20
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                visible: !footer.spinning

                // A tick.
                ShapePath {
                    strokeColor: finishedMark.kind === "done" ? footer.color : "transparent"
                    strokeWidth: 2
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    startX: 3; startY: 10
                    PathLine { x: 8; y: 15 }
                    PathLine { x: 17; y: 5 }
                }
                // An hourglass.
                ShapePath {
                    strokeColor: finishedMark.kind === "noMore" ? footer.color : "transparent"
                    strokeWidth: 2
                    fillColor: "transparent"
                    joinStyle: ShapePath.RoundJoin
                    startX: 5; startY: 2
                    PathLine { x: 15; y: 2 }
                    PathLine { x: 5; y: 18 }
                    PathLine { x: 15; y: 18 }
                    PathLine { x: 5; y: 2 }
                }
                // An error mark: a ring with a bar and a dot.
                ShapePath {
                    strokeColor: finishedMark.kind === "error" ? footer.color : "transparent"
                    strokeWidth: 2
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    startX: 10; startY: 1
                    PathArc { x: 10; y: 19; radiusX: 9; radiusY: 9; useLargeArc: true }
                    PathArc { x: 10; y: 1; radiusX: 9; radiusY: 9; useLargeArc: true }
                    PathMove { x: 10; y: 5 }
                    PathLine { x: 10; y: 11 }
                    PathMove { x: 10; y: 14.5 }
                    PathLine { x: 10; y: 15 }
                }
            }
        }

        Column {
            x: parent.width * 2 / 7
            width: parent.width * 3 / 7
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                objectName: "classicalFooterText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: footer.mainText()
                textFormat: Text.PlainText
                color: footer.color
                font.pixelSize: 16
            }
            Text {
                objectName: "classicalFooterTime"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Update at " + footer.updatedAt.getHours() + ":"
                      + String(footer.updatedAt.getMinutes()).padStart(2, "0")
                textFormat: Text.PlainText
                color: "#009688"
                font.pixelSize: 12
            }
        }
    }
}
