pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets
import App.feature

// The one-time introduction to creating a topic: a card with a header picture, three lines of
// text and "去创建", and a close icon under it. "去创建" answers true, the close icon false,
// Escape nothing; a tap on the dimmed page does nothing.
Popup {
    id: root
    objectName: "creatTopicDialogue"
    property QZRouteResult route
    readonly property real screenHeight: parent ? parent.height : 700

    anchors.centerIn: parent
    width: parent ? parent.width : 0
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.NoAutoClose
    padding: 0
    enter: null
    exit: null
    background: null

    Overlay.modal: OverlayBarrier { popup: root; color: Colors.colorsTheme("#80000000", "#99000000") }

    Component.onCompleted: open()
    onClosed: if (route) route.dismissed()
    Connections {
        target: root.route
        function onCloseRequested() { root.close() }
    }

    contentItem: Column {
        focus: true
        QZBackHandler {
            enabled: root.visible
            onBack: root.close()
        }
        spacing: 20

        Rectangle {
            id: card
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - 80, 335)
            height: cardColumn.height
            radius: 10
            color: Colors.colorsTheme("#FFFFFF", "#1C1C1E")
            clip: true

            Column {
                id: cardColumn
                width: parent.width
                Image {
                    width: parent.width
                    height: width * 120 / 335
                    fillMode: Image.PreserveAspectCrop
                    sourceSize: Qt.size(width * 2, height * 2)
                    source: "qrc:/qt/qml/App/assets/images/img_theme_head_normal.svg"
                }
                Item { width: 1; height: 20 }
                Flickable {
                    x: 24
                    width: parent.width - 48
                    height: Math.min(intro.height, Math.max(40, root.screenHeight * 0.6 - 210))
                    contentHeight: intro.height
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    Text {
                        id: intro
                        objectName: "creatTopicIntro"
                        width: parent.width
                        wrapMode: Text.Wrap
                        lineHeight: 1.6
                        font.pixelSize: 15
                        color: Colors.colorsTheme("#222222", "#E6E6E6")
                        textFormat: Text.StyledText
                        text: "1.创建一个主题<br>2.添加其他APP上的<b>博主账号链接/文章链接</b><br>3.博主内容更新后，自动同步更新到主题中"
                    }
                }
                Item { width: 1; height: 24 }
                QZBaseButton {
                    objectName: "creatTopicGo"
                    anchors.horizontalCenter: parent.horizontalCenter
                    type: BaseButtonType.None
                    buttonWidth: parent.width - 48
                    buttonHeight: 44
                    radius: 22
                    fontSize: 16
                    text: "去创建"
                    textColor: "#FFFFFF"
                    backgroundColor: "#8D65FF"
                    action: function() { CreateSubjectGate.guideChosen(root.route, true) }
                }
                Item { width: 1; height: 24 }
            }
        }
        Image {
            objectName: "creatTopicDialogueClose"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 40
            sourceSize: Qt.size(80, 80)
            source: "qrc:/qt/qml/App/assets/images/ic_tanchuang_close.svg"
            MouseArea {
                anchors.fill: parent
                onClicked: CreateSubjectGate.guideChosen(root.route, false)
            }
        }
    }
}
