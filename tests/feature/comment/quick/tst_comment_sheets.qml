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
