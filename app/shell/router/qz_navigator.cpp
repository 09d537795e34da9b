#include "shell/router/qz_navigator.h"

#include "common/utils/log.h"
#include "common/widgets/page_behaviours/custom_pop_gesture.h"
#include "common/widgets/qz_app_bar/qz_page_route_result.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace {

constexpr auto kGestureFile = "qrc:/qt/qml/App/shell/router/PopGestureDetector.qml";

bool isAddress(const QString &page)
{
    return page.startsWith(QLatin1String("qrc:")) || page.startsWith(QLatin1String("file:"));
}

bool setIfDeclared(QObject *object, const char *name, const QVariant &value)
{
    if (object->metaObject()->indexOfProperty(name) < 0) {
        return false;
    }
    return object->setProperty(name, value);
}

} // namespace

QZNavigator::QZNavigator(QQuickItem *stackView, QObject *parent)
    : QObject(parent)
    , m_stackView(stackView)
    , m_routes(qzConfigureRoutes())
{
    QQmlEngine::setObjectOwnership(stackView, QQmlEngine::CppOwnership);
    connect(stackView, SIGNAL(depthChanged()), this, SLOT(onDepthChanged()));
    connect(stackView, SIGNAL(busyChanged()), this, SLOT(deleteIdleItems()));
}

QZNavigator::~QZNavigator()
{
    // The pages we pushed that are still on the stack when the stack itself is gone: the StackView
    // never owned them. (While it exists it still refers to them: they are not deleted under it.)
    if (!m_stackView) {
        for (const Entry &entry : std::as_const(m_entries)) {
            if (entry.owned) {
                delete entry.item.data();
            }
        }
    }
    for (const QPointer<QQuickItem> &item : std::as_const(m_waitingDeletes)) {
        delete item.data();
    }
    for (const QPointer<QQuickItem> &item : std::as_const(m_fadingDeletes)) {
        delete item.data();
    }
    qDeleteAll(m_components);
}

void QZNavigator::setRoutes(QList<RouteEntry> routes)
{
    m_routes = std::move(routes);
    qDeleteAll(m_components);
    m_components.clear();
}

const RouteEntry *QZNavigator::routeEntry(const QString &name) const
{
    for (const RouteEntry &entry : m_routes) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

QList<RouteInfo> QZNavigator::routes() const
{
    QList<RouteInfo> out;
    for (const Entry &entry : m_entries) {
        out.append(entry.route);
    }
    return out;
}

std::optional<RouteInfo> QZNavigator::topRoute() const
{
    if (m_entries.isEmpty()) {
        return std::nullopt;
    }
    return m_entries.last().route;
}

QQuickItem *QZNavigator::pageOf(const QString &name) const
{
    for (auto it = m_entries.crbegin(); it != m_entries.crend(); ++it) {
        if (it->route.name == name) {
            return it->page.data();
        }
    }
    return nullptr;
}

int QZNavigator::indexOfItem(QQuickItem *item) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].item == item || m_entries[i].page == item) {
            return int(i);
        }
    }
    return -1;
}

QQmlComponent *QZNavigator::componentFor(const QString &page)
{
    if (QQmlComponent *cached = m_components.value(page)) {
        return cached;
    }
    QQmlEngine *engine = m_stackView ? qmlEngine(m_stackView) : nullptr;
    if (!engine) {
        return nullptr;
    }
    auto *component = new QQmlComponent(engine);
    if (isAddress(page)) {
        component->loadUrl(QUrl(page), QQmlComponent::PreferSynchronous);
    } else {
        // A page type of the App module; the type exists once its page is built.
        const QByteArray source
            = "import App.common.widgets\nimport App.feature\nimport App.shell\n" + page.toUtf8() + " {}\n";
        component->setData(source, QUrl(QStringLiteral("qrc:/qt/qml/App/shell/router/route_%1.qml").arg(page)));
    }
    if (!component->isReady()) {
        qCCritical(lcApp).noquote() << "navigator: page" << page << "is not available:" << component->errorString();
        delete component;
        return nullptr;
    }
    m_components.insert(page, component);
    return component;
}

