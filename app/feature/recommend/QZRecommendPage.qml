pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The today tab: the day's recommendation cards as a looping vertical stack, or the card-sized
// placeholder while loading, when the result is empty and after a failure. The arrow keys move
// the stack one card (desktop); holding a key does not repeat.
Rectangle {
    id: page
    objectName: "recommendPage"

    readonly property alias state: pageState
    readonly property RecommendVM vm: pageState.vm
    // Tests build the page without the first load.
    property alias autoLoad: pageState.autoLoad

    // LoadingType of the view model.
    readonly property int typeLoading: 0
    readonly property bool showPlaceholder: vm.isEmpty || vm.loadingType === typeLoading

    readonly property real topInset: RecommendCardLayout.topInset(AppScreenMedia.safaTop)
    readonly property real cardHeight: Math.max(0, height - topInset - 40)
    // The desktop build shows half-height cards.
    readonly property real cardWidth: cardHeight / 2

    color: Colors.colorsTheme("#F9F9F9", "#0B0B0D")
    focus: true

    QZRecommendPageState { id: pageState }

    // The arrow keys reach the stack whenever the tab shows: when it is built and shown, and when
    // the focus comes back to a holder of this page (the navigator hands it to the tab page once a
    // page pushed over it has gone), not from an input or a sheet that holds it.
    function takeKeys() {
        if (!visible || activeFocus)
            return
        const holder = Window.activeFocusItem
        for (let item = parent; holder && item && item !== holder; item = item.parent) {
            if (!item.parent)
                return
        }
        forceActiveFocus()
    }
    Component.onCompleted: forceActiveFocus()
    onVisibleChanged: if (visible) forceActiveFocus()
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() { page.takeKeys() }
    }

    Connections {
        target: page.vm
        function onDiscoverRequested(tabBarType) { Navigation.openDiscover(tabBarType) }
    }

    Keys.onPressed: (event) => {
        const swiper = swiperLoader.item as RecommendSwipeWidget
        if (event.isAutoRepeat || !swiper)
            return
        if (event.key === Qt.Key_Up) {
            swiper.layoutState.previous()
            event.accepted = true
        } else if (event.key === Qt.Key_Down) {
            swiper.layoutState.next()
            event.accepted = true
        }
    }

    RecommendLoadingWidget {
        objectName: "recommendPlaceholder"
        visible: page.showPlaceholder
        anchors.horizontalCenter: parent.horizontalCenter
        y: page.topInset
        width: page.cardWidth
        height: page.cardHeight
        loadingType: page.vm.loadingType
        onTapped: (type) => page.vm.onPlaceholderTapped(type)
    }

    // Built afresh for every result (the stack starts at the view model's card in front).
    BoundLoader {
        id: swiperLoader
        anchors.fill: parent
        fillWidth: true
        fillHeight: true
        active: !page.showPlaceholder
        sourceComponent: RecommendSwipeWidget {
            topInset: page.topInset
            cards: page.vm.cards
            cardWidth: page.cardWidth
            cardHeight: page.cardHeight
            startIndex: page.vm.currentIndex
            onFrontCardChanged: (card) => page.vm.onIndexChanged(card)
        }
    }
}
