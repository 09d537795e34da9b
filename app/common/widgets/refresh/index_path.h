#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Kinds of item in a sectioned list: the list's header, a section header, a row; a section footer
// is never produced by the handler.
namespace IndexPathType {
Q_NAMESPACE
QML_ELEMENT
enum Value { Header, SectionHeader, Row, SectionFooter };
Q_ENUM_NS(Value)
QString toString(Value value);
} // namespace IndexPathType

// Where a flat list index lands in a sectioned list.
struct IndexPath {
    Q_GADGET
    QML_VALUE_TYPE(indexPath)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(int section MEMBER section)
    Q_PROPERTY(int row MEMBER row)
    Q_PROPERTY(int type MEMBER type)

public:
    int index = 0;
    int section = 0;
    int row = 0;
    int type = IndexPathType::Row;

    Q_INVOKABLE QString toString() const;
    bool operator==(const IndexPath &other) const = default;
};
Q_DECLARE_METATYPE(IndexPath)
