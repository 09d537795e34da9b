import QtQuick

// The root application object: everything the user sees is drawn inside it.
Rectangle {
    id: root
    color: "#FFFFFF"
}