QQuickItem *QZNavigator::createPage(const RouteEntry &entry, const QVariant &arguments)
{
    QQmlComponent *component = componentFor(entry.page);
    if (!component) {
        return nullptr;
    }
    QObject *object = component->beginCreate(qmlContext(m_stackView));
    if (!object) {
        qCCritical(lcApp).noquote() << "navigator: page" << entry.page << "failed:" << component->errorString();
        return nullptr;
    }
    // The page is made inside the window, as a page declared in the StackView would be: what
    // looks for its window once, when made (a file dialog finds the window to show over then),
    // finds it. The StackView keeps it as its child when it pushes it.
    if (auto *pageItem = qobject_cast<QQuickItem *>(object)) {
        pageItem->setParentItem(m_stackView);
    }
    setIfDeclared(object, "routeName", entry.name);
    if (arguments.isValid() && !setIfDeclared(object, "routeArguments", arguments)) {
        qCWarning(lcApp).noquote() << "navigator: page" << entry.page << "declares no routeArguments";
    }
    component->completeCreate();
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qCCritical(lcApp).noquote() << "navigator: page" << entry.page << "is not an Item";
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    return item;
}

QQuickItem *QZNavigator::wrapInPopGesture(QQuickItem *page)
{
    // The one wrapping mechanism every page uses: customPopGesture with this navigator's detector.
    if (QQmlComponent *component = componentFor(QString::fromLatin1(kGestureFile))) {
        CustomPopGestureEx::setPopGestureDetector(component);
    }
    auto *route = new QZModalRoute;
    route->pageRoute = true;
    route->setNavigator(this);
    QQuickItem *wrapper = CustomPopGestureEx::customPopGesture(page, route);
    if (wrapper == page) {
        delete route;
        return page;
    }
    route->setParent(wrapper);
    page->setParent(wrapper);
    QQmlEngine::setObjectOwnership(wrapper, QQmlEngine::CppOwnership);
    return wrapper;
}

QJSValue QZNavigator::callStackView(const char *method, const QJSValueList &args)
{
    QQmlEngine *engine = m_stackView ? qmlEngine(m_stackView) : nullptr;
    if (!engine) {
        return QJSValue();
    }
    // A push or pop runs the transitions of the route that comes or goes: the top one (a push has
    // listed its route already).
    if (qstrcmp(method, "push") == 0 || qstrcmp(method, "pushFading") == 0 || qstrcmp(method, "pop") == 0) {
        const RouteEntry *top = m_entries.isEmpty() ? nullptr : routeEntry(m_entries.constLast().route.name);
        m_stackView->setProperty("fades", top && top->fade);
    }
    QJSValue view = engine->newQObject(m_stackView);
    // The stack tells of a popped page before it starts the page's exit, so the page is deleted
    // only once the call has returned and the stack is idle: its exit (a slide, a fade) is seen.
    ++m_stackCalls;
    QJSValue result = view.property(QString::fromLatin1(method)).callWithInstance(view, args);
    --m_stackCalls;
    if (result.isError()) {
        qCCritical(lcApp).noquote() << "navigator: StackView." << method << "failed:" << result.toString();
    }
    deleteIdleItems();
    return result;
}

