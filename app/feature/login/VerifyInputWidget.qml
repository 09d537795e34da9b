pragma ComponentBehavior: Bound
import QtQuick
import App.common

// Six boxes for the six digits of a login code. The box to fill next is outlined in the accent
// colour; when the sixth digit is typed `completed(code)` fires, and again on Enter while all six
// are there (a code refused once can be checked again without retyping it).
Item {
    id: root
    signal completed(string code)
    readonly property alias text: input.text
    property bool autoFocus: true

    objectName: "verifyInput"
    implicitHeight: 48

    function clear() { input.text = "" }

    TextInput {
        id: input
        objectName: "codeInput"
        // Takes the keys; the boxes show what it holds.
        width: 1; height: 1
        opacity: 0
        maximumLength: 6
        inputMethodHints: Qt.ImhDigitsOnly
        validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
        EnterKey.type: Qt.EnterKeyDone
        onTextChanged: if (text.length === 6) root.completed(text)
        onAccepted: if (text.length === 6) root.completed(text)
    }

    Row {
        id: boxes
        readonly property real gap: (root.width - 6 * 48) / 5
        spacing: Math.max(0, gap)
        Repeater {
            model: 6
            delegate: Rectangle {
                id: box
                required property int index
                readonly property bool next: index === Math.min(input.text.length, 5) && input.activeFocus
                width: 48; height: 48
                radius: 6
                color: "transparent"
                border.width: 1
                border.color: next ? "#8D65FF" : Colors.colorsTheme("#E7E4FF", "#3A3A40")
                Text {
                    id: digit
                    anchors.centerIn: parent
                    text: box.index < input.text.length ? input.text.charAt(box.index) : ""
                    font.pixelSize: 20
                    color: Colors.colorsTheme("#242A32")
                    opacity: text === "" ? 0 : 1
                    Behavior on opacity { NumberAnimation { duration: 300 } }
                }
                Rectangle {
                    // The cursor of the box to fill next.
                    visible: box.next && input.text.length < 6
                    anchors.centerIn: parent
                    width: 2; height: 20
                    color: "#8D65FF"
                }
            }
        }
    }

    MouseArea {
        anchors.fill: boxes
        onClicked: input.forceActiveFocus()
    }

    Timer {
        interval: 500
        running: root.autoFocus
        onTriggered: input.forceActiveFocus()
    }
}
