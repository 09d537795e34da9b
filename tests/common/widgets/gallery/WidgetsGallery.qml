import QtQuick
import App.common
import App.common.widgets

// Developer gallery of the shared widgets, for screenshots in both themes.
Rectangle {
    id: gallery
    width: 1000
    height: 960
    color: Colors.backGroundColor()

    component Caption: Text {
        font.pixelSize: 11
        color: Colors.colorsTheme("#A8B2BD")
        textFormat: Text.PlainText
    }

    Column {
        width: 480
        x: 10
        y: 10
        spacing: 10

        Caption { text: "QZAppBar (close icon, two right icons, divider)" }
        QZAppBar {
            width: parent.width
            title: "推送设置与一个很长很长很长的标题被截断"
            leftImg2Visible: true
            rightImg1Visible: true
            rightImg1Src: "qrc:/qt/qml/App/assets/images/ic_search_normal.svg"
            rightImg2Visible: true
            rightImg2Src: "qrc:/qt/qml/App/assets/images/ic_close_large_normal.svg"
            showDivider: true
        }
        Caption { text: "QZAppBarCommon" }
        QZAppBarCommon {
            width: parent.width
            title: "我创建的主题"
            showDivider: true
            rightActions: [
                QZBaseButton { type: BaseButtonType.None; text: "管理"; buttonWidth: 52; buttonHeight: 26; radius: 13
                               fontSize: 13; backgroundColor: Colors.colorsTheme("#242A32") }
            ]
        }
        Caption { text: "QZSearch (empty and with text)" }
        QZSearch { width: parent.width }
        QZSearch { width: parent.width; Component.onCompleted: text = "光影" }

        Caption { text: "QZBaseButton: Btn_1 (idle, subscribed), Btn_2, Btn_3, none" }
        Row {
            spacing: 12
            QZBaseButton { type: BaseButtonType.Btn_1; backgroundColor: "transparent" }
            QZBaseButton { type: BaseButtonType.Btn_1; didEdit: true; backgroundColor: "transparent" }
            QZBaseButton { type: BaseButtonType.Btn_2; text: "点击重试" }
            QZBaseButton { type: BaseButtonType.Btn_3; text: "发布"; buttonWidth: 100 }
            QZBaseButton { type: BaseButtonType.None; text: "立即更新"; buttonWidth: 90; buttonHeight: 32
                           radius: 16; fontSize: 14; backgroundColor: "#8D65FF"; borderWidth: 1 }
            QZBaseButton { type: BaseButtonType.None; buttonWidth: 22; buttonHeight: 22; backgroundColor: "transparent"
                           image: "qrc:/qt/qml/App/assets/images/ic_close_normal.svg" }
        }
        Caption { text: "QZButton (border, radius) and QZButtonScale" }
        Row {
            spacing: 12
            QZButton {
                width: 120; height: 36; radius: 8; borderWidth: 1; borderColor: Colors.colorsTheme("#242A32")
                color: Colors.colorsTheme("#F2F6F9"); action: function () {}
                Text { anchors.centerIn: parent; text: "去设置"; textFormat: Text.PlainText
                       color: Colors.colorsTheme("#242A32"); font.pixelSize: 14 }
            }
            QZButtonScale {
                width: 120; height: 36; action: function () {}
                Rectangle { anchors.fill: parent; radius: 18; color: Colors.colorsTheme("#242A32")
                    Text { anchors.centerIn: parent; text: "按下缩小"; textFormat: Text.PlainText
                           color: Colors.colorsTheme("#FFFFFF"); font.pixelSize: 14 } }
            }
        }
        Caption { text: "LoadingWidget 20 / 50 and NumberLoadingWidget" }
        Row {
            spacing: 20
            LoadingWidget { width: 20; height: 20 }
            LoadingWidget { width: 50; height: 50 }
            NumberLoadingWidget { }
        }
    }

    Column {
        x: 510
        y: 10
        width: 480
        spacing: 10
        Caption { text: "QZBlank: no network" }
        QZBlank { width: parent.width; height: 250; fixedHeight: true }
        Caption { text: "QZBlank: no data with button / loading" }
        Row {
            spacing: 10
            QZBlank { width: 235; height: 300; fixedHeight: true; status: BlankStatus.NoDataError
                      title: "还没有订阅的主题"; showButton: true; buttonText: "去发现" }
            QZBlank { width: 235; height: 300; fixedHeight: true; status: BlankStatus.Loading }
        }
    }
}
