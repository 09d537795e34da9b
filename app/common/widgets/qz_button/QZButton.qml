import QtQuick
import App.common.widgets

// A decorated box around any content whose tap action runs at most once per 300 ms. Without an
// action it takes no taps. A border needs both `borderColor` and `borderWidth`.
Item {
    id: root
    default property alias content: box.data
    property var action: null
    property color color: "transparent"
    property var borderColor: undefined
    property var borderWidth: undefined
    property var radius: undefined
    property real margin: 0
    property real padding: 0
    property real outerPadding: 0

    implicitWidth: box.implicitWidth + 2 * (margin + outerPadding)
    implicitHeight: box.implicitHeight + 2 * (margin + outerPadding)

    TapDebounce { id: debounce }

    // Under the content: a control inside the box takes its own taps.
    MouseArea {
        anchors.fill: parent
        enabled: typeof root.action === "function"
        onClicked: if (debounce.tap()) root.action()
    }
    Rectangle {
        id: box
        anchors.fill: parent
        anchors.margins: root.margin + root.outerPadding
        implicitWidth: childrenRect.width + 2 * root.padding
        implicitHeight: childrenRect.height + 2 * root.padding
        color: root.color
        radius: root.radius === undefined ? 0 : root.radius
        readonly property bool hasBorder: root.borderColor !== undefined && root.borderWidth !== undefined
        border.width: hasBorder ? root.borderWidth : 0
        border.color: hasBorder ? root.borderColor : "transparent"
    }
}
