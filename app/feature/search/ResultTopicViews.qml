import QtQuick
import App.common.widgets

// The "主题" tab's blank views, written outside the tab's file: the list builds them with a loader,
// and Qt 6.4 builds nothing a loader asks of a file whose components are bound to it, as the tab's
// are (its rows report to its reporter). The list hands them the tab.
QtObject {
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
            onBtnClick: if (page) page.topicViewModel.load(false)
        }
    }
}
