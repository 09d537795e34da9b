pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import App.common
import App.common.widgets
import App.feature

// The create and edit form of a topic: icon, name, optional description and category, then
// "提交". Without a topic id in the route argument it creates a topic; with one it edits it.
Rectangle {
    id: root
    objectName: "creatTopicHomePage"
    property string routeName: ""
    property var routeArguments
    readonly property var topicId: routeArguments && routeArguments.topicId !== undefined
                                   && routeArguments.topicId !== null ? routeArguments.topicId : null
    readonly property alias viewModel: vm

    color: Colors.colorsTheme("#F5F6F8", "#0B0B0D")

    CreateHomeViewModel {
        id: vm
        topicId: root.topicId
        onCloseRequested: Navigation.back(root)
    }
    Component.onDestruction: vm.dispose()

    function clearFocus() {
        titleInput.focus = false
        descInput.focus = false
        root.forceActiveFocus()
    }

    property QZRouteResult classifyRoute: null
    function openClassify() {
        clearFocus()
        root.classifyRoute = HalfScreen.showView(classifySheet, root, {
            leftPadding: 0, rightPadding: 0, routeSettings: "hlfDialogCreTopicClassification"
        })
    }

    function chooseIcon() {
        clearFocus()
        HalfScreen.showList(root, [takePhotoItem, albumItem], function(item) {
            const camera = item.index === 0
            CreateTopicImagePicker.askAccess(root, camera).then(granted => {
                if (!granted)
                    return
                if (camera)
                    root.openCamera()
                else
                    imageDialog.open()
            })
        }, { closeText: "取消" })
    }

    // The camera view (and Qt Multimedia with it) is loaded when first asked for. It covers the
    // window below the desktop title bar, where the pages are.
    function openCamera() {
        const component = Qt.createComponent("CreateTopicCameraView.qml")
        if (component.status !== Component.Ready) {
            console.warn("camera view:", component.errorString())
            return
        }
        const overlay = root.Overlay.overlay
        const view = component.createObject(root, {
            parent: overlay, pagesTop: Math.max(0, root.mapToItem(overlay, 0, 0).y)
        })
        view.captured.connect(function(path) { vm.uploadImageUrl(root, "file://" + path) })
    }

    HalfScreenItem { id: takePhotoItem; text: "拍照"; showLine: true }
    HalfScreenItem { id: albumItem; text: "从相册选择" }

    FileDialog {
        id: imageDialog
        objectName: "createTopicImageDialog"
        title: "从相册选择"
        fileMode: FileDialog.OpenFile
        nameFilters: CreateTopicImagePicker.nameFilters()
        options: FileDialog.HideNameFilterDetails
        currentFolder: CreateTopicImagePicker.libraryFolder()
        onAccepted: vm.uploadImageUrl(root, selectedFile)
    }

    Component {
        id: classifySheet
        ClassifySelectPage {
            classifyId: vm.categoryId
            onConfirmed: function(id, name) { vm.setCategory(id, name) }
            onCloseRequested: HalfScreen.closeView(root.classifyRoute, true)
        }
    }

    QZAppBar {
        id: appBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        backgroundColor: "transparent"
        title: vm.isModify ? "修改主题" : "创建主题"
        z: 2
    }

    MouseArea {
        anchors.fill: flick
        onClicked: root.clearFocus()
    }

    Flickable {
        id: flick
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: form.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        NumberAnimation {
            id: scrollToDesc
            target: flick
            property: "contentY"
            duration: 200
            easing.type: Easing.OutCubic
        }
        Timer {
            id: descFocusDelay
            interval: 100
            onTriggered: {
                scrollToDesc.to = Math.max(0, flick.contentHeight - flick.height - 200)
                scrollToDesc.start()
            }
        }

        Column {
            id: form
            x: 20
            width: flick.width - 40
            spacing: 0

            Item { width: 1; height: 40 }
            Item {
                id: iconBox
                objectName: "createTopicIconBox"
                width: 82
                height: 82
                anchors.horizontalCenter: parent.horizontalCenter

                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    visible: vm.icon === ""
                    color: Colors.colorsTheme("#FFFFFF", "#1C1C1E")
                    Column {
                        anchors.centerIn: parent
                        spacing: 6
                        visible: !vm.isUploading
                        Image {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 28
                            height: 28
                            sourceSize: Qt.size(56, 56)
                            source: "qrc:/qt/qml/App/assets/images/ic_photo_normal.svg"
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "主题头像"
                            font.pixelSize: 12
                            color: Colors.colorsTheme("#999999", "#6B6B6B")
                        }
                    }
                }
                Item {
                    anchors.fill: parent
                    visible: vm.icon !== ""
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: Colors.colorsTheme("#E5E5E5", "#2A2A2E")
                    }
                    QZFasterImage {
                        id: iconImage
                        objectName: "createTopicIconImage"
                        anchors.fill: parent
                        url: vm.icon
                        borderRadius: 8
                        fit: Image.PreserveAspectCrop
                    }
                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 21
                        color: "#66000000"
                        // Only the bottom corners follow the picture's curve.
                        radius: 8
                        Rectangle {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            height: 8
                            color: parent.color
                        }
                        Text {
                            anchors.centerIn: parent
                            text: "修改"
                            font.pixelSize: 12
                            color: "white"
                        }
                    }
                }
                LoadingWidget {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    visible: vm.isUploading
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.chooseIcon()
                }
            }
            Item { width: 1; height: 20 }

            CreateTopicFormSection {
                width: form.width
                title: "主题名称"
                boxHeight: 48
                TextInput {
                    id: titleInput
                    objectName: "createTopicTitleInput"
                    property string lastText: ""
                    anchors.left: parent.left
                    anchors.right: titleCounter.left
                    anchors.leftMargin: 14
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    font.pixelSize: 14
                    color: Colors.colorsTheme("#222222", "#E6E6E6")
                    selectionColor: "#8D65FF"
                    clip: true
                    onTextEdited: {
                        const filtered = CreateTopicTextFilter.filterTitle(lastText, text)
                        if (filtered !== text) {
                            const caret = Math.max(0, cursorPosition - (text.length - filtered.length))
                            text = filtered
                            cursorPosition = Math.min(caret, filtered.length)
                        }
                        lastText = filtered
                        vm.title = filtered
                    }
                    onAccepted: focus = false
                    Connections {
                        target: vm
                        function onChanged() {
                            if (vm.title !== titleInput.text) {
                                titleInput.text = vm.title
                                titleInput.lastText = vm.title
                                titleInput.cursorPosition = titleInput.text.length
                            }
                        }
                    }
                }
                Text {
                    id: titleCounter
                    objectName: "createTopicTitleCounter"
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    text: CreateTopicTextFilter.count(vm.title) + "/15"
                    font.pixelSize: 14
                    color: vm.title !== "" ? Colors.colorsTheme("#222222", "#E6E6E6")
                                           : Colors.colorsTheme("#BBBBBB", "#555555")
                }
            }

            CreateTopicFormSection {
                width: form.width
                title: "主题简介"
                titleNote: "（选填）"
                boxHeight: 85
                // The whole box is the text's: a press on its margins puts the cursor at the end.
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.IBeamCursor
                    onPressed: {
                        descInput.forceActiveFocus()
                        descInput.cursorPosition = descInput.length
                    }
                }
                Flickable {
                    id: descFlick
                    anchors.fill: parent
                    anchors.margins: 14
                    anchors.bottomMargin: 26
                    contentHeight: descInput.height
                    clip: true
                    TextEdit {
                        id: descInput
                        objectName: "createTopicDescInput"
                        property string lastText: ""
                        width: descFlick.width
                        // At least as tall as its view, so a press below the last line lands in it.
                        height: Math.max(contentHeight, descFlick.height)
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 14
                        color: Colors.colorsTheme("#222222", "#E6E6E6")
                        selectionColor: "#8D65FF"
                        onTextChanged: {
                            if (text === lastText)
                                return
                            const filtered = CreateTopicTextFilter.filterDescription(lastText, text)
                            lastText = filtered
                            if (filtered !== text) {
                                text = filtered
                                cursorPosition = filtered.length
                            }
                            vm.description = filtered
                        }
                        onActiveFocusChanged: if (activeFocus) descFocusDelay.restart()
                        onCursorRectangleChanged: {
                            if (cursorRectangle.y + cursorRectangle.height > descFlick.contentY + descFlick.height)
                                descFlick.contentY = cursorRectangle.y + cursorRectangle.height - descFlick.height
                            else if (cursorRectangle.y < descFlick.contentY)
                                descFlick.contentY = cursorRectangle.y
                        }
                        Connections {
                            target: vm
                            function onChanged() {
                                if (vm.description !== descInput.text) {
                                    descInput.lastText = vm.description
                                    descInput.text = vm.description
                                    descInput.cursorPosition = descInput.text.length
                                }
                            }
                        }
                    }
                }
                Text {
                    objectName: "createTopicDescCounter"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.rightMargin: 14
                    anchors.bottomMargin: 8
                    text: CreateTopicTextFilter.count(vm.description) + "/30"
                    font.pixelSize: 12
                    color: Colors.colorsTheme("#999999", "#6B6B6B")
                }
            }

            CreateTopicFormSection {
                width: form.width
                title: "主题分类"
                boxHeight: 48
                Row {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 7
                    Text {
                        objectName: "createTopicCategoryText"
                        width: parent.width - 24
                        text: SmallText.fitLines(vm.hasCategory ? vm.categoryName : "选择主题分类", maximumLineCount)
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        color: vm.hasCategory ? Colors.colorsTheme("#222222", "#E6E6E6")
                                              : Colors.colorsTheme("#BBBBBB", "#555555")
                    }
                    Image {
                        width: 17
                        height: 17
                        sourceSize: Qt.size(34, 34)
                        source: "qrc:/qt/qml/App/assets/images/ic_more_small_normal.svg"
                    }
                }
                MouseArea {
                    objectName: "createTopicCategoryRow"
                    anchors.fill: parent
                    onClicked: root.openClassify()
                }
            }

            Row {
                objectName: "createTopicErrorLine"
                visible: vm.errorMsg !== ""
                width: form.width
                topPadding: 14
                bottomPadding: 14
                spacing: 8
                Image {
                    width: 16
                    height: 16
                    sourceSize: Qt.size(32, 32)
                    source: "qrc:/qt/qml/App/assets/images/ic_tishi_normal.svg"
                }
                Text {
                    width: parent.width - 24
                    text: SmallText.fitLines(vm.errorMsg, maximumLineCount)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 5
                    elide: Text.ElideRight
                    font.pixelSize: 14
                    color: "#E84536"
                }
            }

            Item { width: 1; height: 50 }
            QZBaseButton {
                id: submitButton
                objectName: "createTopicSubmit"
                anchors.horizontalCenter: parent.horizontalCenter
                type: BaseButtonType.None
                buttonWidth: 109
                buttonHeight: 34
                radius: 17
                fontSize: 14
                text: vm.isSubmitting ? "正在提交" : "提交"
                textColor: Colors.colorsTheme("#FFFFFF", "#0B0B0D")
                backgroundColor: vm.submitEnable ? Colors.colorsTheme("#222222", "#E6E6E6")
                                                 : Colors.colorsTheme("#33222222", "#33E6E6E6")
                action: function() {
                    root.clearFocus()
                    vm.submit()
                }
            }
            Item { width: 1; height: 10 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "每个用户最多创建5个主题"
                font.pixelSize: 12
                color: Colors.colorsTheme("#999999", "#6B6B6B")
            }
            Item { width: 1; height: 30 + AppScreenMedia.safaBottom }
        }
    }

    Rectangle {
        objectName: "createTopicLoadFailed"
        visible: vm.loadFailed
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        color: root.color
        QZBlank {
            anchors.fill: parent
            status: BlankStatus.NoNetworkError
            showButton: true
            onBtnClick: vm.retryLoad()
        }
    }

    LoadingWidget {
        objectName: "createTopicLoading"
        anchors.centerIn: parent
        width: 30
        height: 30
        visible: vm.isSubmitting || vm.isLoadingDetail
    }
}
