pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import App.common
import App.shell

// The main tab bar: a 50-wide side bar on the desktop, a bar at the bottom on phones. One item per
// tab; the last item carries the unread-message dot.
Rectangle {
    id: bar
    property bool vertical: true
    property var titles: []
    property var iconNames: []
    property QZBottomBarState barState: QZBottomBarState {}
    readonly property bool dark: AppScreenMedia.isDark
    color: dark ? "#0B0B0D" : "#FFFFFF"

    readonly property color dividerColor: dark ? "#212126" : "#F2F6F9"

    GridLayout {
        anchors.fill: parent
        anchors.rightMargin: bar.vertical ? 1 : 0
        anchors.topMargin: bar.vertical ? 0 : 1
        anchors.bottomMargin: bar.vertical ? 0 : AppScreenMedia.safaBottom
        flow: bar.vertical ? GridLayout.TopToBottom : GridLayout.LeftToRight
        rows: bar.vertical ? bar.titles.length : 1
        columns: bar.vertical ? 1 : bar.titles.length
        rowSpacing: 0
        columnSpacing: 0
        Repeater {
            model: bar.titles.length
            delegate: Item {
                id: cell
                required property int index
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 1
                QZBottomBarItem {
                    anchors.centerIn: parent
                    width: bar.vertical ? 48 : cell.width
                    height: bar.vertical ? cell.height : 48
                    objectName: "bottomBarItem_" + cell.index
                    iconName: bar.iconNames[cell.index] || ""
                    title: bar.titles[cell.index] || ""
                    revision: bar.barState.revision
                    barState: bar.barState
                    // The revision is read (and used: a read whose value is dropped may be
                    // compiled away) so that these follow every redraw of the state.
                    selected: bar.barState.revision >= 0 && bar.barState.itemSelected(cell.index)
                    animate: bar.barState.revision >= 0 && bar.barState.itemAnimate(cell.index)
                    unread: bar.barState.revision >= 0 && bar.barState.itemUnread(cell.index)
                    onAnimationStarted: bar.barState.animationStarted()
                }
                TapHandler { onTapped: bar.barState.clickItem(cell.index) }
            }
        }
    }

    Rectangle {
        objectName: "bottomBarDivider"
        color: bar.dividerColor
        width: bar.vertical ? 1 : parent.width
        height: bar.vertical ? parent.height : 1
        anchors.right: bar.vertical ? parent.right : undefined
        anchors.top: parent.top
    }
}
