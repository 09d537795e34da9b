import QtQuick
import App.common.widgets

// The refresh header's view over a LinkHeaderNotifier: a ring that fills as the list is pulled and
// spins while refreshing, over the pull text. Anchored to the bottom of its box, next to the list.
Item {
    id: widget

    property LinkHeaderNotifier linkNotifier: null
    property color color: "#C1C9D1"
    property color textColor: "#A8B2BD"
    property color backgroundColor: "transparent"

    clip: true

    Column {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        visible: widget.linkNotifier !== null && !widget.linkNotifier.noMore

        Item {
            width: 1
            height: widget.linkNotifier ? widget.linkNotifier.topSpacer : 0
        }
        ProgressRing {
            objectName: "refreshRing"
            anchors.horizontalCenter: parent.horizontalCenter
            value: widget.linkNotifier ? widget.linkNotifier.ringValue : 0
            spinning: widget.linkNotifier ? widget.linkNotifier.isRefreshing : false
            color: widget.color
            trackColor: widget.backgroundColor
        }
        Item {
            width: 1
            height: 3
        }
        Text {
            objectName: "refreshText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: widget.linkNotifier ? widget.linkNotifier.refreshText : ""
            textFormat: Text.PlainText
            color: widget.textColor
            font.pixelSize: 10
        }
        Item {
            width: 1
            height: 5
        }
    }
}
