import QtQuick
import App.common
import App.common.widgets

// One line of the comment strip: an avatar (the placeholder for the vote question) and a speech
// bubble holding the text; the vote's bubble carries the vote mark on a light gradient.
Item {
    id: root
    objectName: "subjectAutoScrollLine"

    property var line: ({})
    readonly property bool isVote: line && line.isVote === true
    readonly property string lineText: line && line.text ? line.text : ""

    function image(name) { return "qrc:/qt/qml/App/assets/images/" + name + ".svg" }

    height: 28

    Image {
        visible: root.isVote || !root.line.url
        width: 28
        height: 28
        sourceSize: Qt.size(56, 56)
        source: root.image("img_pkuser_normal")
    }
    QZCircleImageView {
        visible: !root.isVote && !!root.line.url
        width: 28
        height: 28
        radius: 14
        url: root.isVote ? "" : (root.line.url || "")
    }

    Item {
        id: bubble
        objectName: "stripLineBubble"
        x: 38
        width: Math.min(root.width - 38, contentRow.width + 28)
        height: 28

        // Rounded everywhere but the bottom-left corner. The comment's fill is translucent in the
        // dark theme, so it is laid once: an upper and a lower half that do not overlap, the lower
        // one rounded beyond the left edge, where it is cut off.
        readonly property color fill: Colors.colorsTheme("#F9F9F9", Qt.rgba(0x57 / 255, 0x57 / 255, 0x5D / 255, 0.6))
        Item {
            visible: !root.isVote
            width: parent.width
            height: 14
            clip: true
            Rectangle {
                width: parent.width
                height: 28
                radius: 14
                color: bubble.fill
            }
        }
        Item {
            visible: !root.isVote
            y: 14
            width: parent.width
            height: 14
            clip: true
            Rectangle {
                x: -14
                y: -14
                width: parent.width + 14
                height: 28
                radius: 14
                color: bubble.fill
            }
        }
        // The vote's fill is opaque. A rectangle whose colour is transparent draws nothing, its
        // gradient neither, so the colour is the gradient's first stop.
        Rectangle {
            visible: root.isVote
            anchors.fill: parent
            radius: 14
            color: "#FFF5F5"
            gradient: voteGradient
        }
        Rectangle {
            visible: root.isVote
            anchors.bottom: parent.bottom
            width: 14
            height: 14
            color: "#FFF5F5"
        }
        Gradient {
            id: voteGradient
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#FFF5F5" }
            GradientStop { position: 1; color: "#E4F9FF" }
        }

        Row {
            id: contentRow
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            Image {
                visible: root.isVote
                anchors.verticalCenter: parent.verticalCenter
                width: 25
                height: 18
                sourceSize: Qt.size(50, 36)
                source: root.image("ic_pk_normal")
            }
            Text {
                objectName: "stripLineText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, root.width - 38 - 28 - (root.isVote ? 26 : 0))
                text: SmallText.fitLines(root.lineText, maximumLineCount)
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: root.isVote ? Colors.colorsTheme("#242A32", "#000000") : Colors.colorsTheme("#242A32")
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
