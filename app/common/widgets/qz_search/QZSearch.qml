import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets

// The search box of the search page: search icon, placeholder, a clear button while there is
// text, and "取消" that leaves the page. `changed(text)` follows every change of the text,
// `submitted(text)` the Enter key, `clear()` the clear button.
Item {
    id: root
    property alias text: field.text
    // The input, for the page to give or take focus.
    property alias field: field
    property bool clearButtonShown: false
    signal changed(string text)
    signal submitted(string text)
    signal clear()

    implicitHeight: 30
    implicitWidth: 300

    Rectangle {
        id: box
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.right: cancel.left
        anchors.rightMargin: 14
        height: 30
        radius: 6
        color: Colors.colorsTheme("#F2F3F4")

        Image {
            id: searchIcon
            x: 5
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            sourceSize: Qt.size(40, 40)
            source: "qrc:/qt/qml/App/assets/images/ic_search_normal.svg"
        }
        TextField {
            id: field
            objectName: "searchField"
            anchors.left: searchIcon.right
            anchors.leftMargin: 5
            anchors.right: clearButton.visible ? clearButton.left : parent.right
            anchors.rightMargin: clearButton.visible ? 7 : 5
            anchors.verticalCenter: parent.verticalCenter
            padding: 0
            background: null
            font.pixelSize: 16
            color: Colors.colorsTheme("#242A32")
            // Kept for assistive tools; drawn by `hint` below, smaller than the text (the field's
            // own placeholder takes the field's font).
            placeholderText: "搜搜主题和内容"
            placeholderTextColor: "transparent"
            selectByMouse: true
            persistentSelection: true
            inputMethodHints: Qt.ImhNoPredictiveText
            onTextChanged: {
                root.clearButtonShown = text.length > 0
                root.changed(text)
            }
            onAccepted: root.submitted(text)

            Text {
                id: hint
                objectName: "searchPlaceholder"
                x: field.leftPadding
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - field.leftPadding - field.rightPadding
                visible: field.length === 0 && field.preeditText === ""
                text: field.placeholderText
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Colors.colorsTheme("#A8B2BD")
                elide: Text.ElideRight
            }

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: editMenu.popup()
            }
            Menu {
                id: editMenu
                MenuItem { text: "复制"; enabled: field.selectedText.length > 0; onTriggered: field.copy() }
                MenuItem { text: "剪切"; enabled: field.selectedText.length > 0; onTriggered: field.cut() }
                MenuItem { text: "粘贴"; enabled: field.canPaste; onTriggered: field.paste() }
                MenuItem { text: "全选"; enabled: field.text.length > 0; onTriggered: field.selectAll() }
            }
        }
        Image {
            id: clearButton
            objectName: "searchClear"
            visible: root.clearButtonShown
            anchors.right: parent.right
            anchors.rightMargin: 7
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            sourceSize: Qt.size(40, 40)
            source: AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/ic_search_close_nightl.svg"
                                          : "qrc:/qt/qml/App/assets/images/ic_search_close_normal.svg"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -7
                enabled: clearButton.visible
                // The field takes the focus too: after another page it may have none, and the
                // user clears it to type anew.
                onClicked: {
                    field.clear()
                    field.forceActiveFocus()
                    root.clear()
                }
            }
        }
    }
    Text {
        id: cancel
        objectName: "searchCancel"
        anchors.right: parent.right
        anchors.rightMargin: 14
        height: 30
        verticalAlignment: Text.AlignVCenter
        text: "取消"
        textFormat: Text.PlainText
        font.pixelSize: 16
        color: Colors.colorsTheme("#646B72")
        MouseArea {
            anchors.fill: parent
            onClicked: {
                // The page closes with the result true, as its opener expects of "取消".
                QZPageRouteResult.setResult(root, true)
                Navigation.back(root)
            }
        }
    }
}
