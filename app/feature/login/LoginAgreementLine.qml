import QtQuick
import App.common
import App.common.widgets
import App.feature

// The agreement line under the get-code button, with the tip bubble that points at its box
// while the user has not ticked it.
Column {
    id: root
    property LoginViewState viewState

    Row {
        Item {
            id: agreeItem
            objectName: "agreeItem"
            width: 27
            height: 34
            Image {
                x: 10; y: 10
                width: 14; height: 14
                visible: root.viewState.agreed
                source: "qrc:/qt/qml/App/assets/images/icon_chose_pressed_normal.svg"
                sourceSize: Qt.size(28, 28)
            }
            Rectangle {
                x: 10; y: 10
                width: 14; height: 14
                radius: 7
                visible: !root.viewState.agreed
                color: "transparent"
                border.width: 1
                border.color: "#A8B2BD"
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.viewState.setChecked(!root.viewState.agreed)
            }
        }
        Text {
            id: line
            anchors.verticalCenter: agreeItem.verticalCenter
            font.pixelSize: 12
            color: Colors.colorsTheme("#A8B2BD")
            // Our own fixed text with two links.
            textFormat: Text.StyledText
            linkColor: Colors.colorsTheme("#242A32")
            text: "已阅读并同意<a href=\"service\">《用户服务协议》</a><a href=\"privacy\">《用户隐私政策》</a>"
            onLinkActivated: (link) => Navigation.openAgreementLink(link)
            HoverHandler { cursorShape: line.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor }
        }
    }

    Item {
        id: tipStrip
        width: root.width
        height: 42
        PrivacyTipWidget {
            id: tip
            objectName: "privacyTip"
            visible: root.viewState.tipVisible
            // The arrow points at the box.
            x: Math.max(0, agreeItem.x - 5)
            text: "请先阅读并同意协议"
            Connections {
                target: root.viewState
                function onTipReplayRequested() { tip.replay() }
            }
        }
    }
}
