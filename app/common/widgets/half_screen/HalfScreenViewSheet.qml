pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets

// The view sheet: the caller's view in a box with curved top corners at the bottom of the
// window. The view closes the sheet itself through `sheet.closeWith(value)` (a view of a file
// with bound components, which cannot see `sheet`, through `HalfScreen.closeView` with the route
// `showView` returned); a tap on the dimmed
// page above dismisses it with no value, and so does Escape unless the view has a `back()` of its
// own (a cancel with rules of its own), which Escape then runs instead.
Popup {
    id: root
    property QZRouteResult route
    property Component view
    property color bgColor: Colors.colorsTheme("#FFFFFF")
    property real sheetTopInset: 0
    property real sheetBottomInset: 0
    property real sheetLeftPadding: 20
    property real sheetRightPadding: 20
    // A view of a file with bound components, which Qt 6.4's Loader refuses: made by the loader
    // of bound components instead, it cannot see `sheet`.
    property bool viewBound: false
    readonly property var viewItem: viewBound ? boundViewLoader.item : viewLoader.item

    // Given to the caller's view: close the sheet with a value.
    function closeWith(value) { HalfScreen.closeView(root.route, value) }
    function back() {
        const view = root.viewItem
        if (view && typeof view.back === "function")
            view.back()
        else
            root.close()
    }

    x: 0
    y: parent ? Math.max(sheetTopInset, parent.height - height) : 0
    width: parent ? parent.width : 0
    height: Math.min(box.height, parent ? parent.height - sheetTopInset : box.height)
    padding: 0
    modal: true
    dim: true
    focus: true
    // A tap on the dimmed page dismisses; the back action (Escape) goes through `back()`.
    closePolicy: Popup.CloseOnPressOutside
    background: null
    exit: null

    Overlay.modal: OverlayBarrier { popup: root; color: Colors.colorsTheme("#80000000", "#99000000") }

    Component.onCompleted: open()
    onClosed: if (route) route.dismissed()
    Connections {
        target: root.route
        function onCloseRequested() { root.close() }
    }

    contentItem: Item {
        focus: true
        QZBackHandler {
            enabled: root.visible
            onBack: root.back()
        }
        Rectangle {
            id: box
            objectName: "sheetViewBox"
            width: parent.width
            height: (root.viewBound ? boundViewLoader.height : viewLoader.height) + root.sheetBottomInset
            color: root.bgColor
            radius: 6
            // Only the two top corners are curved.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: Math.min(parent.height, parent.radius)
                color: parent.color
            }
            Loader {
                id: viewLoader
                x: root.sheetLeftPadding
                width: parent.width - root.sheetLeftPadding - root.sheetRightPadding
                active: !root.viewBound
                sourceComponent: root.view
                property var sheet: root
                // A view written in a QML file cannot see the loader's `sheet`; one that declares
                // `sheetRef` is handed the sheet.
                onLoaded: {
                    if ("sheetRef" in item)
                        item.sheetRef = root
                }
            }
            BoundLoader {
                id: boundViewLoader
                x: root.sheetLeftPadding
                width: parent.width - root.sheetLeftPadding - root.sheetRightPadding
                active: root.viewBound
                fillWidth: true
                sourceComponent: root.view
                onLoaded: {
                    if ("sheetRef" in item)
                        item.sheetRef = root
                }
            }
        }
    }
}
