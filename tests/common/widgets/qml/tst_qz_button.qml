import QtQuick
import QtTest
import App.common.widgets

// QZButton in a scene, clicked as a user clicks it: after an accepted tap the button takes no tap
// for 300 ms, then it takes the next one.
TestCase {
    id: tc
    name: "QZButton"
    width: 400
    height: 300
    visible: true
    when: windowShown

    property int taps: 0

    QZButton {
        id: button
        x: 100; y: 100
        width: 120; height: 40
        color: "#242A32"
        radius: 8
        action: function () { tc.taps += 1 }
        Text { text: "发布"; color: "white" }
    }

    function test_tapsWithinTheQuietTime() {
        // Two clicks in immediate succession run the action once. A loaded machine that stalls
        // between them for most of the quiet time tries the pair again.
        let start = 0
        let gap = 0
        for (let attempt = 0; attempt < 5; ++attempt) {
            if (attempt > 0)
                wait(400) // the quiet time of the try before ends
            taps = 0
            start = Date.now()
            mouseClick(button)
            mouseClick(button)
            gap = Date.now() - start
            if (gap < 200)
                break
        }
        verify(gap < 200, "no two clicks within 200 ms")
        compare(taps, 1)
        // Clicked on, the button takes a click again once 300 ms have passed since the first.
        tryVerify(function () {
            mouseClick(button)
            return tc.taps > 1
        }, 5000)
        verify(Date.now() - start >= 300, "a click taken " + (Date.now() - start) + " ms after the first")
        compare(taps, 2)
    }
}
