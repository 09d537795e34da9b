import QtQuick
import QtTest
import App.common.widgets

TestCase {
    id: tc
    name: "BlankAndSearch"
    width: 400
    height: 700
    visible: true
    when: windowShown

    Component {
        id: blankComponent
        QZBlank { width: 400; height: 500 }
    }
    Component {
        id: searchComponent
        QZSearch { width: 400 }
    }

    function test_blankRetryCallsBack_data() {
        return [ { tag: "loading first", showLoading: true, expected: BlankStatus.Loading },
                 { tag: "unchanged", showLoading: false, expected: BlankStatus.NoNetworkError } ]
    }
    function test_blankRetryCallsBack(data) {
        var blank = createTemporaryObject(blankComponent, tc, { showLoadingWhenBtnClick: data.showLoading })
        var calls = []
        blank.btnClick.connect(function (status) { calls.push(status) })
        compare(findChild(blank, "blankText").text, "网络开小差了，刷新试试～")
        var button = findChild(blank, "blankButton")
        compare(findChild(button, "baseButtonLabel").text, "点击重试")
        compare(button.width, 141)
        mouseClick(button)
        compare(calls, [data.expected])
        compare(findChild(blank, "blankLoading").visible, data.showLoading)
        compare(button.visible, !data.showLoading)
        // The retry failed: the page builds the view again with the same status.
        blank.rebuild()
        verify(button.visible)
        verify(!findChild(blank, "blankLoading").visible)
    }

    function test_blankNoDataWithoutButton() {
        var blank = createTemporaryObject(blankComponent, tc,
            { status: BlankStatus.NoDataError, title: "还没有内容" })
        compare(findChild(blank, "blankText").text, "还没有内容")
        verify(!findChild(blank, "blankButton").visible)
        verify(findChild(blank, "blankImage").visible)
    }

    // Enter submits from the main keys and the keypad alike.
    function test_searchEvents_data() {
        return [ { tag: "Return", key: Qt.Key_Return }, { tag: "keypad Enter", key: Qt.Key_Enter } ]
    }
    function test_searchEvents(data) {
        var search = createTemporaryObject(searchComponent, tc)
        var events = []
        search.changed.connect(function (t) { events.push("changed:" + t) })
        search.submitted.connect(function (t) { events.push("submitted:" + t) })
        search.clear.connect(function () { events.push("clear") })
        var field = findChild(search, "searchField")
        var clear = findChild(search, "searchClear")
        mouseClick(field)
        verify(!clear.visible)
        keyClick(Qt.Key_A)
        verify(clear.visible)
        keyClick(data.key)
        mouseClick(clear)
        compare(field.text, "")
        verify(!clear.visible)
        compare(events, ["changed:a", "submitted:a", "changed:", "clear"])
    }

    // The placeholder is smaller than the text typed, and goes with the first character.
    function test_searchPlaceholder() {
        var search = createTemporaryObject(searchComponent, tc)
        var field = findChild(search, "searchField")
        var hint = findChild(search, "searchPlaceholder")
        verify(hint)
        verify(hint.visible)
        compare(hint.text, "搜搜主题和内容")
        compare(hint.font.pixelSize, 14)
        compare(field.font.pixelSize, 16)
        compare(field.placeholderTextColor, Qt.rgba(0, 0, 0, 0))
        mouseClick(field)
        keyClick(Qt.Key_A)
        verify(!hint.visible)
    }
}
