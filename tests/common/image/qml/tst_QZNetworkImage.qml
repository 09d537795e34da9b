import QtQuick
import QtTest
import App.common
import App.common.widgets

Item {
    id: root

    width: 360
    height: 200

    Component {
        id: imageComponent

        QZNetworkImage {}
    }

    // No request without a decode size: a picture asked for before its element has a box, or
    // without a size to decode at, would be decoded whole. Once both are there it loads.
    TestCase {
        name: "QZNetworkImage"
        when: windowShown

        function test_requestWaitsForADecodeSize_data() {
            return [
                { tag: "no box yet", first: { width: 0, height: 0, sourceSize: Qt.size(80, 80) },
                  then: { width: 80, height: 80 } },
                { tag: "hidden by a zero height", first: { width: 80, height: 0, "sourceSize.width": 80 },
                  then: { height: 80 } },
                { tag: "no decode size", first: { width: 80, height: 80 },
                  then: { sourceSize: Qt.size(80, 80) } },
                { tag: "a zero decode size", first: { width: 80, height: 80, sourceSize: Qt.size(0, 0) },
                  then: { sourceSize: Qt.size(80, 80) } },
                // The other side follows the picture's proportions.
                { tag: "one side to decode at", first: { width: 80, height: 80 },
                  then: { "sourceSize.width": 80 } },
            ]
        }

        function test_requestWaitsForADecodeSize(data) {
            const props = Object.assign({ url: imageBase + "/img/quad.png" }, data.first)
            const image = createTemporaryObject(imageComponent, root, props)
            verify(image)
            compare(String(image.source), "")
            compare(image.status, Image.Null)
            for (const key in data.then) {
                if (key === "sourceSize.width")
                    image.sourceSize.width = data.then[key]
                else
                    image[key] = data.then[key]
            }
            tryCompare(image, "status", Image.Ready, 5000)
            compare(image.implicitWidth, 80)
        }
    }
}
