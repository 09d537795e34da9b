pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import App.common
import App.feature

// The topic's push settings sheet: the push switch (the event form for an event topic) and, for
// an interest topic, the two push rhythms, dimmed while push is off. Everything is read from the
// topic the header model holds; every change goes through it.
Item {
    id: root
    objectName: "subjectDetailNotificationSettingPage"

    property SubjectHeaderVM headerVM: null
    // Closes the sheet that shows this page (given by the sheet).
    property var closeSheet: null
    readonly property SubjectNotificationSettingState settingState: st
    readonly property color boxColor: Colors.colorsTheme("#FFFFFF", "#57575D")

    width: parent ? parent.width : 375
    height: panel.height

    SubjectNotificationSettingState {
        id: st
        headerVM: root.headerVM
    }

    Rectangle {
        id: panel
        width: root.width
        height: content.height + 25 + AppScreenMedia.safaBottom
        radius: 8
        color: Colors.colorsTheme("#F5F5F7", "#2C2C30")
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 8
            color: parent.color
        }

        Column {
            id: content
            x: 7
            width: parent.width - 14
            spacing: 0

            Item {
                width: parent.width
                height: 61
                Text {
                    anchors.centerIn: parent
                    text: "当前主题推送设置"
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Colors.colorsTheme("#242A32")
                }
                Image {
                    objectName: "notificationSettingClose"
                    anchors.right: parent.right
                    anchors.rightMargin: 13
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    sourceSize: Qt.size(40, 40)
                    source: "qrc:/qt/qml/App/assets/images/ic_close_right_mormal.svg"
                    // Areas, not pointer handlers, take the taps of this sheet: in Qt 6.4 a
                    // handler's tap also reaches the handlers of the page under the sheet (a
                    // timeline row would open).
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -13
                        onClicked: if (root.closeSheet) root.closeSheet()
                    }
                }
            }

            Rectangle {
                objectName: "notificationSwitchRow"
                width: parent.width
                height: st.isEvent ? 71 : 63
                radius: 6
                color: root.boxColor
                Column {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        text: st.isEvent ? "允许事件进展通知" : "允许发送通知"
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        color: Colors.colorsTheme("#242A32")
                    }
                    Text {
                        visible: st.isEvent
                        text: st.choiceText(3)
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Colors.colorsTheme("#A8B2BD")
                    }
                }
                Switch {
                    id: pushSwitch
                    objectName: "notificationSwitch"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    scale: 0.9
                    checked: st.isPushOn
                    onToggled: {
                        const wanted = checked
                        // The switch shows the new value only once the topic has it.
                        checked = Qt.binding(() => st.isPushOn)
                        st.startPushOn(root, wanted)
                    }
                }
            }

            Item {
                visible: !st.isEvent
                width: parent.width
                height: visible ? 7 : 0
            }

            Rectangle {
                objectName: "notificationChoiceBox"
                visible: !st.isEvent
                width: parent.width
                height: visible ? choices.height : 0
                radius: 6
                color: AppScreenMedia.isDark ? Qt.rgba(0x57 / 255, 0x57 / 255, 0x5D / 255, st.isPushOn ? 0.7 : 0.3) : "#FFFFFF"
                Column {
                    id: choices
                    width: parent.width
                    Repeater {
                        model: [1, 2]
                        delegate: Column {
                            id: choiceRow
                            required property int index
                            required property int modelData
                            width: choices.width
                            Rectangle {
                                visible: choiceRow.index > 0
                                width: parent.width
                                height: visible ? 1 : 0
                                color: Colors.colorsTheme("#F2F2F2", "#414147")
                            }
                            Item {
                                id: choice
                                objectName: "notificationChoice" + choiceRow.modelData
                                readonly property bool selected: st.pushChoice === choiceRow.modelData
                                width: parent.width
                                height: 71
                                opacity: st.isPushOn ? 1 : 0.3
                                Column {
                                    x: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 4
                                    Text {
                                        text: st.choiceTitle(choiceRow.modelData)
                                        textFormat: Text.PlainText
                                        font.pixelSize: 16
                                        color: Colors.colorsTheme("#242A32")
                                    }
                                    Text {
                                        text: st.choiceText(choiceRow.modelData)
                                        textFormat: Text.PlainText
                                        font.pixelSize: 14
                                        color: Colors.colorsTheme("#A8B2BD")
                                    }
                                }
                                Rectangle {
                                    objectName: "notificationChoiceMark"
                                    anchors.right: parent.right
                                    anchors.rightMargin: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 20
                                    height: 20
                                    radius: 10
                                    color: choice.selected ? "#8D65FF" : "#FFFFFF"
                                    border.width: choice.selected ? 0 : 1
                                    border.color: Qt.rgba(0xB1 / 255, 0xB1 / 255, 0xB1 / 255, 0.3)
                                    Image {
                                        visible: choice.selected
                                        anchors.centerIn: parent
                                        width: 12
                                        height: 12
                                        sourceSize: Qt.size(24, 24)
                                        source: "qrc:/qt/qml/App/assets/images/ic_check_normal.svg"
                                    }
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    enabled: st.isPushOn && !choice.selected
                                    onClicked: st.startChoose(root, choiceRow.modelData)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
