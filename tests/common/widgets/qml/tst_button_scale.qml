import QtQuick
import QtTest
import App.common.widgets

TestCase {
    id: tc
    name: "ButtonScale"
    width: 400
    height: 300
    visible: true
    when: windowShown

    property int taps: 0

    QZButtonScale {
        id: button
        x: 100; y: 100
        width: 120; height: 40
        action: function () { tc.taps += 1 }
        Rectangle { anchors.fill: parent; color: "#242A32" }
    }

    // The shrinking item holds the content, above the tap area.
    function holder() { return button.children[1] }
    function contentScale() { return holder().scale }

    function init() {
        taps = 0
        tryCompare(holder(), "scale", 1.0)
    }

    function test_tapShrinksThenActs() {
        mousePress(button, 60, 20)
        tryVerify(() => contentScale() < 0.97)
        mouseRelease(button, 60, 20)
        tryCompare(tc, "taps", 1)
        compare(contentScale(), 1.0)
    }

    function test_releaseOffTheContent_data() {
        return [
            { tag: "right", x: 300, y: 20 },
            { tag: "left", x: -50, y: 20 },
            { tag: "below", x: 60, y: 120 },
        ]
    }

    function test_releaseOffTheContent(data) {
        mousePress(button, 60, 20)
        tryVerify(() => contentScale() < 0.97)
        mouseMove(button, data.x, data.y)
        mouseRelease(button, data.x, data.y)
        tryCompare(holder(), "scale", 1.0)
        wait(150)
        compare(taps, 0)
    }
}
