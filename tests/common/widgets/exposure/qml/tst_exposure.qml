import QtQuick
import QtTest
import App.common.widgets

TestCase {
    id: testCase
    name: "Exposure"
    width: 320
    height: 400
    visible: true
    when: windowShown

    Component {
        id: page

        // A feed page as the pages build it: each cell in a centre-policy detector that collects its
        // id when it becomes visible, the list in a detector that reports on scroll ends (from 5 ids)
        // and flushes when the list is left.
        FocusDetector {
            id: listDetector

            property var gained: []
            property int focusLost: 0
            property int visibilityLost: 0
            property int listFocusLost: 0
            property int listVisibilityLost: 0
            property alias list: list
            property alias reporter: reporter

            width: 300
            height: 200
            policy: VisibilityPolicy.Center
            reportInterval: 10
            scrollEndDelay: 120
            onScrollEnd: reporter.report(true)
            onVisibilityLost: {
                listVisibilityLost++
                reporter.report(false)
            }
            onFocusLost: listFocusLost++

            TrackElementReporter {
                id: reporter
                view: 4
            }

            ListView {
                id: list

                anchors.fill: parent
                clip: true
                cacheBuffer: 0
                model: 20
                delegate: FocusDetector {
                    required property int index

                    width: 300
                    height: 100
                    policy: VisibilityPolicy.Center
                    reportInterval: 10
                    onVisibilityGained: {
                        reporter.add(index)
                        listDetector.gained = listDetector.gained.concat([index])
                    }
                    onFocusLost: listDetector.focusLost++
                    onVisibilityLost: listDetector.visibilityLost++

                    Rectangle {
                        anchors.fill: parent
                        color: index % 2 ? "#F2F6F9" : "#ECE9FF"
                    }
                }
            }
        }
    }

    SignalSpy {
        id: scrollEnds
        signalName: "scrollEnd"
    }

    // Measures every detector of the page now, as their timers would: a check that nothing
    // changed then needs no wait for a timer that might still be pending.
    function measureAll(p) {
        const cells = p.list.contentItem.children
        for (let i = 0; i < cells.length; ++i) {
            if (cells[i].measureNow)
                cells[i].measureNow()
        }
        p.measureNow()
    }

    function sorted(list) {
        return list.map(Number).sort((a, b) => a - b).join(",")
    }

    function init() {
        viewLog.clear()
    }

    function test_scrollReportsEachItemOnce() {
        const p = createTemporaryObject(page, testCase)
        tryCompare(p, "gained", [0, 1])
        compare(viewLog.contents, [])

        // Items 2 and 4 show exactly half: the centre policy counts them.
        // (Cells already shown and new cells are measured on their own timers, so the order of
        // the new ids may vary.)
        p.list.contentY = 250
        tryVerify(() => sorted(p.gained) === "0,1,2,3,4")
        compare(p.gained.length, 5)
        // The scroll end finds 5 ids and reports them as one event.
        tryVerify(() => viewLog.contents.length === 1)
        compare(sorted(viewLog.contents[0].split("|||")), "0,1,2,3,4")
        compare(viewLog.views, [4])
        compare(p.reporter.exposedIds, [])

        // 40 of item 5 inside: not yet visible.
        p.list.contentY = 290
        measureAll(p)
        compare(p.gained.length, 5)
        // Item 5 comes in; one id is not enough for a scroll end.
        scrollEnds.target = p
        scrollEnds.clear()
        p.list.contentY = 350
        tryVerify(() => p.gained.length === 6)
        compare(p.gained[5], 5)
        tryCompare(scrollEnds, "count", 1)
        compare(viewLog.contents.length, 1)

        // Leaving the list sends what is left.
        p.visible = false
        tryVerify(() => viewLog.contents.length === 2)
        compare(viewLog.contents[1], "5")
        compare(p.listVisibilityLost, 1)
    }

    function test_pauseReportsFocusLossOnly() {
        const p = createTemporaryObject(page, testCase)
        tryCompare(p, "gained", [0, 1])
        // The list's own detector measures on its own timer: it must have seen itself first.
        p.measureNow()
        verify(p.isVisible && p.isInForeground)
        compare(p.visibilityLost, 0)

        AppLifecycle.notifyForTest(AppLifecycle.Paused)
        // The two cells and the list lose focus, nothing loses visibility, nothing is reported.
        compare(p.focusLost, 2)
        compare(p.listFocusLost, 1)
        compare(p.visibilityLost, 0)
        compare(p.listVisibilityLost, 0)
        // Fractions are ignored while paused: scrolling the cells away changes nothing.
        p.list.contentY = 300
        measureAll(p)
        compare(p.visibilityLost, 0)
        AppLifecycle.notifyForTest(AppLifecycle.Resumed)
        compare(p.focusLost, 2)
        compare(p.listFocusLost, 1)
        compare(viewLog.contents, [])
    }
}
