import QtQuick
import QtTest
import App.common.widgets

TestCase {
    id: tc
    name: "HalfScreen"
    width: 400
    height: 700
    visible: true
    when: windowShown

    property var log: []
    // The popup on screen: its `visible` tells whether a callback ran after the close.
    property var current: null

    Component {
        id: itemComponent
        HalfScreenItem { }
    }
    Component {
        id: viewComponent
        Rectangle {
            objectName: "sheetContent"
            width: 300
            height: 200
            color: "#F2F3F4"
            Rectangle {
                objectName: "closeTrue"
                width: 100; height: 50
                MouseArea { anchors.fill: parent; onClicked: sheet.closeWith(true) }
            }
            Rectangle {
                objectName: "closeFalse"
                x: 150; width: 100; height: 50
                MouseArea { anchors.fill: parent; onClicked: sheet.closeWith(false) }
            }
        }
    }

    function popupOf(route) { return route.entry }
    function child(route, name) { return findChild(popupOf(route).contentItem, name) }

    function openList(options) {
        var items = [
            itemComponent.createObject(tc, { text: "置顶", showLine: true }),
            itemComponent.createObject(tc, { text: "删除", subText: "删除后不可恢复", showLine: true }),
            itemComponent.createObject(tc, { text: "举报", showLine: true })
        ]
        var route = null
        options.onCancel = function () { tc.log.push("cancel:" + tc.current.visible) }
        route = HalfScreen.showList(tc, items, function (item) {
            tc.log.push("choice:" + item.text + ":" + item.index + ":" + tc.current.visible)
        }, options)
        route.finished.connect(function (r) { tc.log.push("closed:" + r) })
        tc.current = popupOf(route)
        tryVerify(function () { return popupOf(route).opened })
        waitForRendering(tc) // rows are positioned on the first frame
        return route
    }

    function init() { log = [] }

    function test_choiceGivesTrue() {
        var route = openList({ title: "操作" })
        compare(popupOf(route).height, 14 + 50 + 62 + 150)
        mouseClick(child(route, "sheetItem1"))
        compare(route.result, true)
        compare(log, ["closed:true", "choice:删除:1:false"])
    }

    function test_cancelGivesFalse() {
        var route = openList({ closeText: "不了" })
        compare(popupOf(route).height, 14 + 62 + 150)
        mouseClick(child(route, "sheetCancelRow"))
        compare(route.result, false)
        compare(log, ["closed:false", "cancel:false"])
    }

    function test_tapAboveGivesNothing() {
        var route = openList({})
        mouseClick(tc, 200, 20)
        tryVerify(function () { return route.done })
        compare(route.result, undefined)
        compare(log, ["closed:undefined"])
    }

    function test_viewSheetResult_data() {
        return [ { tag: "true", button: "closeTrue", expected: true },
                 { tag: "false", button: "closeFalse", expected: false },
                 { tag: "dismissed", button: "", expected: undefined } ]
    }
    function test_viewSheetResult(data) {
        var route = HalfScreen.showView(viewComponent, tc, {})
        tryVerify(function () { return popupOf(route).opened })
        waitForRendering(tc) // rows are positioned on the first frame
        if (data.button !== "")
            mouseClick(findChild(popupOf(route).contentItem, data.button))
        else
            mouseClick(tc, 200, 20)
        tryVerify(function () { return route.done })
        compare(route.result, data.expected)
    }
}
