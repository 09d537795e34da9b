import QtQuick
import QtQuick.Layouts
import App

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

    // The discover tab starts on the inner tab last asked for.
    Component {
        id: discoverTab
        DiscoverTabBarPage {
            initialIndex: tabState.discoverTabBarType
            Component.onCompleted: tabState.discoverState = state
        }
    }

    // The subscribe tab: the home feeds of the subscribed topics.
    Component {
        id: homeTab
        QZHomePage {
            Component.onCompleted: tabState.subscribeState = state
        }
    }

    // The today tab: the day's recommendation cards.
    Component {
        id: todayTab
        QZRecommendPage {
            Component.onCompleted: tabState.todayState = state
        }
    }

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
                    id: tabLoader
                    required property int index
                    // The chosen tab, not the layout's own index: the layout shows its first child until
                    // the tab is chosen, and a page built then would stay for nothing.
                    active: tabState.currentIndex === index || item !== null
                    sourceComponent: index === 3 ? mePage : (index === 1 ? discoverTab : (index === 2 ? todayTab : (index === 0 ? homeTab : emptyTab)))

                    Component {
                        id: emptyTab
                        QZMainTabEmptyPage { tabTitle: tabState.titles[tabLoader.index] }
                    }
                }
            }
        }

        Component { id: mePage; QZMePage { } }

        // The phone's bar exists only on a phone: its four vector animations are not free.
        Loader {
            active: !tabState.sideBar
            visible: active
            Layout.fillWidth: true
            Layout.preferredHeight: 49 + AppScreenMedia.safaBottom
            sourceComponent: QZBottomBar {
                vertical: false
                titles: tabState.titles
                iconNames: tabState.iconNames
                barState: bar.barState
            }
        }
    }
}
