import QtQuick
import App.common
import App.common.widgets
import App.feature

// The "阅读模式" sheet of the me page: follow the system's dark mode, or day or night by hand.
Item {
    id: root
    objectName: "themeModeDialog"
    // The view sheet that shows this view.
    property var sheetRef: null
    readonly property alias dialogState: themeState

    implicitWidth: 375
    implicitHeight: column.height + 20 + AppScreenMedia.safaBottom

    ThemeModeDialogState { id: themeState }

    Column {
        id: column
        width: parent.width

        Item {
            width: parent.width
            height: 60
            Text {
                anchors.centerIn: parent
                text: "阅读模式"
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: Colors.colorsTheme("#999999", "#8A8A8E")
            }
            QZButton {
                objectName: "themeDialogClose"
                x: parent.width - 20 - 22
                y: 20
                width: 22; height: 22
                action: () => { if (root.sheetRef) root.sheetRef.closeWith(undefined) }
                Image {
                    width: 22; height: 22
                    source: "qrc:/qt/qml/App/assets/images/ic_close_right_mormal.svg"
                    sourceSize: Qt.size(44, 44)
                }
            }
        }

        Rectangle {
            x: 15
            width: parent.width - 30
            height: 72
            radius: 10
            color: Colors.colorsTheme("#F7F7F9", "#2C2C2E")
            Column {
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 40 - followSwitch.width - 10
                spacing: 4
                Text {
                    text: "跟随系统"
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.bold: true
                    color: Colors.colorsTheme("#242A32")
                }
                Text {
                    width: parent.width
                    text: "开启后，将跟随系统打开或关闭深色模式"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 13
                    color: Colors.colorsTheme("#999999", "#8A8A8E")
                }
            }
            MeSwitch {
                id: followSwitch
                objectName: "themeFollowSwitch"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                checked: themeState.followSystem
                onToggled: value => themeState.setFollowSystem(value)
            }
        }

        Item { width: 1; height: 7 }

        Rectangle {
            id: modeBlock
            x: 15
            width: parent.width - 30
            height: modeColumn.height
            radius: 10
            color: themeState.followSystem && AppScreenMedia.isDark ? "#142C2C2E"
                                                                    : Colors.colorsTheme("#F7F7F9", "#2C2C2E")
            Column {
                id: modeColumn
                width: parent.width
                opacity: themeState.followSystem ? 0.3 : 1
                topPadding: 20
                bottomPadding: 20

                ThemeModeRow {
                    objectName: "themeDayRow"
                    width: parent.width
                    title: "日间模式"
                    selected: !themeState.customDark
                    action: () => themeState.chooseDay()
                }
                Rectangle {
                    x: 20
                    width: parent.width - 40
                    height: 41
                    color: "transparent"
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: 1
                        color: Colors.colorsTheme("#EEEEEE", "#3A3A3C")
                    }
                }
                ThemeModeRow {
                    objectName: "themeNightRow"
                    width: parent.width
                    title: "夜间模式"
                    selected: themeState.customDark
                    action: () => themeState.chooseNight()
                }
            }
        }
    }
}
