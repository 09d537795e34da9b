#pragma once

#include <QColor>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One choice of a list sheet. `index` is written by the sheet when it builds the rows; `action`
// is a slot for the caller, never run by the sheet.
class HalfScreenItem : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text MEMBER text NOTIFY changed)
    Q_PROPERTY(QString subText MEMBER subText NOTIFY changed)
    // Invalid (unset): the theme's text colour.
    Q_PROPERTY(QColor color MEMBER color NOTIFY changed)
    Q_PROPERTY(bool hasColor READ hasColor NOTIFY changed)
    Q_PROPERTY(int index MEMBER index NOTIFY changed)
    Q_PROPERTY(bool showLine MEMBER showLine NOTIFY changed)
    Q_PROPERTY(QJSValue action READ getAction WRITE setAction NOTIFY changed)
    Q_PROPERTY(qreal height MEMBER height NOTIFY changed)

public:
    explicit HalfScreenItem(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    HalfScreenItem(const QString &label, QObject *parent = nullptr)
        : QObject(parent)
        , text(label)
    {
    }

    bool hasColor() const { return color.isValid(); }
    QJSValue getAction() const { return action; }
    void setAction(const QJSValue &value)
    {
        action = value;
        emit changed();
    }

    QString text;
    QString subText;
    QColor color;
    int index = 0;
    bool showLine = false;
    QJSValue action;
    qreal height = 0;

Q_SIGNALS:
    void changed();
};

namespace HalfScreen1TypeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(HalfScreen1Type)
enum HalfScreen1Type { title, item, close };
Q_ENUM_NS(HalfScreen1Type)
}
using HalfScreen1Type = HalfScreen1TypeNs::HalfScreen1Type;
