import QtQuick

// The banner under the prompt block of the recommended feed, 36 below it.
Item {
    objectName: "rcmdHeader"
    width: parent ? parent.width : 375
    height: 36 + banner.height

    Image {
        id: banner
        y: 36
        width: parent.width
        height: Math.round(width * 0.16)
        source: "qrc:/qt/qml/App/assets/images/img_tuijian_head_normal.svg"
        sourceSize.width: 750
        fillMode: Image.PreserveAspectCrop
    }
}
