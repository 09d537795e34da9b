import QtQuick
import App.common.widgets

// A dashed line painted behind its content, over the area the content occupies. Points use the
// DottedPoint stand-ins: 10000 for the painted width, 10001 for the painted height (so a
// timeline line follows its content as it grows). `gradientStops`: [{position, color}].
Item {
    id: root

    default property alias child: content.data
    property color color: "black"
    property point startPoint: Qt.point(0, 0)
    property point endPoint: Qt.point(0, 10001)
    property var gradientStops: []
    property real intervalLength: 5
    property real lineLength: 5
    property real strokeWidth: 1

    implicitWidth: content.childrenRect.width
    implicitHeight: content.childrenRect.height

    DashRectPainter {
        anchors.fill: parent
        color: root.color
        startPoint: root.startPoint
        endPoint: root.endPoint
        gradientStops: root.gradientStops
        intervalLength: root.intervalLength
        lineLength: root.lineLength
        strokeWidth: root.strokeWidth
    }

    Item {
        id: content
        anchors.fill: parent
    }
}
