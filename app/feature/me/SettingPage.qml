import QtQuick
import App.common
import App.common.widgets
import App.feature

// Route "settingPage": push settings, the agreements, the version page, account cancellation
// and the logout.
Rectangle {
    id: root
    objectName: "settingPage"
    color: Colors.colorsTheme("#F5F6F8", "#0B0B0D")
    readonly property alias pageState: settingState

    SettingPageState {
        id: settingState
        onRouteRequested: name => Navigation.pushNamed(name)
        onServiceAgreementRequested: Navigation.openFixedPage(Navigation.UserServiceAgreement)
        onPrivacyAgreementRequested: Navigation.openFixedPage(Navigation.UserPrivacyAgreement)
        onCloseRequested: Navigation.back(root)
    }

    QZAppBar {
        id: appBar
        width: parent.width
        title: "设置"
    }

    Flickable {
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: Math.max(height + 1, column.y + column.height)
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true

        Column {
            id: column
            x: 15
            y: 10
            width: parent.width - 30

            SelectionForItemsWidget {
                objectName: "settingGroup"
                width: parent.width
                items: settingState.items
                onTapped: key => settingState.tapItem(key, root)
            }
            Item { width: 1; height: 14 }
            Rectangle {
                objectName: "settingLogout"
                width: parent.width
                height: 50
                radius: 10
                color: Colors.colorsTheme("#FFFFFF", "#1C1C1E")
                Text {
                    objectName: "settingLogoutText"
                    anchors.centerIn: parent
                    text: "退出登录"
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.bold: true
                    color: settingState.loggedIn ? "#FFE84536" : "#33E84536"
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: settingState.loggedIn ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: settingState.tapLogout(root)
                }
            }
        }
    }
}
