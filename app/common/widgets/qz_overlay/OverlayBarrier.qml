import QtQuick
import QtQuick.Controls

// The dim barrier of a modal overlay (its `Overlay.modal`). Qt spreads it over the whole window;
// it holds presses back only over the popup's parent, the page area under the desktop title bar,
// so that the title bar's buttons and drag area work while any dialogue or sheet is open (the
// title bar is drawn above the overlays, so the shade never shows over it either).
Rectangle {
    id: barrier
    required property Popup popup

    containmentMask: QtObject {
        function contains(point: point): bool {
            const area = barrier.popup ? barrier.popup.parent : null
            if (!area || !area.visible)
                return true
            return area.contains(barrier.mapToItem(area, point.x, point.y))
        }
    }
}
