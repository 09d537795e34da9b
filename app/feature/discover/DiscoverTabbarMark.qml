import QtQuick
import QtQuick.Shapes

// The small mark under a selected tab label: a curved stroke that draws itself in as `progress`
// goes from 0 to 1.
Item {
    id: root

    property real progress: 0

    Shape {
        anchors.fill: parent
        antialiasing: true
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeColor: "#FF8D65FF"
            strokeWidth: 2.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: 1
            startY: root.height * 0.35
            PathQuad {
                x: 1 + (root.width - 2) * Math.max(0.01, Math.min(1, root.progress))
                y: root.height * (0.35 + 0.45 * Math.sin(Math.PI * 0.5 * Math.min(1, root.progress)))
                controlX: 1 + (root.width - 2) * Math.max(0.01, Math.min(1, root.progress)) * 0.5
                controlY: root.height * 0.95
            }
        }
    }
}
