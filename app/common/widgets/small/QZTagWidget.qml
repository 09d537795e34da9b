import QtQuick
import QtQuick.Shapes
import App.common.widgets

// The tag label next to event topics ("事件追踪"): a box of the kind's height with the label
// centred, its top-left corner square and the other corners by kind.
Item {
    id: root

    property int type: QZTagType.Small
    property string text: ""
    property real margin: 0
    property real marginLeft: margin
    property real marginTop: margin
    property real marginRight: margin
    property real marginBottom: margin

    readonly property var tagStyle: QZTagWidgetStyle.of(type)

    implicitWidth: box.width + marginLeft + marginRight
    implicitHeight: box.height + marginTop + marginBottom

    Shape {
        id: box

        x: root.marginLeft
        y: root.marginTop
        width: label.implicitWidth + 2 * root.tagStyle.horizontalPadding
        height: root.tagStyle.height

        ShapePath {
            id: outline

            readonly property real tr: root.tagStyle.topRightRadius
            readonly property real br: root.tagStyle.bottomRightRadius
            readonly property real bl: root.tagStyle.bottomLeftRadius

            strokeWidth: -1
            fillColor: QZTagWidgetStyle.backgroundColor
            startX: 0
            startY: 0
            PathLine { x: box.width - outline.tr; y: 0 }
            PathArc { x: box.width; y: outline.tr; radiusX: outline.tr; radiusY: outline.tr }
            PathLine { x: box.width; y: box.height - outline.br }
            PathArc { x: box.width - outline.br; y: box.height; radiusX: outline.br; radiusY: outline.br }
            PathLine { x: outline.bl; y: box.height }
            PathArc { x: 0; y: box.height - outline.bl; radiusX: outline.bl; radiusY: outline.bl }
            PathLine { x: 0; y: 0 }
        }

        Text {
            id: label

            anchors.centerIn: parent
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: root.tagStyle.fontSize
            font.weight: Font.DemiBold
            lineHeightMode: Text.ProportionalHeight
            lineHeight: root.tagStyle.lineHeight
            color: QZTagWidgetStyle.textColor
        }
    }
}
