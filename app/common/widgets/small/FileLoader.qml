import QtQuick

// Makes the view in `file` with `properties` set as it is made, and makes it again whenever `file`
// changes; an empty `file` shows nothing. The user resolves the file (Qt.resolvedUrl) against its
// own folder. A view in a file of its own names only what it is handed, which the QML compiler and
// the linter can check, and it has what it needs before its first binding runs.
Loader {
    id: loader

    property string file
    property var properties: ({})

    function show() {
        if (loader.file === "")
            loader.source = ""
        else
            loader.setSource(loader.file, loader.properties)
    }
    onFileChanged: show()
    Component.onCompleted: show()
}
