pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets

// The list sheet: a box of choices with an optional heading, and a separate cancel row under
// it. A tap on the dimmed page above it or Escape dismisses it with no value.
Popup {
    id: root
    property QZRouteResult route
    property var items: []
    property string title: ""
    property bool hasTitle: false
    property string subTitle: ""
    property bool hasSubTitle: false
    property real titleHeight: 49
    property real totalHeight: 0
    property real cancelBottomMargin: 14
    property string closeText: "取消"

    readonly property color rowColor: Colors.colorsTheme("#FFFFFF")
    readonly property color textColor: Colors.colorsTheme("#242A32")
    readonly property color greyText: Colors.colorsTheme("#999999", "#999999")
    readonly property color lineColor: Colors.colorsTheme("#EEEEEE", "#333338")

    x: 0
    y: parent ? parent.height - height - AppScreenMedia.safaBottom : 0
    width: parent ? parent.width : 0
    height: totalHeight
    padding: 0
    modal: true
    dim: true
    focus: true
    // A tap on the dimmed page and the back action (Escape) dismiss.
    closePolicy: Popup.CloseOnPressOutside
    background: null
    exit: null
    enter: null

    Overlay.modal: OverlayBarrier { popup: root; color: Colors.colorsTheme("#A8000000", "#A8000000") }

    Component.onCompleted: open()
    onClosed: if (route) route.dismissed()
    Connections {
        target: root.route
        function onCloseRequested() { root.close() }
    }

    contentItem: Item {
        focus: true
        QZBackHandler {
            enabled: root.visible
            onBack: root.close()
        }
        Rectangle {
            id: listBox
            objectName: "sheetListBox"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            anchors.bottom: cancelRow.top
            anchors.bottomMargin: 7
            height: rows.height
            radius: 8
            color: root.rowColor

            Column {
                id: rows
                width: parent.width
                Item {
                    objectName: "sheetHeading"
                    visible: root.hasTitle || root.hasSubTitle
                    width: parent.width
                    // A long server text wraps inside the box instead of running past its edges.
                    height: Math.max(root.titleHeight, headingText.implicitHeight + 24)
                    Column {
                        id: headingText
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        Text {
                            visible: root.hasTitle
                            width: parent.width
                            leftPadding: 14
                            rightPadding: 14
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: root.title
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            color: root.greyText
                        }
                        Text {
                            visible: root.hasSubTitle
                            width: parent.width
                            leftPadding: 14
                            rightPadding: 14
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: root.subTitle
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            color: root.greyText
                        }
                    }
                }
                Rectangle {
                    visible: root.hasTitle || root.hasSubTitle
                    width: parent.width
                    height: 0.5
                    color: root.lineColor
                }
                Repeater {
                    model: root.items
                    delegate: Column {
                        id: choice
                        required property var modelData
                        required property int index
                        width: rows.width
                        Item {
                            objectName: "sheetItem" + choice.index
                            width: parent.width
                            height: 49
                            readonly property bool hasSub: choice.modelData.subText !== ""
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                x: parent.hasSub ? 20 : (parent.width - width) / 2
                                Text {
                                    visible: choice.modelData.text !== ""
                                    text: choice.modelData.text
                                    textFormat: Text.PlainText
                                    font.pixelSize: 16
                                    color: choice.modelData.hasColor ? choice.modelData.color : root.textColor
                                }
                                Text {
                                    visible: choice.modelData.subText !== ""
                                    text: choice.modelData.subText
                                    textFormat: Text.PlainText
                                    font.pixelSize: 14
                                    color: root.greyText
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: HalfScreen.choose(root.route, choice.modelData)
                            }
                        }
                        Rectangle {
                            visible: choice.modelData.showLine && choice.index < root.items.length - 1
                            width: parent.width
                            height: 0.5
                            color: root.lineColor
                        }
                    }
                }
            }
        }

        Rectangle {
            id: cancelRow
            objectName: "sheetCancelRow"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            anchors.bottom: parent.bottom
            anchors.bottomMargin: root.cancelBottomMargin
            height: 49
            radius: 8
            color: root.rowColor
            Text {
                anchors.centerIn: parent
                text: root.closeText
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: root.textColor
            }
            MouseArea {
                anchors.fill: parent
                onClicked: HalfScreen.cancel(root.route)
            }
        }
    }
}
