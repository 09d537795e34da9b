pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.shell

// The desktop title bar: a drag area over all free width, with the window buttons.
Rectangle {
    id: bar
    required property MyAppState appState
    // Redrawn when the theme flips: isDark notifies.
    readonly property bool dark: AppScreenMedia.isDark
    color: dark ? "#000000" : "#FFFFFF"

    Row {
        anchors.fill: parent

        // The system's own buttons, drawn where the frame would keep them.
        Row {
            id: systemButtons
            visible: bar.appState.windowButtonsKind === MyAppState.SystemButtons
            width: visible ? implicitWidth + 16 : 0
            height: parent.height
            leftPadding: 12
            spacing: 8
            Repeater {
                model: [
                    { name: "close", color: "#FF5F57" },
                    { name: "minimize", color: "#FEBC2E" },
                    { name: "maximize", color: "#28C840" }
                ]
                delegate: Rectangle {
                    id: systemButton
                    required property var modelData
                    objectName: "systemButton_" + modelData.name
                    anchors.verticalCenter: systemButtons.verticalCenter
                    width: 12
                    height: 12
                    radius: 6
                    color: modelData.color
                    border.width: 0.5
                    border.color: Qt.darker(modelData.color, 1.2)
                    Text {
                        anchors.centerIn: parent
                        visible: systemButtons.containsMouse
                        text: systemButton.modelData.name === "close" ? "×" : systemButton.modelData.name === "minimize" ? "−" : "+"
                        textFormat: Text.PlainText
                        font.pixelSize: 10
                        font.bold: true
                        color: "#4D000000"
                    }
                    TapHandler {
                        onTapped: {
                            if (systemButton.modelData.name === "close") bar.appState.close()
                            else if (systemButton.modelData.name === "minimize") bar.appState.minimize()
                            else bar.appState.toggleMaximize()
                        }
                    }
                }
            }
            HoverHandler { id: systemHover }
            property alias containsMouse: systemHover.hovered
        }

        Rectangle {
            id: dragArea
            objectName: "titleBarDragArea"
            width: parent.width - systemButtons.width - windowsButtons.width
            height: parent.height
            color: bar.dark ? "#000000" : "#FFFFFF"
            WindowDragArea {
                anchors.fill: parent
                window: bar.appState.window
            }
        }

        Row {
            id: windowsButtons
            visible: bar.appState.windowButtonsKind === MyAppState.WindowsButtons
            width: visible ? implicitWidth : 0
            height: parent.height
            Repeater {
                model: ["minimize", "maximize", "close"]
                delegate: Rectangle {
                    id: button
                    required property string modelData
                    readonly property bool isClose: modelData === "close"
                    objectName: "windowButton_" + modelData
                    width: 46
                    height: windowsButtons.height
                    color: bar.appState.buttonColor(isClose,
                        tap.pressed ? "down" : hover.hovered ? "hover" : "background", bar.dark)
                    Text {
                        anchors.centerIn: parent
                        text: button.modelData === "minimize" ? "—" : button.modelData === "maximize" ? "☐" : "✕"
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: bar.appState.buttonColor(button.isClose,
                            tap.pressed ? "iconDown" : hover.hovered ? "iconHover" : "icon", bar.dark)
                    }
                    HoverHandler { id: hover }
                    TapHandler {
                        id: tap
                        onTapped: {
                            if (button.modelData === "minimize") bar.appState.minimize()
                            else if (button.modelData === "maximize") bar.appState.toggleMaximize()
                            else bar.appState.close()
                        }
                    }
                }
            }
        }
    }
}
