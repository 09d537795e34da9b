import QtQuick
import QtQuick.Shapes
import App.common
import App.common.widgets

// The engine's own header, used by a list that asks for no header of the product's (QZRefresh
// with `useDefaultHeader: false` and no `header`): held open at 60, armed by a pull past 70, and
// showing "Refresh completed" for a second. A row of an arrow (a spinner while refreshing, a tick
// once done) and two lines of text, revealed from its bottom as the list is pulled.
Item {
    id: header

    property real extent: 60
    property real triggerDistance: 70
    property int completionDuration: 1000
    property LinkHeaderNotifier linkNotifier: LinkHeaderNotifier {}
    // Black in the light theme; its dark-theme counterpart otherwise.
    property color color: AppScreenMedia.isDark ? "#E6E8EB" : "#000000"
    readonly property int refreshState: linkNotifier ? linkNotifier.refreshState : RefreshMode.Inactive
    readonly property real pulledExtent: linkNotifier ? linkNotifier.pulledExtent : 0
    readonly property bool overTriggerDistance: refreshState !== RefreshMode.Inactive
                                                && pulledExtent >= triggerDistance
    // The local time of the last update; taken anew while the header shows "Refresh completed".
    property date updatedAt: new Date()

    anchors.fill: parent
    clip: true

    onRefreshStateChanged: if (refreshState === RefreshMode.Refreshed) updatedAt = new Date()

    function mainText() {
        switch (refreshState) {
        case RefreshMode.Armed:
        case RefreshMode.Refresh:
            return "Refreshing..."
        case RefreshMode.Refreshed:
        case RefreshMode.Done:
            return "Refresh completed"
        default:
            return overTriggerDistance ? "Release to refresh" : "Pull to refresh"
        }
    }

    Item {
        id: block

        objectName: "classicalHeaderBlock"
        width: parent.width
        height: header.extent
        anchors.bottom: parent.bottom

        Item {
            id: iconBox

            width: parent.width * 2 / 7
            height: parent.height

            // Pointing down at rest, turned half a turn (up) once the pull would refresh.
            Shape {
                id: arrow

                objectName: "classicalHeaderArrow"
                width: 20
                height: 20
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                visible: header.refreshState === RefreshMode.Inactive || header.refreshState === RefreshMode.Drag
                rotation: header.overTriggerDistance ? 180 : 0

                Behavior on rotation {
                    NumberAnimation { duration: 200 }
                }

                ShapePath {
                    strokeColor: header.color
                    strokeWidth: 2
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    startX: 10; startY: 3
                    PathLine { x: 10; y: 17 }
                    PathMove { x: 4; y: 11 }
                    PathLine { x: 10; y: 17 }
                    PathLine { x: 16; y: 11 }
                }
            }

            ProgressRing {
                objectName: "classicalHeaderSpinner"
                width: 20
                height: 20
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                visible: header.refreshState === RefreshMode.Armed || header.refreshState === RefreshMode.Refresh
                spinning: visible
                color: header.color
            }

            Shape {
                objectName: "classicalHeaderDone"
                width: 20
                height: 20
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                visible: header.refreshState === RefreshMode.Refreshed || header.refreshState === RefreshMode.Done

                ShapePath {
                    strokeColor: header.color
                    strokeWidth: 2
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    startX: 3; startY: 10
                    PathLine { x: 8; y: 15 }
                    PathLine { x: 17; y: 5 }
                }
            }
        }

        Column {
            x: parent.width * 2 / 7
            width: parent.width * 3 / 7
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                objectName: "classicalHeaderText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: header.mainText()
                textFormat: Text.PlainText
                color: header.color
                font.pixelSize: 16
            }
            Text {
                objectName: "classicalHeaderTime"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Update at " + header.updatedAt.getHours() + ":"
                      + String(header.updatedAt.getMinutes()).padStart(2, "0")
                textFormat: Text.PlainText
                color: "#009688"
                font.pixelSize: 12
            }
        }
    }
}
