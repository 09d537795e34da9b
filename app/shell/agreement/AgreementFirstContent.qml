import QtQuick
import App.shell

// The first agreement dialogue's text: a 234-high scrolling box under a 20 margin.
Item {
    implicitHeight: 254
    implicitWidth: 300
    Flickable {
        anchors.fill: parent
        anchors.topMargin: 20
        clip: true
        contentHeight: span.implicitHeight
        Text {
            id: span
            width: parent.width
            wrapMode: Text.Wrap
            font.pixelSize: 16
            color: "#888888"
            // Our own fixed text with two links; built and escaped in C++.
            textFormat: Text.StyledText
            text: AgreementUtil.firstSpan()
            onLinkActivated: (link) => AgreementUtil.openLink(link)
            HoverHandler { cursorShape: span.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor }
        }
    }
}
