import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets
import App.shell

// The upgrade dialogue's content: header picture, then a panel with the title, the version, the
// release notes (scrolling inside at most 140), the buttons and, off Wi-Fi, the data warning.
Column {
    id: root
    readonly property VersionUpdateContent content: VersionUpdateDialogue.current
    width: parent ? parent.width : 0
    spacing: 0
    focus: true

    // The dialogue's back action (Escape) comes here: refused in a compulsory dialogue.
    function back() { if (root.content) root.content.back() }
    Component.onCompleted: forceActiveFocus()

    // A drawing, made at the width it is shown and the screen's density: the dialogue is far wider
    // than a picture of fixed size, twice as many pixels again on a high-density screen.
    Image {
        objectName: "upgradeHeader"
        width: root.width
        height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : 0
        source: "qrc:/qt/qml/App/assets/images/bg_tanchuang_normal.svg"
        sourceSize.width: width
        fillMode: Image.PreserveAspectFit
    }

    Item {
        width: root.width
        height: panel.height
        // A panel with rounded bottom corners: a rounded box under a square one over its top half.
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: Colors.colorsTheme("#FFFFFFFF", "#FF1E2227")
        }
        Rectangle {
            width: parent.width
            height: Math.min(parent.height, 20)
            color: Colors.colorsTheme("#FFFFFFFF", "#FF1E2227")
        }
        Column {
            id: panel
            width: parent.width
            Item { width: 1; height: 10 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "发现新版本!"
                textFormat: Text.PlainText
                font.pixelSize: 22
                font.weight: Font.Bold
                color: Colors.colorsTheme("#FF242A32", "#FFE6E9ED")
            }
            Item { width: 1; height: 7 }
            Text {
                objectName: "upgradeVersion"
                visible: root.content && root.content.versionName !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.content ? root.content.versionName : ""
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Colors.colorsTheme("#FF646B72", "#FF9AA3AC")
            }
            Item { width: 1; height: 14 }
            Flickable {
                objectName: "upgradeNotes"
                visible: root.content && root.content.notes !== ""
                width: parent.width
                // The notes' own height where they are shown (the card's width, not the window's),
                // at most 140; longer notes scroll. Ten lines never fit in 140, so no line limit.
                height: Math.min(140, notesText.height)
                contentHeight: notesText.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollIndicator.vertical: ScrollIndicator {}
                Text {
                    id: notesText
                    width: parent.width
                    leftPadding: 30
                    rightPadding: 30
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    text: root.content ? root.content.notes : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.weight: Font.Normal
                    color: Colors.colorsTheme("#FF646B72", "#FF9AA3AC")
                }
            }
            Item { width: 1; height: 25 }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: root.content ? root.content.buttonGap : 0
                QZBaseButton {
                    objectName: "upgradeNotNow"
                    visible: root.content && !root.content.compulsory
                    text: "暂不"
                    buttonWidth: root.content ? root.content.buttonWidth : 108
                    buttonHeight: 36
                    fontSize: 14
                    radius: 18
                    textColor: Colors.colorsTheme("#FF646B72", "#FFB4BCC4")
                    backgroundColor: Colors.colorsTheme("#FFF2F6F9", "#FF2C3138")
                    action: function() { root.content.tapNotNow() }
                }
                QZBaseButton {
                    objectName: "upgradeNow"
                    text: "立即更新"
                    buttonWidth: root.content ? root.content.buttonWidth : 108
                    buttonHeight: 36
                    fontSize: 14
                    radius: 18
                    textColor: Colors.colorsTheme("#FFFFFFFF", "#FF242A32")
                    backgroundColor: Colors.colorsTheme("#FF242A32", "#FFE6E9ED")
                    action: function() { root.content.tapUpdate() }
                }
            }
            Item { width: 1; height: 25 }
            Text {
                objectName: "upgradeWifiWarning"
                visible: root.content && !root.content.isWifi
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, parent.width - 20)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                text: "注意：您当前在非WIFI环境下，更新将耗费流量"
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Colors.colorsTheme("#FFA8B2BD", "#FF7D868F")
            }
            Item { visible: root.content && !root.content.isWifi; width: 1; height: 14 }
        }
    }
}
