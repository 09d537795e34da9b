#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What a topic list asks the topic page to show in place of rows.
namespace SubjectDetailEmptyTypeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(SubjectDetailEmptyType)
enum SubjectDetailEmptyType {
    HasContent,
    NoContent,
    NoNet,
    OffLine,
};
Q_ENUM_NS(SubjectDetailEmptyType)
} // namespace SubjectDetailEmptyTypeNs
using SubjectDetailEmptyType = SubjectDetailEmptyTypeNs::SubjectDetailEmptyType;
