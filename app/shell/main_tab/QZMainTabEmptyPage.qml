import QtQuick
import App

// The body of a main tab until its page lands: the page background and nothing else.
Rectangle {
    property string tabTitle: ""
    objectName: "mainTabEmptyPage_" + tabTitle
    color: Colors.backGround
}
