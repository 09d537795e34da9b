import QtQuick
import QtTest
import App.common.widgets
import App.feature

TestCase {
    id: tc
    name: "CommentSheets"
    width: 420
    height: 760
    visible: true
    when: windowShown

    Component {
        id: sheetComponent
        CommentListPage {}
    }

    Component {
        id: listComponent
        Item {
            width: 300
            height: 400
            readonly property alias list: positioned
            readonly property alias controller: controller
            readonly property alias positions: positions
            ItemScrollController { id: controller }
            ItemPositionsNotifier { id: positions }
            ScrollablePositionedList {
                id: positioned
                anchors.fill: parent
                itemCount: 40
                itemScrollController: controller
                itemPositionsListener: positions
                itemBuilder: Rectangle {
                    property int rowIndex: -1
                    width: 300
                    height: 50
                    color: rowIndex % 2 ? "#EEEEEE" : "#CCCCCC"
                }
            }
        }
    }

    // A panel over a paged positioned list, as the chat room builds it: given a row count or a
    // list model, 20 rows and a footer row first; rows near the end on screen ask for 10 more, up
    // to 50; a pull from the top moves the panel and, let go beyond 150, closes it.
    Component {
        id: pagedComponent
        Item {
            id: holder
            property bool useModel: false
            width: 300
            height: 400
            readonly property alias list: paged
            readonly property alias controller: pagedController
            readonly property alias positions: pagedPositions
            property int loaded: 20
            readonly property bool hasMore: loaded < 50
            property int pagesAsked: 0
            property real dragOffset: 0
            property bool closed: false

            ListModel { id: rows }
            Component.onCompleted: {
                if (!useModel)
                    return
                for (var i = 0; i < loaded; ++i)
                    rows.append({ footer: false })
                rows.append({ footer: true })
            }
            function loadMore() {
                ++pagesAsked
                loaded += 10
                if (useModel) {
                    while (rows.count - 1 < loaded)
                        rows.insert(rows.count - 1, { footer: false })
                }
            }

            ItemScrollController { id: pagedController }
            ItemPositionsNotifier {
                id: pagedPositions
                onPositionsChanged: {
                    if (lastIndex() >= holder.loaded + 1 - 5 && holder.hasMore)
                        holder.loadMore()
                }
            }
            ScrollablePositionedList {
                id: paged
                y: holder.dragOffset
                width: parent.width
                height: parent.height
                model: holder.useModel ? rows : null
                itemCount: holder.useModel ? 0 : holder.loaded + 1
                itemScrollController: pagedController
                itemPositionsListener: pagedPositions
                itemBuilder: Rectangle {
                    property int rowIndex: -1
                    width: 300
                    height: 50
                    color: rowIndex % 2 ? "#EEEEEE" : "#CCCCCC"
                }
                dragInterceptor: delta => {
                    const top = pagedPositions.positionOf(0)
                    if (top === undefined)
                        return false
                    const next = PanelDragRule.step(holder.dragOffset, delta, Math.abs(top.itemLeadingEdge) <= 0.01)
                    if (next === undefined)
                        return false
                    paged.jumpTo(0, 0)
                    holder.dragOffset = next
                    return true
                }
                onPointerReleased: {
                    if (PanelDragRule.closesOnRelease(holder.dragOffset, 150))
                        holder.closed = true
                    else
                        holder.dragOffset = 0
                }
            }
        }
    }

    SignalSpy { id: closeSpy; signalName: "closeRequested" }

    function openSheet() {
        var sheet = createTemporaryObject(sheetComponent, tc, { feedId: 500201 })
        verify(sheet)
        tryCompare(sheet.vm, "count", 10, 8000)
        tryCompare(sheet, "shown", 1)
        waitForRendering(tc)
        closeSpy.clear()
        closeSpy.target = sheet
        return sheet
    }

    // Presses on the list, moves down by `distance` in steps and lets go. Window coordinates: the
    // sheet moves under the finger.
    function pull(sheet, distance) {
        var list = sheet.refreshList
        var start = list.mapToItem(tc, list.width / 2, 60)
        mousePress(tc, start.x, start.y)
        var moved = 0
        while (moved < distance) {
            moved = Math.min(distance, moved + 10)
            mouseMove(tc, start.x, start.y + moved, 10)
        }
        mouseRelease(tc, start.x, start.y + distance, Qt.LeftButton, Qt.NoModifier, 10)
    }

    function test_pullPast200Closes() {
        var sheet = openSheet()
        compare(sheet.vm.title, "全部评论 12")
        pull(sheet, 200)
        // It springs back instead of closing: a close would have begun on the release.
        tryCompare(sheet, "dragOffset", 0)
        compare(closeSpy.count, 0)
        compare(sheet.closing, false)

        pull(sheet, 201)
        tryCompare(closeSpy, "count", 1)
    }

    // A pull that starts with the list scrolled down scrolls the list, not the sheet.
    function test_pullScrolledListScrolls() {
        var sheet = openSheet()
        sheet.refreshList.engine.scrollBy(300)
        tryVerify(function () { return sheet.refreshList.engine.pixels > 0 })
        pull(sheet, 120)
        compare(sheet.dragOffset, 0)
        compare(sheet.closing, false)
        compare(closeSpy.count, 0)
    }

    function test_jumpToIndexAtHalf() {
        var holder = createTemporaryObject(listComponent, tc)
        waitForRendering(holder)
        verify(holder.controller.isAttached)
        holder.controller.jumpTo(5, 0.5)
        tryVerify(function () {
            var p = holder.positions.positionOf(5)
            return p !== undefined && p.itemLeadingEdge === 0.5
        })
        // The items before it stay reachable above it.
        compare(holder.positions.positionOf(4).itemLeadingEdge, 0.375)
        compare(holder.positions.positionOf(1).itemLeadingEdge, 0)
        verify(!holder.positions.contains(0))
    }

    function test_jumpPastEndShowsLast() {
        var holder = createTemporaryObject(listComponent, tc)
        waitForRendering(holder)
        holder.controller.jumpTo(45, 0)
        tryVerify(function () { return holder.positions.contains(39) })
        verify(holder.positions.positionOf(39).itemTrailingEdge <= 1)
    }

    // The list reports, jumps, pages and gives a pull to its panel the same way whether it is
    // given a row count or a list model.
    function test_countOrModel_data() {
        return [{ tag: "count", useModel: false }, { tag: "model", useModel: true }]
    }
    function test_countOrModel(data) {
        var holder = createTemporaryObject(pagedComponent, tc, { useModel: data.useModel })
        waitForRendering(holder)
        var positions = holder.positions
        tryVerify(function () { return positions.contains(7) })
        compare(positions.positionOf(0).itemLeadingEdge, 0)
        compare(positions.positionOf(7).itemTrailingEdge, 1)
        verify(!positions.contains(8))
        compare(holder.pagesAsked, 0)

        holder.controller.jumpTo(5, 0.5)
        tryVerify(function () {
            var p = positions.positionOf(5)
            return p !== undefined && p.itemLeadingEdge === 0.5
        })
        compare(positions.positionOf(4).itemLeadingEdge, 0.375)

        // The wheel to the end: each page comes as its end nears, up to the footer of the last.
        for (var i = 0; i < 100 && !(positions.contains(50) && !holder.hasMore); ++i) {
            mouseWheel(holder.list, 150, 200, 0, -240)
            wait(10)
        }
        compare(holder.pagesAsked, 3)
        compare(holder.list.listView.count, 51)
        tryVerify(function () {
            var p = positions.positionOf(50)
            return positions.lastIndex() === 50 && p.itemTrailingEdge === 1
        })

        // Back at the top, a pull moves the panel: 140 springs back, 200 closes it.
        holder.controller.jumpTo(0)
        tryVerify(function () {
            var p = positions.positionOf(0)
            return p !== undefined && p.itemLeadingEdge === 0
        })
        var list = holder.list
        for (var pass = 0; pass < 2; ++pass) {
            var distance = pass === 0 ? 140 : 200
            mousePress(holder, 150, 60)
            for (var moved = 10; moved <= distance; moved += 10)
                mouseMove(holder, 150, 60 + moved, 10)
            if (pass === 0)
                verify(holder.dragOffset > 100)
            mouseRelease(holder, 150, 60 + distance, Qt.LeftButton, Qt.NoModifier, 10)
            if (pass === 0) {
                compare(holder.dragOffset, 0)
                verify(!holder.closed)
            }
        }
        verify(holder.closed)
        compare(list.engine.pixels, 0)
    }

    // At the top a downward drag leaves the content where it is.
    function test_topClamps() {
        var holder = createTemporaryObject(listComponent, tc)
        waitForRendering(holder)
        var list = holder.list
        mousePress(list, 150, 100)
        for (var i = 1; i <= 10; ++i)
            mouseMove(list, 150, 100 + i * 10, 10)
        compare(list.engine.pixels, 0)
        mouseRelease(list, 150, 200, Qt.LeftButton, Qt.NoModifier, 10)
        compare(list.engine.pixels, 0)
        compare(holder.positions.positionOf(0).itemLeadingEdge, 0)
    }
}
