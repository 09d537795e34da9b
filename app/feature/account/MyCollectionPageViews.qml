import QtQuick
import App.common.widgets

// The favourites list's loading and blank views, written outside the page's file: the list builds
// them with a loader, and Qt 6.4 builds nothing a loader asks of a file whose components are bound
// to it, as the page's are (its rows call its view model). The list hands them the page.
QtObject {
    readonly property Component loading: Component {
        Item {
            LoadingWidget {
                objectName: "myCollectionLoading"
                anchors.centerIn: parent
                width: 20
                height: 20
            }
        }
    }
    readonly property Component noData: Component {
        QZBlank {
            objectName: "myCollectionEmpty"
            status: BlankStatus.NoDataError
            noDataImage: "images/img_wuneirong_normal.svg"
            title: "还没有收藏任何内容哦"
        }
    }
    readonly property Component noNetwork: Component {
        QZBlank {
            id: failed
            property var page: null
            objectName: "myCollectionNoNetwork"
            status: BlankStatus.NoNetworkError
            showButton: true
            onBtnClick: if (page) page.retry()
        }
    }
}
