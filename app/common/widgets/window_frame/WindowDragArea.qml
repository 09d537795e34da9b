import QtQuick
import App.common.widgets

// The drag area of a frameless window's title bar: a drag moves the window (the window manager's
// move, or following the pointer where there is none) and a double click maximizes or restores it.
// Lay it under the bar's buttons.
MouseArea {
    id: area

    // The window to move (a QQuickWindow, a QQuickView too).
    property alias window: drag.window

    WindowDrag { id: drag }

    onPressed: drag.pressed()
    onPositionChanged: {
        if (pressed)
            drag.moved()
    }
    onReleased: drag.released()
    // Lost to a window manager that took the pointer for its move.
    onCanceled: drag.released(true)
    onDoubleClicked: drag.toggleMaximize()
}
