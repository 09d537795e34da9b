import QtQuick

// The moving shimmer of a loading today card: a light band sweeping left to right every 1200 ms.
Item {
    id: root
    clip: true

    Item {
        width: Math.max(0, root.width - 20)
        height: Math.max(0, root.height - 20)
    }
    Row {
        id: band
        height: Math.max(0, root.height - 50)
        NumberAnimation on x {
            from: -90
            to: 380
            duration: 1200
            loops: Animation.Infinite
            running: root.visible
        }
        Rectangle {
            width: 50
            height: band.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#80E8E8E8" }
                GradientStop { position: 1; color: "#80D9D9D9" }
            }
        }
        Rectangle {
            width: 50
            height: band.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#80D9D9D9" }
                GradientStop { position: 1; color: "#80E8E8E8" }
            }
        }
    }
}
