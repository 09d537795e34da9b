#pragma once

#include "shell/router/route_info.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;
#include <QQuickItem>
class QZNavigator;

// Follows the application's navigator through its pushed/popped signals and keeps what a page
// change means for analytics and the detail pages: a page view whenever a named page becomes
// visible (a topic click first when a topic page is opened from a tracked place, and the playing
// inline video stopped when a named page opens), and the stack of open detail routes. Reports go
// through ShellHooks. It also holds the navigator for code that has no view of its own (router
// functions, links, push taps).
class QZNavigatorObserver : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QZNavigator *navigator READ navigator NOTIFY navigatorChanged)

public:
    static QZNavigatorObserver &getInstance();
    static QZNavigatorObserver *create(QQmlEngine *, QJSEngine *);

    // The navigator it is attached to. The root object builds its stack on the first call
    // (stackWanted); null when there is no root object.
    QZNavigator *navigator();
    // Back to route "/"; nothing to do while no page was ever pushed.
    Q_INVOKABLE void popToRoot();

    // Attaches the observer to the root StackView (once, by the root application object). The
    // StackView's initial item is the route "/".
    Q_INVOKABLE QZNavigator *attach(QQuickItem *stackView);
    // Finds the StackView named "rootStack" under `root` and attaches to it; null when none.
    QZNavigator *attachToRootStack(QObject *root);
    void detachForTest();

    void didPush(const RouteInfo &route, const std::optional<RouteInfo> &previous);
    void didPop(const RouteInfo &route, const std::optional<RouteInfo> &previous);
    void didStartUserGesture(const RouteInfo &route, const std::optional<RouteInfo> &previous);

    // Sheets and dialogues that are not pages of the StackView announce themselves by name, so the
    // page-view table covers them too; the top one closing reports what shows again under it.
    Q_INVOKABLE void didPushNamed(const QString &name, const QVariant &arguments = {});
    void didPopNamed(const QString &name);

    // The page-view rule for one route.
    void trackRoutePage(const RouteInfo &route);

Q_SIGNALS:
    void navigatorChanged();
    // Asks the root object for its stack, which attaches at once.
    void stackWanted();

private:
    QZNavigatorObserver() = default;
    QPointer<QZNavigator> m_navigator;
    // The named sheets open over the pages, most recent last.
    QStringList m_openSheets;
};
