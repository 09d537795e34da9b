import QtQuick
import App.common
import App.common.widgets

// The themed button family: Btn_1 image subscribe button, Btn_2 outlined and Btn_3 filled text
// buttons, and the free-form kind `none`. The look of each kind comes from QZBaseButtonStyle.
Item {
    id: root
    property int type: BaseButtonType.None
    property bool disabled: false
    property string text: ""
    property bool didEdit: false
    // The tap action (a function); not run while disabled.
    property var action: null
    // The caller's size; NaN when not given.
    property real buttonWidth: NaN
    property real buttonHeight: NaN
    property url image: ""
    property real imageWidth: 22
    property real imageHeight: 22
    property real fontSize: NaN
    property var textColor: undefined
    property var backgroundColor: undefined
    property var borderColor: undefined
    property real borderWidth: NaN
    property real radius: NaN
    property bool pressed: false

    readonly property var spec: QZBaseButtonStyle.resolve(type, {
        width: buttonWidth, height: buttonHeight, fontSize: fontSize, textColor: textColor,
        backgroundColor: backgroundColor, borderColor: borderColor, borderWidth: borderWidth,
        radius: radius, didEdit: didEdit
    }, AppScreenMedia.isDark)

    implicitWidth: isNaN(spec.width) ? Math.max(label.implicitWidth, icon.width) : spec.width
    implicitHeight: isNaN(spec.height) ? Math.max(label.implicitHeight, icon.height) : spec.height

    Rectangle {
        anchors.fill: parent
        color: root.spec.backgroundColor
        radius: root.spec.radius
        border.width: root.spec.borderWidth
        border.color: root.spec.borderColor
    }
    Image {
        visible: root.type === BaseButtonType.Btn_1
        anchors.fill: parent
        source: root.type === BaseButtonType.Btn_1 ? root.spec.image : ""
        sourceSize: Qt.size(width * 2, height * 2)
    }
    Text {
        id: label
        objectName: "baseButtonLabel"
        visible: root.type !== BaseButtonType.Btn_1 && root.text !== ""
        anchors.centerIn: parent
        width: root.type === BaseButtonType.None ? Math.min(implicitWidth, root.width) : implicitWidth
        text: root.text
        textFormat: Text.PlainText
        color: root.spec.textColor
        font.pixelSize: root.spec.fontSize
        font.weight: Font.Normal
        maximumLineCount: 1
        elide: root.type === BaseButtonType.None ? Text.ElideRight : Text.ElideNone
    }
    Image {
        id: icon
        visible: root.type === BaseButtonType.None && root.image.toString() !== ""
        anchors.centerIn: parent
        width: visible ? root.imageWidth : 0
        height: visible ? root.imageHeight : 0
        source: root.image
        sourceSize: Qt.size(root.imageWidth * 2, root.imageHeight * 2)
    }
    MouseArea {
        anchors.fill: parent
        onPressed: root.pressed = true
        onReleased: root.pressed = false
        onCanceled: root.pressed = false
        onClicked: if (!root.disabled && typeof root.action === "function") root.action()
    }
}
