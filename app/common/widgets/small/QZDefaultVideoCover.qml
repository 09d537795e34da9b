import QtQuick

// The placeholder box of a video: a top-to-bottom grey gradient, the same in both themes.
Rectangle {
    implicitWidth: 94
    implicitHeight: 94
    gradient: Gradient {
        GradientStop { position: 0; color: "#F6F6F6" }
        GradientStop { position: 1; color: "#D1D1D1" }
    }
}
