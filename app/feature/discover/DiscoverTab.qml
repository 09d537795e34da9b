import QtQuick

// One label of the discover top bar in a 65-wide cell: scaled 1.0 to 1.4, regular to bold and
// unselected to selected colour with its intensity, with the mark at the cell's lower right.
Item {
    id: root

    property string text: ""
    property real intensity: 0
    property var barState: null
    property color selectedColor: "black"
    property color unselectedColor: "grey"
    property string accessibleText: ""
    property bool selected: false

    // The mark follows the intensity; it hides at once when the label loses the selection.
    property real _lastIntensity: intensity
    property bool markShown: true

    signal tapped()

    width: 65
    objectName: "discoverTab_" + text

    onIntensityChanged: {
        if (barState)
            markShown = barState.markVisible(intensity, _lastIntensity, markShown)
        _lastIntensity = intensity
    }

    Accessible.role: Accessible.PageTab
    Accessible.name: accessibleText
    Accessible.selected: selected

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: 18
        font.weight: root.barState ? root.barState.labelWeight(root.intensity) : Font.Normal
        color: root.barState ? root.barState.labelColor(root.intensity, root.selectedColor, root.unselectedColor)
                             : root.selectedColor
        scale: root.barState ? root.barState.labelScale(root.intensity) : 1
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
    }

    DiscoverTabbarMark {
        width: 12
        height: 8
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        progress: root.intensity
        visible: root.markShown && root.intensity > 0
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