bool QZNavigator::pushNamed(const QString &name, const QVariant &arguments)
{
    const RouteEntry *entry = routeEntry(name);
    if (!entry) {
        qCCritical(lcApp).noquote() << "navigator: no route named" << name;
        return false;
    }
    if (!m_stackView) {
        qCCritical(lcApp).noquote() << "navigator: the StackView is gone; route" << name << "not pushed";
        return false;
    }
    if (arguments.isValid()) {
        const QByteArray given = arguments.metaType().name();
        if (entry->argumentType.isEmpty() || given != entry->argumentType) {
            qCCritical(lcApp).noquote() << "navigator: route" << name << "takes"
                                        << (entry->argumentType.isEmpty() ? QByteArray("no argument")
                                                                          : entry->argumentType)
                                        << "and was given" << given;
            return false;
        }
    } else if (!entry->argumentType.isEmpty() && !entry->argumentOptional) {
        qCCritical(lcApp).noquote() << "navigator: route" << name << "needs a" << entry->argumentType;
        return false;
    }
    QQuickItem *page = createPage(*entry, arguments);
    if (!page) {
        qCCritical(lcApp).noquote() << "navigator: route" << name << "not pushed: its page" << entry->page
                                    << "is not built";
        return false;
    }
    QQuickItem *item = entry->backSwipe ? wrapInPopGesture(page) : page;
    const std::optional<RouteInfo> previous = topRoute();
    const RouteInfo route { name, arguments };
    const int before = depth();
    m_entries.append(Entry { item, page, route, true });
    QQmlEngine *engine = qmlEngine(m_stackView);
    // A fading route comes in without the stack's transition where the stack fades it itself: a
    // stack in transition lets no press through to its pages, and the page must take a tap (its
    // way out) from its first frame.
    const bool fadesItself = entry->fade && m_stackView->metaObject()->indexOfMethod("pushFading(QVariant)") >= 0;
    callStackView(fadesItself ? "pushFading" : "push", { engine->newQObject(item) });
    if (m_stackView->property("depth").toInt() <= before) {
        m_entries.removeLast();
        delete item;
        qCCritical(lcApp).noquote() << "navigator: the StackView refused route" << name;
        return false;
    }
    Q_EMIT routesChanged();
    Q_EMIT pushed(route, previous);
    return true;
}

void QZNavigator::pop()
{
    if (depth() > 1) {
        callStackView("pop");
    }
}

void QZNavigator::close(QQuickItem *item)
{
    const int index = item ? indexOfItem(item) : -1;
    if (index <= 0) {
        return;
    }
    if (index == depth() - 1) {
        pop();
        return;
    }
    const QPointer<QQuickItem> entry = m_entries[index].item;
    if (!m_closeWhenOnTop.contains(entry)) {
        m_closeWhenOnTop.append(entry);
    }
}

void QZNavigator::closeWaitingTop()
{
    m_closeWhenOnTop.removeAll(nullptr);
    if (m_entries.isEmpty() || !m_closeWhenOnTop.contains(m_entries.constLast().item)) {
        return;
    }
    // Once the stack call that uncovered it has returned.
    QTimer::singleShot(0, this, [this] {
        if (depth() > 1 && m_closeWhenOnTop.removeAll(m_entries.constLast().item) > 0) {
            pop();
        }
    });
}

bool QZNavigator::goBack()
{
    // Also while the stack moves: a page still sliding or fading in goes back as it came, and a
    // second press while one leaves takes the next page with it, as the user asked.
    if (depth() <= 1 || m_userGesture || !m_stackView) {
        return false;
    }
    QQuickItem *page = m_entries.constLast().page.data();
    if (page && page->metaObject()->indexOfMethod("back()") >= 0) {
        return QMetaObject::invokeMethod(page, "back");
    }
    pop();
    return true;
}

void QZNavigator::popUntil(const QString &name)
{
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries[i].route.name == name) {
            if (i < m_entries.size() - 1 && m_entries[i].item) {
                QQmlEngine *engine = qmlEngine(m_stackView);
                callStackView("pop", { engine->newQObject(m_entries[i].item.data()) });
            }
            return;
        }
    }
}

bool QZNavigator::pushNamedAndRemoveUntil(
    const QString &name, const QVariant &arguments, const std::function<bool(const RouteInfo &)> &keep)
{
    const RouteEntry *entry = routeEntry(name);
    if (!entry || !m_stackView || !componentFor(entry->page)) {
        qCCritical(lcApp).noquote() << "navigator: route" << name << "cannot be pushed; nothing removed";
        return false;
    }
    qsizetype kept = 0;
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (keep(m_entries[i].route)) {
            kept = i;
            break;
        }
    }
    if (kept < m_entries.size() - 1 && m_entries[kept].item) {
        QQmlEngine *engine = qmlEngine(m_stackView);
        m_replacing = true;
        callStackView("pop", { engine->newQObject(m_entries[kept].item.data()) });
        m_replacing = false;
    }
    return pushNamed(name, arguments);
}

