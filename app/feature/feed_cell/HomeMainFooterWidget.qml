import QtQuick
import App.common
import App.feature

// The footer line of a feed cell: reactions, comments (both only above 0) and the item's time.
// The comment count follows comment events of the item.
Row {
    id: root
    objectName: "homeMainFooter"

    property var feed: null
    readonly property alias footerState: footerState

    spacing: 7
    height: 14

    HomeMainFooterState {
        id: footerState
        feed: root.feed
    }

    component FooterText: Text {
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        font.pixelSize: 12
        lineHeight: 0.9
        color: Colors.colorsTheme("#FFA8B2BD", "#FF5C6670")
    }

    FooterText {
        objectName: "footerZol"
        visible: text.length > 0
        text: footerState.zolText
    }
    FooterText {
        objectName: "footerComment"
        visible: text.length > 0
        text: footerState.commentText
    }
    FooterText {
        objectName: "footerTime"
        text: footerState.timeText
    }
}
