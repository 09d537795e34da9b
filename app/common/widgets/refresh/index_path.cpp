/*
 * Turns list positions into readable text, such as
 * "IndexPath(section:1,row:0,type:IndexPathType.row,index:6)".
 */
#include "index_path.h"

QString IndexPathType::toString(Value value)
{
    switch (value) {
    case Header:
        return QStringLiteral("IndexPathType.Header");
    case SectionHeader:
        return QStringLiteral("IndexPathType.sectionHeader");
    case Row:
        return QStringLiteral("IndexPathType.row");
    case SectionFooter:
        return QStringLiteral("IndexPathType.sectionFooter");
    }
    // IndexPath keeps its type as a plain int, so a value outside the enum can arrive here and
    // gives an empty text.
    return QString();
}

QString IndexPath::toString() const
{
    return QStringLiteral("IndexPath(section:%1,row:%2,type:%3,index:%4)")
        .arg(section)
        .arg(row)
        .arg(IndexPathType::toString(static_cast<IndexPathType::Value>(type)))
        .arg(index);
}
