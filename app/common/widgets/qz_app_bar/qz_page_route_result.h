#pragma once

#include <QObject>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The result a page closes its route with (the search field's "取消" closes with true). The page
// leaves it on the item the StackView holds before popping; the navigator hands it to whoever
// waits for the route once the item is gone.
class QZPageRouteResult : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static QZPageRouteResult *create(QQmlEngine *, QJSEngine *);

    // The item of the StackView that holds `item` (the page or its wrapper) keeps `result`;
    // nothing when `item` is in no StackView.
    Q_INVOKABLE static void setResult(QQuickItem *item, const QVariant &result);
    // What the StackView's item was closed with; invalid when nothing was set.
    static QVariant resultOf(const QObject *stackItem);
};
