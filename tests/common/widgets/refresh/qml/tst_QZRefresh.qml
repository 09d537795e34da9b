import QtQuick
import QtTest
import App.common.widgets

Item {
    id: root

    width: 360
    height: 480

    Component {
        id: listComponent

        QZRefresh {
            id: refreshList

            property int refreshCount: 0
            property int loadCount: 0
            property ListModel rows: ListModel {}

            anchors.fill: parent
            controller: EasyRefreshController {}
            model: rows
            delegate: Rectangle {
                width: ListView.view.width
                height: 48
                color: index % 2 ? "#FFFFFF" : "#F4F6F8"

                Text {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: "第 " + (index + 1) + " 条"
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                }
            }
            onRefresh: refreshCount++
            onLoad: loadCount++
        }
    }

    // Rows as unequal as the discover columns, so the list view's estimate of where its content
    // starts and ends keeps changing while it scrolls.
    Component {
        id: unevenComponent

        QZRefresh {
            property ListModel rows: ListModel {}

            anchors.fill: parent
            controller: EasyRefreshController {}
            loadEnabled: false
            model: rows
            delegate: Rectangle {
                required property int index
                required property real rowHeight
                width: ListView.view.width
                height: rowHeight
                color: index % 2 ? "#FFFFFF" : "#F4F6F8"
            }
        }
    }

    TestCase {
        name: "QZRefresh"
        when: windowShown
        visible: true
        anchors.fill: parent

        function makeList(rowCount) {
            const list = createTemporaryObject(listComponent, root)
            verify(list)
            list.engine.manualClock = true
            for (let i = 0; i < rowCount; ++i)
                list.rows.append({})
            waitForRendering(list)
            list.engine.pump()
            return list
        }

        // A finger drag from the top of the list, `distance` down, in steps.
        function dragDown(list, distance) {
            const x = list.width / 2
            let y = 40
            mousePress(list, x, y)
            for (let moved = 0; moved < distance; moved += 10) {
                y += 10
                mouseMove(list, x, y, 16)
                list.engine.pump()
            }
            // The finger comes to rest before it lets go.
            for (let i = 0; i < 3; ++i)
                mouseMove(list, x, y, 100)
            return y
        }

        function save(item, name) {
            grabImage(item).save(screenshotDir + "/" + name)
        }

        function test_pullPastTriggerStartsOneRefresh() {
            const list = makeList(20)
            let y = dragDown(list, 300)
            verify(list.engine.headerPulledExtent > 70, "pulled " + list.engine.headerPulledExtent)
            compare(list.refreshCount, 0) // the finger is still on the list
            mouseRelease(list, list.width / 2, y)
            list.engine.pump()
            compare(list.refreshCount, 1)
            list.engine.advance(1500)
            compare(list.engine.headerPulledExtent, 70)
            const text = findChild(list.headerInUse, "refreshText")
            verify(text)
            tryCompare(text, "text", "刷新中..")
            verify(text.visible)
            save(root, "refresh_mid.png")

            y = dragDown(list, 300) // a second pull while refreshing starts nothing
            mouseRelease(list, list.width / 2, y)
            list.engine.advance(1500)
            compare(list.refreshCount, 1)

            list.controller.qzFinishRefresh(true)
            list.engine.advance(1500)
            compare(list.engine.pixels, 0)
            tryCompare(text, "text", "")
        }

        // Header and footer take the app theme without the page binding `dark`.
        function test_headerAndFooterFollowTheTheme() {
            const list = makeList(20)
            themeSwitch.setDark(true)
            compare(list.headerInUse.color, "#5c6670")
            compare(list.footer.ringColor, "#5c6670")
            compare(list.footer.noMoreTextColor, "#6e7781")
            themeSwitch.setDark(false)
            compare(list.headerInUse.color, "#c1c9d1")
            compare(list.footer.lineColor, "#f2f3f4")
        }

        // Without the product's header the engine's classic header draws its arrow and texts.
        function test_classicalHeaderDraws() {
            const list = createTemporaryObject(listComponent, root, { "useDefaultHeader": false })
            verify(list)
            list.engine.manualClock = true
            for (let i = 0; i < 20; ++i)
                list.rows.append({})
            waitForRendering(list)
            list.engine.pump()
            const text = findChild(list.headerInUse, "classicalHeaderText")
            verify(text)
            let y = dragDown(list, 300)
            tryCompare(text, "text", "Release to refresh")
            verify(findChild(list.headerInUse, "classicalHeaderArrow").visible)
            mouseRelease(list, list.width / 2, y)
            list.engine.pump()
            compare(list.refreshCount, 1)
            list.engine.advance(1500)
            compare(list.engine.headerPulledExtent, 60)
            tryCompare(text, "text", "Refreshing...")
            verify(text.visible)
            verify(findChild(list.headerInUse, "classicalHeaderSpinner").visible)
            verify(/^Update at \d{1,2}:\d\d$/.test(findChild(list.headerInUse, "classicalHeaderTime").text))
            waitForRendering(list)
            save(root, "refresh_classical.png")
            list.controller.qzFinishRefresh(true)
            list.engine.pump()
            tryCompare(text, "text", "Refresh completed")
            list.engine.advance(3000)
            compare(list.engine.pixels, 0)
        }

        function test_shortPullStartsNothing() {
            const list = makeList(20)
            const y = dragDown(list, 60)
            verify(list.engine.headerPulledExtent <= 70, "pulled " + list.engine.headerPulledExtent)
            mouseRelease(list, list.width / 2, y)
            list.engine.advance(1500)
            compare(list.refreshCount, 0)
            compare(list.engine.pixels, 0)
        }

        // Without the product's footer the engine's classic one shows the load and how it ended:
        // a spinner and "Loading...", then a tick and "Load completed", at the last page an
        // hourglass and "No more"; it starts a load as the product's does, once per arrival.
        function test_classicalFooterDraws() {
            const list = createTemporaryObject(listComponent, root, { "useDefaultFooter": false })
            verify(list)
            list.engine.manualClock = true
            for (let i = 0; i < 30; ++i)
                list.rows.append({})
            waitForRendering(list)
            list.engine.pump()
            const footer = list.footerInUse
            verify(footer !== list.footer)
            verify(!list.footer.visible)
            const text = findChild(footer, "classicalFooterText")
            const icon = findChild(footer, "classicalFooterIcon")
            for (let i = 0; i < 40; ++i) {
                mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
                list.engine.pump()
            }
            compare(list.loadCount, 1)
            verify(footer.visible)
            tryCompare(text, "text", "Loading...")
            verify(findChild(footer, "classicalFooterSpinner").visible)
            verify(!icon.visible)

            for (let i = 0; i < 10; ++i)
                list.rows.append({})
            tryCompare(list.listView, "contentHeight", 40 * 48)
            list.controller.qzFinishLoad(true)
            list.engine.advance(1500)
            tryCompare(text, "text", "Load completed")
            verify(!footer.spinning)
            compare(icon.kind, "done")
            verify(/^Update at \d{1,2}:\d\d$/.test(findChild(footer, "classicalFooterTime").text))

            for (let i = 0; i < 20; ++i) {
                mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
                list.engine.pump()
            }
            compare(list.loadCount, 2)
            list.controller.qzFinishLoad(false)
            list.engine.pump()
            tryCompare(text, "text", "No more")
            compare(icon.kind, "noMore")
            for (let i = 0; i < 10; ++i) {
                mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
                list.engine.pump()
            }
            compare(list.loadCount, 2)
            waitForRendering(list)
            save(root, "refresh_classical_footer.png")
        }

        function test_scrollToEndLoadsOnceThenNoMore() {
            const list = makeList(30)
            for (let i = 0; i < 40; ++i) {
                mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
                list.engine.pump()
            }
            compare(list.engine.pixels, list.engine.maxScrollExtent)
            compare(list.loadCount, 1)
            const ring = findChild(list.footer, "loadRing")
            tryCompare(ring, "visible", true)

            // The page appends its next page and ends the load; the list stays where it was.
            const before = list.engine.pixels
            for (let i = 0; i < 10; ++i)
                list.rows.append({})
            tryCompare(list.listView, "contentHeight", 40 * 48)
            list.controller.qzFinishLoad(true)
            list.engine.pump()
            compare(list.engine.pixels, before)
            compare(list.loadCount, 1)
            for (let i = 0; i < 20; ++i) {
                mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
                list.engine.pump()
            }
            compare(list.loadCount, 2)

            // The last page: the footer shows its line and no further load starts.
            list.controller.qzFinishLoad(false)
            list.engine.pump()
            const line = findChild(list.footer, "noMoreLine")
            tryCompare(line, "visible", true)
            compare(findChild(list.footer, "noMoreText").text, "我是有底线的")
            verify(list.footer.visible)
            mouseWheel(list, list.width / 2, list.height / 2, 0, 360)
            list.engine.pump()
            for (let i = 0; i < 10; ++i) {
                mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
                list.engine.pump()
            }
            compare(list.loadCount, 2)
            waitForRendering(list)
            save(root, "refresh_end.png")
        }

        // A first page shorter than the list loads nothing at rest; a wheel turned down over it asks
        // for the next page (a mouse cannot pull it), once per load, and never after the last page.
        function test_wheelOverAShortListLoads() {
            const list = makeList(3)
            compare(list.loadCount, 0)
            mouseWheel(list, list.width / 2, list.height / 2, 0, 120)
            list.engine.pump()
            compare(list.loadCount, 0)
            for (let i = 0; i < 3; ++i) {
                mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
                list.engine.pump()
            }
            compare(list.loadCount, 1)
            list.rows.append({})
            list.controller.qzFinishLoad(true)
            list.engine.pump()
            mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
            list.engine.pump()
            compare(list.loadCount, 2)
            list.controller.qzFinishLoad(false)
            list.engine.pump()
            for (let i = 0; i < 3; ++i) {
                mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
                list.engine.pump()
            }
            compare(list.loadCount, 2)
        }

        // Wheeled notch by notch to the end and back over rows of very unequal heights, the rows on
        // the screen move by exactly each notch (no jump when the list re-estimates the rows it has
        // not built), the last row comes to rest at the bottom edge and the first at the top, and
        // nothing logs a warning (a binding loop of the list's position included).
        function test_unevenRowsScrollEvenly() {
            failOnWarning(/.*/)
            const list = createTemporaryObject(unevenComponent, root)
            verify(list)
            list.engine.manualClock = true
            const heights = [44, 520, 90, 700, 40, 380, 610, 52, 450, 300, 80, 660, 120, 36, 540, 260]
            for (const h of heights)
                list.rows.append({ "rowHeight": h })
            waitForRendering(list)
            list.engine.pump()
            const view = list.listView

            function rowOnScreen() {
                const item = view.itemAt(view.width / 2, view.contentY + view.height / 2)
                verify(item)
                return { "item": item, "y": item.mapToItem(list, 0, 0).y }
            }
            // One wheel notch is 60 pixels; only the notch that reaches an end may move less.
            function notch(direction) {
                const before = rowOnScreen()
                const pixels = list.engine.pixels
                mouseWheel(list, list.width / 2, list.height / 2, 0, direction > 0 ? -120 : 120)
                list.engine.pump()
                const moved = before.y - before.item.mapToItem(list, 0, 0).y
                const atEdge = direction > 0 ? list.engine.pixels >= list.engine.maxScrollExtent
                                             : list.engine.pixels <= 0
                if (atEdge)
                    verify(Math.abs(moved) <= 60, "moved " + moved + " at offset " + pixels)
                else
                    compare(moved, 60 * direction, "the rows jumped at offset " + pixels)
                return moved
            }

            let notches = 0
            while (notches++ < 200 && notch(+1) > 0) {}
            compare(list.engine.pixels, list.engine.maxScrollExtent)
            const last = view.itemAtIndex(heights.length - 1)
            verify(last)
            compare(last.mapToItem(list, 0, last.height).y, list.height)

            notches = 0
            while (notches++ < 200 && notch(-1) < 0) {}
            compare(list.engine.pixels, 0)
            const first = view.itemAtIndex(0)
            verify(first)
            compare(first.mapToItem(list, 0, 0).y, 0)
        }

        function test_sectionedListAndEmptyView() {
            const handler = Qt.createQmlObject("import App.common.widgets; QZListViewHandler { sectionCount: 3; hasHeader: true; hasSectionHeader: true; rowCountOf: function(s) { return [2, 0, 3][s] } }", root)
            const list = createTemporaryObject(listComponent, root, {
                "listHandler": handler,
                "rowDelegate": rowCell,
                "sectionHeaderDelegate": sectionCell
            })
            list.engine.manualClock = true
            waitForRendering(list)
            list.engine.pump()
            compare(list.listView.count, 9)
            verify(!list.engine.emptyVisible)
            tryVerify(() => findChild(list.listView, "sectionCell-2") !== null)
            tryVerify(() => findChild(list.listView, "rowCell-2-2") !== null)
            handler.sectionCount = 0
            handler.hasHeader = false
            list.emptyView = emptyCell
            list.engine.pump()
            verify(list.engine.emptyVisible)
            handler.destroy()
        }
    }

    Component {
        id: rowCell

        Rectangle {
            property var indexPath
            objectName: indexPath ? "rowCell-" + indexPath.section + "-" + indexPath.row : ""
            width: 360
            height: 40
        }
    }
    Component {
        id: sectionCell

        Rectangle {
            property var indexPath
            objectName: indexPath ? "sectionCell-" + indexPath.section : ""
            width: 360
            height: 24
            color: "#EEF1F4"
        }
    }
    Component {
        id: emptyCell

        Text {
            text: "暂无内容"
            textFormat: Text.PlainText
        }
    }
}
