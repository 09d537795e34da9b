pragma Singleton
import QtQuick
import App

// The text colours of feed titles and texts, unread and read (a read item's text turns grey);
// every feed text is 16 px at normal weight with a line height of 1.7.
QtObject {
    readonly property color titleUnread: Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
    readonly property color titleRead: Colors.colorsTheme("#FFA8B2BD", "#FF919399")
    readonly property int fontSize: 16
    readonly property real lineHeight: 1.7
    function color(read) { return read ? titleRead : titleUnread }
}
