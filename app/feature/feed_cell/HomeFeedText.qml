import QtQuick
import App.common

// A feed title or text: 16 px at normal weight with a line height of 1.7, at most three lines with
// an ellipsis, grey once the item was read.
Text {
    property bool read: false

    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    maximumLineCount: 3
    elide: Text.ElideRight
    font.pixelSize: 16
    font.weight: Font.Normal
    lineHeight: 1.7
    color: read ? Colors.colorsTheme("#FFA8B2BD", "#FF919399") : Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
}
