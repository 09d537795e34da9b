pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// Route "pushSettingPage": the account-wide push kinds with their switches.
Rectangle {
    id: root
    objectName: "pushSettingPage"
    color: Colors.backGround
    readonly property alias pageState: pushState
    readonly property PushSettingViewModel vm: pushState.viewModel

    PushSettingPageState { id: pushState }
    Component.onCompleted: pushState.start(root)
    Component.onDestruction: vm.dispose()

    QZAppBar {
        id: appBar
        width: parent.width
        title: "推送设置"
    }

    Item {
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        ListView {
            id: list
            objectName: "pushSettingList"
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.DragAndOvershootBounds
            model: root.vm.settings
            // A margin, not a footer: this file's components are bound to it, and Qt 6.4 builds
            // no bound header or footer.
            bottomMargin: AppScreenMedia.safaBottom
            delegate: Item {
                id: row
                objectName: "pushSettingRow"
                required property var modelData
                required property int index
                width: list.width
                height: texts.height + 28

                Column {
                    id: texts
                    x: 20
                    y: 14
                    width: row.width - 20 - 30 - toggle.width - 20
                    spacing: 6
                    Text {
                        width: parent.width
                        text: SmallText.fitLines(row.modelData.name, maximumLineCount)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 16
                        color: Colors.colorsTheme("#242A32")
                    }
                    Text {
                        width: parent.width
                        text: SmallText.fitLines(row.modelData.desc, maximumLineCount)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        maximumLineCount: 2
                        font.pixelSize: 14
                        color: Colors.colorsTheme("#999999", "#8A8A8E")
                    }
                }
                MeSwitch {
                    id: toggle
                    objectName: "pushSettingSwitch"
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    checked: row.modelData.isOn
                    onToggled: value => root.vm.switchChanged(row.index, value)
                }
                Rectangle {
                    visible: row.index < list.count - 1
                    x: 20
                    width: row.width - 40
                    anchors.bottom: parent.bottom
                    height: 1
                    color: Colors.colorsTheme("#EEEEEE", "#2C2C30")
                }
            }
        }

        QZBlank {
            objectName: "pushSettingBlank"
            anchors.fill: parent
            visible: root.vm.error
            status: BlankStatus.NoNetworkError
            showButton: true
            onBtnClick: root.vm.load()
        }

        LoadingWidget {
            objectName: "pushSettingLoading"
            anchors.centerIn: parent
            visible: root.vm.loading
        }
    }
}
