import QtQuick
import App.common
import App.common.widgets
import App.feature

// The "综合" tab's rows and blank views, written outside the tab's file: the rows and the list
// build them with loaders, and Qt 6.4 builds nothing a loader asks of a file whose components are
// bound to it, as the tab's are (its rows report to its reporter). A row that declares `row` gets
// its list row (with the row's `model`), one that declares `page` gets the tab.
QtObject {
    readonly property Component topicTitle: Component {
        Item {
            height: 40
            Text {
                x: 14
                y: 18
                width: parent.width - 28
                text: "相关主题"
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Colors.colorsTheme("#242A32", "#E6E8EB")
            }
        }
    }
    readonly property Component topicCell: Component {
        SearchTopicCell {
            property var row: null
            property var page: null
            topMargin: 18
            topic: row ? row.model.topic : undefined
            titleStyled: row ? row.model.titleStyled : ""
            descriptionStyled: row ? row.model.descriptionStyled : ""
            showDescription: row ? row.model.showDescription : false
            icon: row ? row.model.icon : ""
            isEvent: row ? row.model.isEvent : false
            isSubscribed: row ? row.model.isSubscribed : false
            subscribeText: row ? row.model.subscribeText : ""
            trackPage: page ? page.trackPage : -1
        }
    }
    readonly property Component moreTopics: Component {
        Item {
            id: more
            property var page: null
            objectName: "searchMoreTopics"
            height: 52
            Text {
                anchors.centerIn: parent
                text: "查看更多"
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Colors.colorsTheme("#646B72", "#A8B2BD")
            }
            MouseArea {
                anchors.fill: parent
                onClicked: if (more.page) more.page.moreTopics()
            }
        }
    }
    readonly property Component topicGap: Component {
        Item { objectName: "searchTopicGap"; height: 35 }
    }
    readonly property Component createBox: Component {
        Item {
            id: box
            property var page: null
            objectName: "searchCreateBox"
            height: 104
            Rectangle {
                x: 14
                y: 14
                width: parent.width - 28
                height: 90
                radius: 12
                color: Colors.colorsTheme("#F8F7FA", "#16171A")
                Text {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - createButton.width - 48
                    text: "没有找到相关主题\n去创建一个吧"
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    lineHeight: 1.5
                    maximumLineCount: 2
                    color: Colors.colorsTheme("#242A32", "#E6E8EB")
                }
                CreateEntranceWidget {
                    id: createButton
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    pillHeight: 32
                    sideSpace: 14
                    onTapped: if (box.page) CreateSubjectGate.createSubjectEntry(box.page, box.page.trackPage)
                }
            }
        }
    }
    readonly property Component feedHead: Component {
        Item {
            id: head
            property var page: null
            height: 38
            Row {
                x: 14
                y: 18
                width: parent.width - 28
                Text {
                    text: "搜索到\""
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    color: Colors.colorsTheme("#242A32", "#E6E8EB")
                }
                Text {
                    width: Math.min(implicitWidth, parent.width - 120)
                    text: SmallText.fitLines(head.page ? head.page.contentViewModel.query : "", maximumLineCount)
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.bold: true
                    color: "#8D65FF"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    text: "\"相关内容"
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    color: Colors.colorsTheme("#242A32", "#E6E8EB")
                }
            }
        }
    }
    readonly property Component feedCell: Component {
        SearchFeedCell {
            property var row: null
            topMargin: 14
            textStyled: row ? row.model.textStyled : ""
            topicTitle: row ? row.model.topicTitle : ""
            showTime: row ? row.model.showTime : ""
            isLast: row ? row.model.isLast : false
        }
    }

    readonly property Component blank: Component {
        SearchBlankWidget {
            property var page: null
            query: page ? page.topicViewModel.query : ""
            isTopic: true
            trackPage: page ? page.trackPage : -1
        }
    }
    readonly property Component noNetwork: Component {
        QZBlank {
            id: failed
            property var page: null
            objectName: "searchNoNetwork"
            status: BlankStatus.NoNetworkError
            showButton: true
            onBtnClick: {
                if (!page)
                    return
                page.topicViewModel.load(false)
                page.contentViewModel.load(false)
            }
        }
    }
}
