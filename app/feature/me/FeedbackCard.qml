import QtQuick
import App.common

// The thank-you card of the feedback and cancellation pages: the picture with bold text over it.
Item {
    id: root
    property string text: ""
    implicitHeight: Math.max(110, label.implicitHeight + 40)

    Image {
        anchors.fill: parent
        source: "qrc:/qt/qml/App/assets/images/bg_feedback_normal.svg"
        sourceSize: Qt.size(width * 2, height * 2)
        fillMode: Image.Stretch
        opacity: AppScreenMedia.isDark ? 0.35 : 1
    }
    Text {
        id: label
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - 40
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        lineHeight: 1.3
        font.pixelSize: 16
        font.bold: true
        color: Colors.colorsTheme("#242A32")
    }
}