void QZNavigator::popToRoot()
{
    if (depth() > 1 && m_entries.first().item) {
        QQmlEngine *engine = qmlEngine(m_stackView);
        callStackView("pop", { engine->newQObject(m_entries.first().item.data()) });
    }
}

void QZNavigator::didStartUserGesture()
{
    m_userGesture = true;
    Q_EMIT userGestureChanged();
    const auto top = topRoute();
    std::optional<RouteInfo> below;
    if (m_entries.size() > 1) {
        below = m_entries[m_entries.size() - 2].route;
    }
    if (top) {
        Q_EMIT userGestureStarted(*top, below);
    }
}

void QZNavigator::didStopUserGesture()
{
    m_userGesture = false;
    Q_EMIT userGestureChanged();
}

void QZNavigator::adoptExistingItems()
{
    onDepthChanged();
}

void QZNavigator::onDepthChanged()
{
    if (!m_stackView) {
        return;
    }
    const int stackDepth = m_stackView->property("depth").toInt();
    bool changed = false;
    while (m_entries.size() > stackDepth) {
        Entry gone = m_entries.takeLast();
        changed = true;
        const QVariant result = QZPageRouteResult::resultOf(gone.item.data());
        if (gone.owned && gone.item) {
            const RouteEntry *route = routeEntry(gone.route.name);
            deleteWhenIdle(gone.item, route && route->fade);
        }
        m_closeWhenOnTop.removeAll(gone.item);
        const bool shownNow = m_entries.size() == stackDepth && !m_replacing;
        Q_EMIT popped(gone.route, shownNow ? topRoute() : std::nullopt);
        Q_EMIT routeResult(gone.route, result);
        if (shownNow) {
            closeWaitingTop();
        }
    }
    while (m_entries.size() < stackDepth) {
        // An item the navigator did not push: the StackView's initial item is the route "/",
        // anything else an unnamed route.
        const int index = int(m_entries.size());
        auto *item = qobject_cast<QQuickItem *>(callStackView("get", { QJSValue(index) }).toQObject());
        const RouteInfo route { index == 0 ? QString::fromLatin1(RouteNames::root) : QString(), {} };
        const std::optional<RouteInfo> previous = topRoute();
        m_entries.append(Entry { item, item, route, false });
        changed = true;
        Q_EMIT pushed(route, previous);
    }
    if (changed) {
        Q_EMIT routesChanged();
    }
}

void QZNavigator::deleteWhenIdle(QQuickItem *item, bool afterExit)
{
    // A popped page is seen until its exit (a slide, a fade) has ended, so that no frame shows the
    // bare window beside the page coming back: it goes once the StackView is idle and the call
    // that popped it has returned (a pop the navigator did not make is looked at once that call
    // has returned). One that fades out is hidden where it is, so that it is not laid out again;
    // any other is taken out of the window first, as a web page needs before it is deleted. A page
    // removed for a push that follows at once is never seen leaving: it goes at once.
    if (m_replacing) {
        item->setParentItem(nullptr);
        item->deleteLater();
        return;
    }
    // On its way out it takes no input and starts nothing more (a page's delayed work asks).
    item->setEnabled(false);
    (afterExit ? m_fadingDeletes : m_waitingDeletes).append(item);
    if (m_stackCalls == 0) {
        QMetaObject::invokeMethod(this, &QZNavigator::deleteIdleItems, Qt::QueuedConnection);
    }
}

void QZNavigator::deleteIdleItems()
{
    if (m_stackCalls > 0 || (m_stackView && m_stackView->property("busy").toBool())) {
        return;
    }
    const auto waiting = std::exchange(m_waitingDeletes, {});
    for (const QPointer<QQuickItem> &item : waiting) {
        if (item) {
            item->setParentItem(nullptr);
            item->deleteLater();
        }
    }
    const auto fading = std::exchange(m_fadingDeletes, {});
    for (const QPointer<QQuickItem> &item : fading) {
        if (item) {
            // Hidden, not taken out of the stack: it keeps its size, so nothing of it is laid
            // out again in the moment before it goes.
            item->setVisible(false);
            item->deleteLater();
        }
    }
}
