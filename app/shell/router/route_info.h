#pragma once

#include <QString>
#include <QVariant>

// What the navigator observer learns of a route: its name (empty for an unnamed route such as a
// page pushed without the route table) and its argument.
struct RouteInfo {
    QString name;
    QVariant arguments;

    bool isNamed() const { return !name.isEmpty(); }
};
