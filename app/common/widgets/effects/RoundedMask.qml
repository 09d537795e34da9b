import QtQuick

// Cuts the corners of its source round, by the shader alone (no mask picture): as an item's
// layer effect, or over an item given as the source. One radius for all corners, or one each.
ShaderEffect {
    id: effect
    property var source
    property real radius: 0
    property real topLeftRadius: radius
    property real topRightRadius: radius
    property real bottomRightRadius: radius
    property real bottomLeftRadius: radius

    readonly property size size: Qt.size(width, height)
    readonly property vector4d radii: Qt.vector4d(topLeftRadius, topRightRadius, bottomRightRadius, bottomLeftRadius)
    fragmentShader: "qrc:/qt/qml/App/shaders/rounded_mask.frag.qsb"
}
