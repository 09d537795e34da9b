#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// States of the pull-to-refresh header. QML needs upper-case enumerators; the text form keeps the
// lower-case names that logs and tests read ("RefreshMode.inactive").
namespace RefreshMode {
Q_NAMESPACE
QML_ELEMENT
enum Value { Inactive, Drag, Armed, Refresh, Refreshed, Done };
Q_ENUM_NS(Value)
QString toString(Value value);
} // namespace RefreshMode

// States of the load-more footer.
namespace LoadMode {
Q_NAMESPACE
QML_ELEMENT
enum Value { Inactive, Drag, Armed, Load, Loaded, Done };
Q_ENUM_NS(Value)
QString toString(Value value);
} // namespace LoadMode
