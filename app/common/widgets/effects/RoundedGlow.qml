import QtQuick

// A soft glow (or shadow) around a rounded rectangle the size of this item, reaching glowRadius
// beyond it. Drawn by the shader alone from the rectangle's shape: nothing is rendered into a
// picture first.
Item {
    id: root
    property real glowRadius: 10
    // The radius of the rectangle's own corners.
    property real cornerRadius: 0
    // The share of the glow's width kept at full colour before it fades, 0 to 1.
    property real spread: 0
    property color color: "#33000000"

    ShaderEffect {
        x: -root.glowRadius
        y: -root.glowRadius
        width: root.width + 2 * root.glowRadius
        height: root.height + 2 * root.glowRadius
        readonly property size size: Qt.size(width, height)
        readonly property real glowWidth: root.glowRadius
        readonly property real cornerRadius: root.cornerRadius
        readonly property real spread: Math.max(0, Math.min(1, root.spread))
        readonly property color color: root.color
        fragmentShader: "qrc:/qt/qml/App/shaders/rounded_glow.frag.qsb"
    }
}
