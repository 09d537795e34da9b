#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQmlComponent;
class QQmlEngine;
class QJSEngine;
class QQuickItem;

// What a page knows of the route that shows it: whether it is a full page route (the kind a
// whole-page back swipe can pop) and the navigator that holds it (the back swipe tells it of the
// gesture and pops through it). Made by the router for each route it pushes.
class QZModalRoute : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pageRoute MEMBER pageRoute NOTIFY pageRouteChanged)
    Q_PROPERTY(QObject *navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)

public:
    explicit QZModalRoute(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    bool pageRoute = true;

    QObject *navigator() const { return m_navigator.data(); }
    void setNavigator(QObject *navigator)
    {
        if (m_navigator != navigator) {
            m_navigator = navigator;
            Q_EMIT navigatorChanged();
        }
    }

Q_SIGNALS:
    void pageRouteChanged();
    void navigatorChanged();

private:
    QPointer<QObject> m_navigator;
};

// The whole-page back swipe of a page. The router registers the component of its pop gesture
// detector (properties `route` and `child`); `customPopGesture` wraps a page of a page route in
// it and returns every other page unchanged.
class CustomPopGestureEx : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static CustomPopGestureEx *instance();
    static CustomPopGestureEx *create(QQmlEngine *, QJSEngine *);

    // `view` unchanged without a route, for a route that is not a page route, or while no
    // detector is registered; otherwise a new detector holding `view`.
    static QQuickItem *customPopGesture(QQuickItem *view, QZModalRoute *route);
    Q_INVOKABLE QQuickItem *wrap(QQuickItem *view, QZModalRoute *route) { return customPopGesture(view, route); }

    static void setPopGestureDetector(QQmlComponent *component);

private:
    QPointer<QQmlComponent> m_detector;
};

// Scrolls a page back to the top when its title bar is tapped: on Android only, the nearest
// enclosing Flickable of `item` moves to its top over 300 ms on a linear curve. Elsewhere,
// macOS included, it does nothing.
class QZScrollToTop : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static QZScrollToTop *create(QQmlEngine *, QJSEngine *);
    static void qzAndroidScrollToTop(QQuickItem *item);
    Q_INVOKABLE void scrollToTop(QQuickItem *item) const { qzAndroidScrollToTop(item); }
};
