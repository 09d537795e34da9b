pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The two-level category sheet: first-level categories over the full width and, once one is
// chosen, a panel sliding in from the right with its second-level categories. "确定" hands the
// chosen id and name to `confirmed`.
Item {
    id: root
    objectName: "classifySelectPage"
    property var classifyId: null
    signal confirmed(var id, string name)
    signal closeRequested()

    readonly property real sheetHeight: (root.Window.window ? root.Window.window.height : 700)
                                        - AppScreenMedia.safaTop - AppScreenMedia.safaBottom - 10
    readonly property alias viewModel: vm
    readonly property color accent: "#8D65FF"

    width: parent ? parent.width : 0
    height: sheetHeight

    ClassifySelectViewModel { id: vm }
    // Once every binding of the sheet is in, so the form's current category is the one given.
    Component.onCompleted: vm.classifyId = root.classifyId
    Component.onDestruction: vm.dispose()

    function confirm() {
        const result = vm.confirm()
        if (!result)
            return
        root.confirmed(result.id, result.name)
        root.closeRequested()
    }

    Item {
        id: header
        width: parent.width
        height: 62
        Text {
            objectName: "classifyCancel"
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            text: "取消"
            font.pixelSize: 16
            color: Colors.colorsTheme("#222222", "#E6E6E6")
            MouseArea { anchors.fill: parent; anchors.margins: -10; onClicked: root.closeRequested() }
        }
        Text {
            anchors.centerIn: parent
            text: "主题所属分类"
            font.pixelSize: 17
            font.bold: true
            color: Colors.colorsTheme("#222222", "#E6E6E6")
        }
        Text {
            objectName: "classifyConfirm"
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            text: "确定"
            font.pixelSize: 16
            color: Colors.colorsTheme("#222222", "#E6E6E6")
            opacity: vm.hasSelected ? 1 : 0.2
            MouseArea { anchors.fill: parent; anchors.margins: -10; onClicked: root.confirm() }
        }
    }

    Item {
        id: body
        anchors.top: header.bottom
        width: parent.width
        height: root.sheetHeight - 62
        clip: true

        QZBlank {
            anchors.fill: parent
            visible: !vm.hasTags
            status: vm.blankStatus
            showButton: true
            onBtnClick: vm.getClassifyData()
        }

        ListView {
            id: firstList
            objectName: "classifyFirstList"
            visible: vm.hasTags
            anchors.fill: parent
            model: vm.firstTags
            boundsBehavior: Flickable.StopAtBounds
            delegate: Text {
                id: firstCell
                required property var modelData
                required property int index
                width: firstList.width
                height: implicitHeight
                topPadding: 15
                bottomPadding: 15
                leftPadding: 20
                text: modelData.name
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.bold: modelData.id === vm.firstId
                color: modelData.id === vm.firstId ? root.accent : Colors.colorsTheme("#666666", "#8A8A8A")
                MouseArea { anchors.fill: parent; onClicked: vm.tapFirst(firstCell.index) }
            }
        }

        Rectangle {
            id: panel
            objectName: "classifySecondPanel"
            visible: vm.hasTags
            width: parent.width / 2
            height: parent.height
            x: parent.width / 2 + slide
            property real slide: vm.panelShown ? 0 : width
            Behavior on slide {
                enabled: panelAnimation.ready
                NumberAnimation { duration: 350; easing.type: Easing.OutCubic }
            }
            color: Colors.colorsTheme("#F5F6F8", "#1C1C1E")
            ListView {
                id: secondList
                objectName: "classifySecondList"
                anchors.fill: parent
                model: vm.secondTags
                boundsBehavior: Flickable.StopAtBounds
                delegate: Text {
                    id: secondCell
                    required property var modelData
                    required property int index
                    width: secondList.width
                    height: implicitHeight
                    topPadding: 15
                    bottomPadding: 15
                    leftPadding: 20
                    text: modelData.name
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.bold: modelData.id === vm.secondId
                    color: modelData.id === vm.secondId ? root.accent : Colors.colorsTheme("#666666", "#8A8A8A")
                    MouseArea { anchors.fill: parent; onClicked: vm.tapSecond(secondCell.index) }
                }
            }
        }
        // The panel of a category the form already had is in place from the start; only a
        // first choice made in the sheet slides it in.
        QtObject {
            id: panelAnimation
            property bool ready: false
        }
        Component.onCompleted: panelAnimation.ready = true
    }
}
