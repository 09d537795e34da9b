import QtQuick
import App.common.widgets
import App.feature

// The blank view of a home feed page: shown once the first load ended, with an empty list, when
// the last refresh brought nothing ("暂时没有内容") or failed (no network).
QZBlank {
    id: root
    objectName: "homeFeedBlank"

    property SubscribeRecommendViewmodel vm: null
    signal retry()

    visible: vm !== null && !vm.isFirstLoading && vm.isFeedEmpty
             && (vm.blankStatus === BlankStatus.NoDataError || vm.blankStatus === BlankStatus.NoNetworkError)
    status: vm !== null && vm.blankStatus === BlankStatus.NoDataError ? BlankStatus.NoDataError
                                                                      : BlankStatus.NoNetworkError
    title: status === BlankStatus.NoDataError ? "暂时没有内容" : ""
    buttonText: "点击重试"
    showButton: true
    fixedHeight: true
    onBtnClick: st => {
        if (st !== BlankStatus.NoDataError)
            vm.showLoading = true
        root.retry()
    }
}
