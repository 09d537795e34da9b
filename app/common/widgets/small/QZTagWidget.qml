import QtQuick
import QtQuick.Shapes
import App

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
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            readonly property real tr: root.tagStyle.topRightRadius
            readonly property real br: root.tagStyle.bottomRightRadius
            readonly property real bl: root.tagStyle.bottomLeftRadius

            strokeWidth: -1
            fillColor: (AppScreenMedia.isDark, QZTagWidgetStyle.backgroundColor())
            startX: 0
            startY: 0
            PathLine { x: box.width - parent.tr; y: 0 }
            PathArc { x: box.width; y: parent.tr; radiusX: parent.tr; radiusY: parent.tr }
            PathLine { x: box.width; y: box.height - parent.br }
            PathArc { x: box.width - parent.br; y: box.height; radiusX: parent.br; radiusY: parent.br }
            PathLine { x: parent.bl; y: box.height }
            PathArc { x: 0; y: box.height - parent.bl; radiusX: parent.bl; radiusY: parent.bl }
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
            color: (AppScreenMedia.isDark, QZTagWidgetStyle.textColor())
        }
    }
}
