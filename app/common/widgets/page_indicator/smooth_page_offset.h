#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// smoothPageOffset for QML: `page` undefined while the page view has no position.
class SmoothPageOffset : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static SmoothPageOffset *create(QQmlEngine *, QJSEngine *);
    Q_INVOKABLE double offset(const QVariant &page, int initialPage, int count) const;
};
