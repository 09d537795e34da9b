pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets

// A frame for the caller's element in the middle of the window, with an optional close icon
// under it. The dimmed barrier ignores taps; Escape closes it with no value, unless the element
// has a `back()` of its own, which Escape then runs instead.
Popup {
    id: root
    property QZRouteResult route
    property Component child
    property bool showClose: false
    property color backgroundColor: "white"
    property real clipRectRadius: 10
    property var closeCallBack

    anchors.centerIn: parent
    width: parent ? parent.width : 0
    modal: true
    dim: true
    focus: true
    // The back action (Escape) goes through `back()`.
    closePolicy: Popup.NoAutoClose
    padding: 0
    enter: null
    exit: null
    background: null

    Overlay.modal: OverlayBarrier { popup: root; color: Colors.colorsTheme("#80000000", "#99000000") }

    function back() {
        const element = childLoader.item
        if (element && typeof element.back === "function")
            element.back()
        else
            root.close()
    }

    Component.onCompleted: open()
    onClosed: if (route) route.dismissed()
    Connections {
        target: root.route
        function onCloseRequested() { root.close() }
    }

    contentItem: Item {
        focus: true
        implicitHeight: body.implicitHeight * body.scale

        Column {
            id: body
            objectName: "normalDialogueBody"
            anchors.centerIn: parent
            width: parent.width
            focus: true
            // A dialogue taller than the area it opens in (a wide card's picture in a low window)
            // shrinks as a whole to fit, 20 clear above and below, instead of running under the title
            // bar and off the window's bottom with its buttons.
            scale: root.parent && root.parent.height > 40 && implicitHeight > 0
                   ? Math.min(1, (root.parent.height - 40) / implicitHeight) : 1
            QZBackHandler {
                enabled: root.visible
                onBack: root.back()
            }
            spacing: 0
            Item {
                objectName: "normalDialogueCard"
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 80
                height: childLoader.height
                Rectangle {
                    id: clipShape
                    anchors.fill: parent
                    visible: root.clipRectRadius > 0
                    radius: root.clipRectRadius
                    color: root.backgroundColor
                }
                BoundLoader {
                    id: childLoader
                    width: parent.width
                    fillWidth: true
                    sourceComponent: root.child
                    layer.enabled: root.clipRectRadius > 0
                    layer.effect: RoundedMask { radius: root.clipRectRadius }
                }
            }
            Item { visible: root.showClose; width: 1; height: 20 }
            Image {
                objectName: "normalDialogueClose"
                visible: root.showClose
                anchors.horizontalCenter: parent.horizontalCenter
                width: 40
                height: 40
                sourceSize: Qt.size(80, 80)
                source: "qrc:/qt/qml/App/assets/images/ic_tanchuang_close.svg"
                MouseArea {
                    anchors.fill: parent
                    onClicked: QZDialogue.tapClose(root.route, root.closeCallBack)
                }
            }
        }
    }
}
