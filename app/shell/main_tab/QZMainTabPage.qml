pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import App.common
import App.common.widgets
import App.shell

// The page of route "/": the four main tabs, one shown at a time, with the tab bar at the left
// on the desktop and at the bottom on phones.
Item {
    id: page
    objectName: "mainTabPage"
    readonly property alias state: tabState

    QZMainTabPageState {
        id: tabState
        bottomBar: bar.barState
        onPopToRootRequested: QZNavigatorObserver.popToRoot()
        onShowAgreementRequested: AgreementUtil.showFirstAgreementDlg(page)
    }

    function build() { tabState.build(page, page.width, page.height) }
    Component.onCompleted: build()
    onWidthChanged: build()
    onHeightChanged: build()

    // Each tab's page is loaded from its file when the tab is first shown: named here as types,
    // every page and all it uses would be compiled and linked with this page at start.
    readonly property var tabPages: [
        "../../feature/home/QZHomePage.qml",
        "../../feature/discover/DiscoverTabBarPage.qml",
        "../../feature/recommend/QZRecommendPage.qml",
        "../../feature/me/QZMePage.qml"
    ]

    Keys.onBackPressed: (event) => { event.accepted = !tabState.onBackRequested() }

    GridLayout {
        anchors.fill: parent
        flow: tabState.sideBar ? GridLayout.LeftToRight : GridLayout.TopToBottom
        rowSpacing: 0
        columnSpacing: 0

        QZBottomBar {
            id: bar
            visible: tabState.sideBar
            Layout.preferredWidth: 50
            Layout.fillHeight: true
            vertical: true
            titles: tabState.titles
            iconNames: tabState.iconNames
        }

        // Pages are built when first shown and kept; the bar alone switches them.
        StackLayout {
            id: pages
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabState.currentIndex
            Repeater {
                model: 4
                delegate: Loader {
                    required property int index
                    // The chosen tab, not the layout's own index: the layout shows its first child until
                    // the tab is chosen, and a page built then would stay for nothing. Once built, kept.
                    readonly property bool chosen: tabState.currentIndex === index
                    onChosenChanged: load()
                    Component.onCompleted: load()
                    function load() {
                        if (!chosen || status !== Loader.Null)
                            return
                        // The discover tab starts on the inner tab last asked for.
                        if (index === 1)
                            setSource(Qt.resolvedUrl(page.tabPages[1]), { initialIndex: tabState.discoverTabBarType })
                        else
                            setSource(Qt.resolvedUrl(page.tabPages[index]))
                    }
                    onLoaded: {
                        if (index === 1)
                            item.initialIndex = Qt.binding(() => tabState.discoverTabBarType)
                        tabState.pageBuilt(index, item)
                    }
                }
            }
        }

        // The phone's bar exists only on a phone: its four vector animations are not free.
        BoundLoader {
            active: !tabState.sideBar
            visible: active
            Layout.fillWidth: true
            Layout.preferredHeight: 49 + AppScreenMedia.safaBottom
            fillWidth: true
            fillHeight: true
            sourceComponent: QZBottomBar {
                vertical: false
                titles: tabState.titles
                iconNames: tabState.iconNames
                barState: bar.barState
            }
        }
    }
}
