import QtQuick
import App.common

// The placeholder box of an image while it loads or after it failed.
Rectangle {
    implicitWidth: 94
    implicitHeight: 94
    color: Colors.colorsTheme("#FFF2F3F4")
}
