import QtQuick
import App.common.widgets

// Pressed feedback around a cell: a tap flashes the pressed look for 250 ms after release and
// then emits `tap`; a long press holds it while the finger is down and emits `longPress`. Taps
// are taken even without a handler.
Item {
    id: root

    default property alias child: content.data
    property int type: TapBackType.Opacity
    property real pressedOpacity: 0.65
    property var backgroundColor: undefined
    readonly property bool pressed: state.pressed

    signal tap()
    signal longPress()

    implicitWidth: content.childrenRect.width
    implicitHeight: content.childrenRect.height

    TapBackState { id: state }

    Rectangle {
        anchors.fill: parent
        visible: root.type === TapBackType.Background
        color: root.backgroundColor === undefined ? "transparent" : root.backgroundColor
    }
    Rectangle {
        anchors.fill: parent
        visible: root.type === TapBackType.Background && state.pressed
        color: TapBackStyle.pressedOverlay
    }
    Item {
        id: content
        anchors.fill: parent
        opacity: root.type === TapBackType.Opacity && state.pressed ? root.pressedOpacity : 1
    }

    TapHandler {
        // A press held into a long press is that long press only: its release is no tap.
        property bool heldLong: false
        onTapped: {
            if (heldLong)
                return
            state.tap()
            root.tap()
        }
        onLongPressed: {
            heldLong = true
            state.longPressStart()
            root.longPress()
        }
        onPressedChanged: {
            if (pressed)
                heldLong = false
            else
                state.longPressEnd()
        }
        onCanceled: state.longPressCancel()
    }
}
