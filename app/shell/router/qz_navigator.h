#pragma once

#include "shell/router/route_info.h"
#include "shell/router/route_table.h"

#include <QHash>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQmlComponent;
#include <QQuickItem>

// The application's navigator: the named routes on a QML StackView that the root object owns.
// A page is made from its route's entry, given `routeName` and `routeArguments` (when it declares
// them), wrapped in the pop gesture when its route allows the back swipe, and pushed. Every push and
// pop, also those made directly on the StackView (the app bar's back button), is announced by a
// signal; the navigator observer connects to them.
class QZNavigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("attached by QZNavigatorObserver.attach")
    Q_PROPERTY(int depth READ depth NOTIFY routesChanged)
    Q_PROPERTY(bool userGestureInProgress READ userGestureInProgress NOTIFY userGestureChanged)

public:
    QZNavigator(QQuickItem *stackView, QObject *parent = nullptr);
    ~QZNavigator() override;

    QQuickItem *stackView() const { return m_stackView.data(); }

    // Pushes a named route; false (with a logged error) for an unknown name, an argument of another
    // type than the route's, or a page that is not built.
    Q_INVOKABLE bool pushNamed(const QString &name, const QVariant &arguments = {});
    // Pops the top route; nothing on the first route.
    Q_INVOKABLE void pop();
    // The route whose page (or wrapper) is `item` closes, whenever it is asked: at once when it is
    // on top, also while it is still coming in; otherwise once it is on top again. Nothing when it
    // has closed already (a late close of a page that is gone never takes another one with it),
    // and nothing on the first route.
    Q_INVOKABLE void close(QQuickItem *item);
    // The back key or the mouse's back button with no overlay open: the top page goes back as its
    // back arrow would. A page with a `back()` of its own (history to go back through first) runs
    // it; any other pops, also while it is still coming in. Nothing on the first route or during a
    // back swipe. False when nothing happened.
    Q_INVOKABLE bool goBack();
    // Pops until the topmost route of that name is on top; nothing when there is none.
    Q_INVOKABLE void popUntil(const QString &name);
    // Pops every route above the first.
    Q_INVOKABLE void popToRoot();
    // Pops the routes above the topmost one that `keep` accepts, then pushes the named route; false
    // (nothing popped) when the route cannot be pushed.
    bool pushNamedAndRemoveUntil(
        const QString &name, const QVariant &arguments, const std::function<bool(const RouteInfo &)> &keep);

    int depth() const { return int(m_entries.size()); }
    QList<RouteInfo> routes() const;
    std::optional<RouteInfo> topRoute() const;
    // The page of the topmost route of that name (the page item, inside any gesture wrapper).
    QQuickItem *pageOf(const QString &name) const;
    // The index in the stack of the route whose wrapper or page is `item`; -1 when none.
    Q_INVOKABLE int indexOfItem(QQuickItem *item) const;

    // The back swipe announces itself here; while one runs no other page starts one.
    bool userGestureInProgress() const { return m_userGesture; }
    Q_INVOKABLE void didStartUserGesture();
    Q_INVOKABLE void didStopUserGesture();

    // Tests point routes at their own pages.
    void setRoutes(QList<RouteEntry> routes);
    // Takes the StackView's items that were there before the navigator came (its initial item is "/").
    void adoptExistingItems();

Q_SIGNALS:
    void routesChanged();
    void userGestureChanged();
    // `previous` is the route that was on top before.
    void pushed(const RouteInfo &route, const std::optional<RouteInfo> &previous);
    // `previous` is the route now shown on top; none for a route removed on the way to another (all
    // but the last of several popped at once, and those a push replaces), which is never shown.
    void popped(const RouteInfo &route, const std::optional<RouteInfo> &previous);
    // A popped route's result (what its page closed it with; invalid when none), after `popped`.
    void routeResult(const RouteInfo &route, const QVariant &result);
    // A back swipe started on `route`, with `previous` below it.
    void userGestureStarted(const RouteInfo &route, const std::optional<RouteInfo> &previous);

private Q_SLOTS:
    void onDepthChanged();
    void deleteIdleItems();

private:
    struct Entry {
        QPointer<QQuickItem> item; // what the StackView holds (the wrapper, or the page)
        QPointer<QQuickItem> page;
        RouteInfo route;
        bool owned = false; // made by the navigator, so deleted by it once popped
    };

    const RouteEntry *routeEntry(const QString &name) const;
    QQmlComponent *componentFor(const QString &page);
    QQuickItem *createPage(const RouteEntry &entry, const QVariant &arguments);
    QQuickItem *wrapInPopGesture(QQuickItem *page);
    QJSValue callStackView(const char *method, const QJSValueList &args = {});
    void deleteWhenIdle(QQuickItem *item, bool afterExit);
    void closeWaitingTop();

    QPointer<QQuickItem> m_stackView;
    QList<RouteEntry> m_routes;
    QHash<QString, QQmlComponent *> m_components;
    QList<Entry> m_entries;
    // Popped pages, deleted once the stack is idle after the call that popped them: those that
    // slide out taken out of the window first, those that fade out hidden where they are.
    QList<QPointer<QQuickItem>> m_waitingDeletes;
    QList<QPointer<QQuickItem>> m_fadingDeletes;
    // Routes asked to close while others lay above them: each pops once it is on top again.
    QList<QPointer<QQuickItem>> m_closeWhenOnTop;
    bool m_userGesture = false;
    // Calls into the StackView under way (a popped page is not deleted during one).
    int m_stackCalls = 0;
    // Routes are being removed for a push that follows at once.
    bool m_replacing = false;
};
