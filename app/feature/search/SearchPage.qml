import QtQuick
import App.common
import App.common.widgets
import App.feature

// The search page (route "searchPage", argument the TrackPage of the page the user came from):
// the search box, and below it the recent searches or, once a search has finished, its result
// tabs. A search runs only on submit or on a tap on a recent search.
Rectangle {
    id: root
    objectName: "searchPage"
    property string routeName: ""
    property var routeArguments
    readonly property alias pageState: pageState
    readonly property alias searchBar: searchBar

    color: Colors.backGround

    SearchPageState {
        id: pageState
        routeArgument: root.routeArguments
    }
    readonly property SearchViewModel viewModel: pageState.viewModel

    // The field takes the focus once the page stands in its window (a page closed before that
    // takes nothing: the timer goes with it).
    Timer {
        id: focusLater
        interval: 0
        running: true
        onTriggered: searchBar.field.forceActiveFocus()
    }
    Component.onDestruction: {
        focusLater.stop()
        pageState.dispose()
    }

    function releaseFocus() {
        searchBar.field.focus = false
        root.forceActiveFocus()
    }

    SearchAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        QZSearch {
            id: searchBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onChanged: text => pageState.onTextChanged(text)
            onSubmitted: text => pageState.onSubmitted(text)
            onClear: pageState.onCleared()
        }
    }

    Item {
        id: body
        objectName: "searchBody"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        TapHandler {
            onTapped: root.releaseFocus()
        }

        Loader {
            id: bodyLoader
            anchors.fill: parent
            readonly property string shown: root.viewModel.showsResult ? "result"
                                          : root.viewModel.showsSuggestion ? "suggestion"
                                          : "history"
            // The result tabs read their view models as they are made, so they get them at creation.
            function showBody() {
                if (shown === "result") {
                    setSource(Qt.resolvedUrl("SearchResultWidget.qml"),
                              { topicViewModel: root.pageState.topicViewModel,
                                contentViewModel: root.pageState.contentViewModel })
                } else {
                    source = ""
                    sourceComponent = shown === "suggestion" ? suggestionBody : historyBody
                }
            }
            onShownChanged: showBody()
            Component.onCompleted: showBody()
        }

        LoadingWidget {
            objectName: "searchLoading"
            anchors.centerIn: parent
            visible: root.viewModel.isLoading
        }
    }

    // What the loader builds does not see this file's ids: the history gets its view model here and
    // its taps are heard here.
    Component {
        id: historyBody
        SearchHistoryWidget { }
    }
    Binding {
        target: bodyLoader.item as SearchHistoryWidget
        property: "viewModel"
        value: root.viewModel
    }
    Connections {
        target: bodyLoader.item as SearchHistoryWidget
        function onChipTapped(text) {
            searchBar.text = text
            root.releaseFocus()
            pageState.onHistoryTapped(text)
        }
    }
    Component {
        id: suggestionBody
        Item {
            Text {
                anchors.centerIn: parent
                text: "搜索建议"
                textFormat: Text.PlainText
                color: Colors.colorsTheme("#A8B2BD")
            }
        }
    }
}
