import QtQuick
import QtQuick.Shapes
import App.common.widgets

// A small progress ring: a fixed fraction, or an arc spinning without end.
Item {
    id: ring

    property real value: 0
    property bool spinning: false
    property color color: "#C1C9D1"
    property color trackColor: "transparent"
    property real strokeWidth: 2

    implicitWidth: 18
    implicitHeight: 18

    Shape {
        id: shape

        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        rotation: 0

        ShapePath {
            strokeColor: ring.trackColor
            fillColor: "transparent"
            strokeWidth: ring.strokeWidth

            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: (ring.width - ring.strokeWidth) / 2
                radiusY: (ring.height - ring.strokeWidth) / 2
                startAngle: 0
                sweepAngle: 360
            }
        }

        ShapePath {
            strokeColor: ring.color
            fillColor: "transparent"
            strokeWidth: ring.strokeWidth
            capStyle: ShapePath.FlatCap

            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: (ring.width - ring.strokeWidth) / 2
                radiusY: (ring.height - ring.strokeWidth) / 2
                startAngle: -90
                sweepAngle: 360 * (ring.spinning ? 0.75 : ring.value)
            }
        }

        RotationAnimator on rotation {
            running: ring.spinning && ring.Shown.shown
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
        }
    }
}
