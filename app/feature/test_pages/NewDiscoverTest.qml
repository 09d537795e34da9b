import QtQuick
import App.feature

// The template-four demo: made-up data in the discover page's template four, without a title bar.
Rectangle {
    id: root
    objectName: "newDiscoverTest"
    color: Qt.rgba(0, 0, 0, 0.12)

    NewDiscoverTestState { id: demo }

    DiscoverTemplateFourWidget {
        y: 50
        width: root.width
        view: demo.view
    }
}
