import QtQuick
import App.common
import App.common.widgets

// The toast on screen: a dark card in the middle of the window that grows and fades in for
// 300 ms, stays for `holdTime` and fades out for 300 ms. It takes no input.
Item {
    id: root
    objectName: "toastView"
    property string msg: ""
    property int type: QZToastUtils.Text
    property int holdTime: 1100

    anchors.fill: parent
    z: 2000000
    // Nothing under it loses a point to it: a modal dialogue or sheet drops a wheel event whose top
    // item lies outside it, and the toast lies above them all.
    enabled: false

    Rectangle {
        id: card
        anchors.centerIn: parent
        radius: 4
        color: Colors.colorsTheme("#B3000000", "#B3000000")
        width: body.implicitWidth
        height: body.implicitHeight
        opacity: 0
        scale: 0.1

        Column {
            id: body
            readonly property bool success: root.type === QZToastUtils.Success
            topPadding: success ? 30 : 10
            bottomPadding: success ? 14 : 10
            leftPadding: success ? 14 : 17
            rightPadding: success ? 14 : 17
            spacing: 16

            Image {
                visible: body.success
                anchors.horizontalCenter: parent.horizontalCenter
                source: "qrc:/qt/qml/App/assets/images/img_toast_certain.svg"
                sourceSize: Qt.size(35, 22)
                width: 35
                height: 22
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                // A message is a line or two; a server's text of thousands of characters would
                // cover the window (and hold it while laid out), so it ends in "…" at four lines.
                text: SmallText.fitLines(root.msg, maximumLineCount)
                textFormat: Text.PlainText
                color: Colors.colorsTheme("#FFFFFF", "#FFFFFF")
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                width: Math.min(implicitWidth, root.width - 80)
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
            }
        }

        SequentialAnimation {
            running: true
            ParallelAnimation {
                NumberAnimation { target: card; property: "opacity"; from: 0; to: 1; duration: 300 }
                NumberAnimation { target: card; property: "scale"; from: 0.1; to: 1; duration: 300; easing.type: Easing.OutCubic }
            }
            PauseAnimation { duration: root.holdTime }
            NumberAnimation { target: card; property: "opacity"; from: 1; to: 0; duration: 300 }
        }
    }
}
