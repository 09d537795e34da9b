pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// Route "sharePicPage": renders the list area into a PNG picture and saves it into the gallery.
Rectangle {
    id: root
    objectName: "testSharePicPage"
    color: Colors.backGround

    TestSharePicPageState {
        id: picState
        listBoundary: listBoundary
    }

    QZAppBar {
        id: appBar
        width: parent.width
        title: "分享主题图片"
    }

    Flickable {
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: body.height
        clip: true

        Column {
            id: body
            width: parent.width

            // The captured area: twenty rows inside a blue box that scrolls them.
            Rectangle {
                width: parent.width
                height: 300
                color: "#2196F3"
                Flickable {
                    anchors.fill: parent
                    contentHeight: listBoundary.height
                    clip: true
                    Rectangle {
                        id: listBoundary
                        objectName: "sharePicListBoundary"
                        width: parent.width
                        height: rows.height
                        color: "#E8EAED"
                        Column {
                            id: rows
                            width: parent.width
                            Repeater {
                                model: 20
                                Item {
                                    id: shot
                                    required property int index
                                    width: rows.width
                                    height: 30
                                    Text {
                                        anchors.centerIn: parent
                                        text: "屏幕截图" + shot.index
                                        textFormat: Text.PlainText
                                        font.pixelSize: 14
                                        color: "#242A32"
                                    }
                                }
                            }
                        }
                    }
                }
            }
            // Not captured: only shows what lies outside the list area.
            Rectangle {
                width: 200
                height: 200
                color: "#F44336"
                Text {
                    anchors.centerIn: parent
                    text: "说课稿和蛋壳合格考"
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: "#FFFFFF"
                }
            }
            Rectangle {
                objectName: "sharePicCapture"
                x: 16
                width: 120
                height: 40
                radius: 4
                color: "#FFC107"
                opacity: picState.capturing ? 0.5 : 1
                Text {
                    anchors.centerIn: parent
                    text: "截图"
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: "#242A32"
                }
                MouseArea { anchors.fill: parent; onClicked: picState.capture(root) }
            }
        }
    }
}
