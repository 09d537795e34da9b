import QtQuick

// Content that shrinks to 0.96 while pressed and runs its action 100 ms after the tap, then
// springs back to full size at once.
Item {
    id: root
    default property alias content: holder.data
    property var action: null
    property int duration: 100
    property real beginScale: 1.0
    property real endScale: 0.96

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    // Under the content: a control inside it (a row with its own target) takes its own taps, and
    // only a tap elsewhere runs this one.
    MouseArea {
        anchors.fill: parent
        onPressed: { grow.stop(); shrink.restart() }
        onCanceled: { shrink.stop(); grow.restart() }
        // Released away from the content (dragged off it): no tap, so nothing shrinks it back but this.
        onReleased: (mouse) => {
            if (mouse.x < 0 || mouse.y < 0 || mouse.x > width || mouse.y > height) {
                shrink.stop()
                grow.restart()
            }
        }
        onClicked: afterTap.restart()
    }

    Item {
        id: holder
        anchors.fill: parent
        transformOrigin: Item.Center
        scale: root.beginScale
        NumberAnimation on scale {
            id: shrink
            running: false
            to: root.endScale
            duration: root.duration
            easing.type: Easing.OutCubic
        }
        NumberAnimation on scale {
            id: grow
            running: false
            to: root.beginScale
            duration: root.duration
            easing.type: Easing.OutCubic
        }
    }
    Timer {
        id: afterTap
        interval: root.duration
        onTriggered: {
            if (typeof root.action === "function") root.action()
            shrink.stop()
            holder.scale = root.beginScale
        }
    }
}
