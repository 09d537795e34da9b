import QtQuick

// A page of the route table in tests: it keeps what the navigator hands it.
Rectangle {
    property string routeName: ""
    property var routeArguments
    property int refreshed: 0
    function refresh() { refreshed++ }
    color: "#FFF2F3F4"
}
