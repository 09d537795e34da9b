#pragma once

#include "common/widgets/navigation/route_names.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One named route: the page it builds, the type of its argument and whether the page can be closed
// by dragging it sideways.
struct RouteEntry {
    QString name;
    // The page: a QML type of the App module ("QZMainTabPage"), or a QML file address (qrc:/,
    // file:). A type that does not exist yet makes the route refuse to push, with a logged error.
    QString page;
    // The metatype name of the argument ("WebViewArguments", "QVariantMap", ...); empty: none.
    QByteArray argumentType;
    // The argument may be left out.
    bool argumentOptional = false;
    bool backSwipe = false;
    // The page fades in over the page under it and fades out again, instead of sliding.
    bool fade = false;
};


// The route table, in its fixed order: 25 entries, and the five developer pages after them in a
// test build (TestBuildSwitch). A new list on each call.
QList<RouteEntry> qzConfigureRoutes();
