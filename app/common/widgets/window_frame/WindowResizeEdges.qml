import QtQuick
import QtQuick.Window
import App.common.widgets

// Resize edges and corners of a frameless window: a press near an edge starts the system's resize
// move; where the platform offers none, the window follows the pointer, never below its minimum
// size. Put it last in the window's content so it lies above the page along the border.
Item {
    id: frame

    // The QQuickWindow (a QQuickView too) to resize.
    property var window: null
    // How far into the window the edges reach; corners take twice that.
    property int grip: 6
    readonly property bool resizable: !!window && window.visibility !== Window.Maximized
                                      && window.visibility !== Window.FullScreen

    anchors.fill: parent
    z: 10000
    visible: resizable
    // Only the grips take points: the item between them lies over the pages, dialogues and sheets,
    // and would otherwise be the top item a modal overlay checks a wheel event against.
    containmentMask: QtObject {
        function contains(point: point): bool { return false }
    }

    component Grip: MouseArea {
        id: area

        property int edges: 0
        property bool following: false
        // The window system was asked to resize the window.
        property bool bySystem: false
        property point pressedAt
        property rect startGeometry

        hoverEnabled: true
        preventStealing: true
        cursorShape: (edges === (Qt.LeftEdge | Qt.TopEdge) || edges === (Qt.RightEdge | Qt.BottomEdge))
                     ? Qt.SizeFDiagCursor
                     : (edges === (Qt.RightEdge | Qt.TopEdge) || edges === (Qt.LeftEdge | Qt.BottomEdge))
                       ? Qt.SizeBDiagCursor
                       : (edges & (Qt.LeftEdge | Qt.RightEdge)) ? Qt.SizeHorCursor : Qt.SizeVerCursor

        onPressed: mouse => {
            pressedAt = area.mapToGlobal(mouse.x, mouse.y)
            bySystem = WindowResize.startSystemResize(frame.window, edges, pressedAt)
            following = !bySystem
            if (following) {
                startGeometry = Qt.rect(frame.window.x, frame.window.y, frame.window.width, frame.window.height)
            }
        }
        onPositionChanged: mouse => {
            if (!following || !pressed)
                return
            const p = area.mapToGlobal(mouse.x, mouse.y)
            const dx = p.x - pressedAt.x
            const dy = p.y - pressedAt.y
            const w = frame.window
            const minW = Math.max(w.minimumWidth, 1)
            const minH = Math.max(w.minimumHeight, 1)
            let x = startGeometry.x, y = startGeometry.y
            let width = startGeometry.width, height = startGeometry.height
            if (edges & Qt.RightEdge)
                width = Math.max(minW, startGeometry.width + dx)
            if (edges & Qt.LeftEdge) {
                width = Math.max(minW, startGeometry.width - dx)
                x = startGeometry.x + startGeometry.width - width
            }
            if (edges & Qt.BottomEdge)
                height = Math.max(minH, startGeometry.height + dy)
            if (edges & Qt.TopEdge) {
                height = Math.max(minH, startGeometry.height - dy)
                y = startGeometry.y + startGeometry.height - height
            }
            w.x = x
            w.y = y
            w.width = width
            w.height = height
        }
        onReleased: {
            // The button came up here: the window system had not taken the pointer for its resize
            // yet, and must not start one with the button up.
            if (bySystem)
                WindowResize.cancelSystemResize(area.Window.window)
            following = false
            bySystem = false
        }
        // Lost to a window manager that took the pointer for its resize.
        onCanceled: {
            following = false
            bySystem = false
        }
    }

    Grip { objectName: "resizeTop"; edges: Qt.TopEdge; x: frame.grip * 2; width: parent.width - frame.grip * 4; height: frame.grip }
    Grip { objectName: "resizeBottom"; edges: Qt.BottomEdge; x: frame.grip * 2; y: parent.height - height; width: parent.width - frame.grip * 4; height: frame.grip }
    Grip { objectName: "resizeLeft"; edges: Qt.LeftEdge; y: frame.grip * 2; width: frame.grip; height: parent.height - frame.grip * 4 }
    Grip { objectName: "resizeRight"; edges: Qt.RightEdge; x: parent.width - width; y: frame.grip * 2; width: frame.grip; height: parent.height - frame.grip * 4 }
    Grip { objectName: "resizeTopLeft"; edges: Qt.TopEdge | Qt.LeftEdge; width: frame.grip * 2; height: frame.grip * 2 }
    Grip { objectName: "resizeTopRight"; edges: Qt.TopEdge | Qt.RightEdge; x: parent.width - width; width: frame.grip * 2; height: frame.grip * 2 }
    Grip { objectName: "resizeBottomLeft"; edges: Qt.BottomEdge | Qt.LeftEdge; y: parent.height - height; width: frame.grip * 2; height: frame.grip * 2 }
    Grip { objectName: "resizeBottomRight"; edges: Qt.BottomEdge | Qt.RightEdge; x: parent.width - width; y: parent.height - height; width: frame.grip * 2; height: frame.grip * 2 }
}
