import QtQuick
import App.shell

// The second agreement dialogue's text under a 20 margin, scrolling when long.
Item {
    implicitHeight: Math.min(span.implicitHeight + 20, 254)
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
            text: AgreementUtil.secondSpan()
            onLinkActivated: (link) => AgreementUtil.openLink(link)
            HoverHandler { cursorShape: span.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor }
        }
    }
}
