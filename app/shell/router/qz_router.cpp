/*
 * Turns the requests signalled by Navigation into pushes on the current navigator, events on the
 * common bus, link handling or calls to the free router functions. Nothing arrives until
 * connectNavigation has run; from then on one shared router object receives the signals. The
 * methods that push a route ask the observer for the navigator on each call, check the argument's
 * type where there is one, pack it into the struct that the route expects and report whether the
 * push happened. Feed items and web pages go on to the free functions, which choose between a
 * window and a route.
 */
#include "shell/router/qz_router.h"

#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "common/track/track_manager.h"
#include "common/utils/log.h"
#include "shell/link/link_events.h"
#include "shell/router/router_functions.h"

#include "model/topic_manager/topic_manager_bean.h"
#include "shell/link/lumo_push_protocol_analysis.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/qz_navigator_observer.h"
#include "shell/router/route_arguments.h"
#include "shell/router/route_table.h"
#include "shell/router/router_functions.h"
#include "shell/upgrade/app_upgrade_helper.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <algorithm>
#include <memory>

// Created on first use and not deleted here, so the connections made to it are not cut by static
// destruction at exit.
QZRouter &QZRouter::instance()
{
    static QZRouter *router = new QZRouter;
    return *router;
}

namespace {
// Keeps a second connectNavigation from doubling every connection, which would push two pages for
// one click. It has no lock, so its two writers belong on one thread.
bool g_navigationConnected = false;
}

void QZRouter::disconnectNavigationForTest()
{
    // The null signal and slot act as wildcards. The lambda connections go too, because each was
    // made with the router as its context object.
    QObject::disconnect(&Navigation::instance(), nullptr, &instance(), nullptr);
    g_navigationConnected = false;
}

void QZRouter::connectNavigation()
{
    if (g_navigationConnected) {
        return;
    }
    g_navigationConnected = true;
    Navigation *navigation = &Navigation::instance();
    QZRouter *router = &instance();
    connect(navigation, &Navigation::pushRequested, router, &QZRouter::pushNamed);
    connect(navigation, &Navigation::backRequested, router, &QZRouter::back);
    // The observer is looked up when the signal arrives, not when it is connected.
    connect(
        navigation, &Navigation::popToRootRequested, router, [] { QZNavigatorObserver::getInstance().popToRoot(); });
    connect(navigation, &Navigation::subjectRequested, router, &QZRouter::openSubject);
    connect(navigation, &Navigation::subjectManagerRequested, router, &QZRouter::openSubjectManager);
    // The result comes back through the `opened` pointer, so the slot has to run during the emit.
    // The default connection type does that when the signal is emitted in the router's thread; a
    // queued call could write after the caller's bool is gone.
    connect(navigation, &Navigation::topicManagerRequested, router, &QZRouter::openTopicManager);
    connect(navigation, &Navigation::sourceManagerRequested, router, &QZRouter::openSourceManager);
    connect(navigation, &Navigation::feedRequested, router, &QZRouter::openFeed);
    connect(navigation, &Navigation::urlRequested, router, &QZRouter::openUrl);
    connect(navigation, &Navigation::discoverRequested, router, &QZRouter::openDiscover);
    connect(navigation, &Navigation::meTabRequested, router, &QZRouter::openMeTab);
    connect(navigation, &Navigation::fixedPageRequested, router, &QZRouter::openFixedPage);
    connect(navigation, &Navigation::complaintRequested, router, &QZRouter::openComplaint);
    connect(
        navigation, &Navigation::detailRouteCloseRequested, router, [](const QString &id) { closeDetailRoute(id); });
    connect(navigation, &Navigation::webPageRequested, router, &QZRouter::goToWebView);
    connect(navigation, &Navigation::windowsWebViewRequested, router, &QZRouter::openWindowsWebView);
    connect(navigation, &Navigation::upgradeCheckRequested, router, &QZRouter::checkUpgradeByUser);
    // Sheets are reported to the observer by name only, as a pair: a push when shown and a pop
    // when closed.
    connect(navigation, &Navigation::sheetWasShown, router,
        [](const QString &name) { QZNavigatorObserver::getInstance().didPushNamed(name); });
    connect(navigation, &Navigation::sheetWasClosed, router,
        [](const QString &name) { QZNavigatorObserver::getInstance().didPopNamed(name); });
}

bool QZRouter::openSubject(const QVariant &topic, bool autoShowComments, bool trackClick, int page,
    const QString &columnId, const QString &referId)
{
    QZNavigator *navigator = QZNavigatorObserver::getInstance().navigator();
    if (!navigator || !topic.canConvert<TopicBeanData>()) {
        return false;
    }
    SubjectPageArgument argument;
    argument.topic = topic.value<TopicBeanData>();
    argument.autoShowComments = autoShowComments;
    argument.trackClick = trackClick;
    // Zero counts as a page number. With -1 the optional stays unset, and openerPage() gives the
    // page -1 again.
    if (page >= 0) {
        argument.page = TrackPage(page);
    }
    if (!columnId.isEmpty()) {
        argument.columnId = columnId;
    }
    if (!referId.isEmpty()) {
        argument.referId = referId;
    }
    return navigator->pushNamed(QString::fromLatin1(RouteNames::subjectDetailPage), QVariant::fromValue(argument));
}

bool QZRouter::openSubjectManager(const QVariant &topic)
{
    QZNavigator *navigator = QZNavigatorObserver::getInstance().navigator();
    if (!navigator || !topic.canConvert<TopicBeanData>()) {
        return false;
    }
    SubjectManagerPageArgument argument;
    argument.topic = topic.value<TopicBeanData>();
    argument.justCreated = false;
    return navigator->pushNamed(QString::fromLatin1(RouteNames::subjectManagerPage), QVariant::fromValue(argument));
}

// `opened` must point to a bool: it is set to false before any check, so each early return already
// reports a failure.
void QZRouter::openTopicManager(const QVariant &topic, bool justCreated, bool *opened)
{
    QZNavigator *navigator = QZNavigatorObserver::getInstance().navigator();
    *opened = false;
    if (!navigator || !topic.canConvert<TopicManagerBean>()) {
        return;
    }
    const auto manager = topic.value<TopicManagerBean>();
    SubjectManagerPageArgument argument;
    argument.topic = manager.toDetailTopicData();
    // Set after the conversion, so the page gets the manager record's own status.
    argument.topic.status = manager.status;
    argument.justCreated = justCreated;
    const QString route = QString::fromLatin1(RouteNames::subjectManagerPage);
    // An existing topic's page simply goes on top, and the page that asked stays below it.
    if (!justCreated) {
        *opened = navigator->pushNamed(route, QVariant::fromValue(argument));
        return;
    }
    // The predicate is false for the creation form, so forms are removed until another route is
    // met. With main, form, form on the stack, the result is main, manager page.
    const QString form = QString::fromLatin1(RouteNames::createTopicHomePage);
    *opened = navigator->pushNamedAndRemoveUntil(
        route, QVariant::fromValue(argument), [form](const RouteInfo &info) { return info.name != form; });
}

bool QZRouter::openSourceManager(const QString &topicId, QObject *tip, const QJSValue &onReturn)
{
    QZNavigator *navigator = QZNavigatorObserver::getInstance().navigator();
    if (!navigator) {
        return false;
    }
    SourceManagerPageArgument argument;
    // Text that is not a number gives 0.
    argument.topicId = topicId.toLongLong();
    argument.tip = tip;
    // The listener below is added only after a successful push; otherwise it would wait for a page
    // that was not opened.
    if (!navigator->pushNamed(QString::fromLatin1(RouteNames::sourceManagerPage), QVariant::fromValue(argument))) {
        return false;
    }
    if (onReturn.isCallable()) {
        // The lambda needs its own connection handle to disconnect itself, but the handle exists
        // only once connect has returned. The shared holder is captured first and filled
        // afterwards.
        auto connection = std::make_shared<QMetaObject::Connection>();
        QPointer<QObject> guard(tip);
        *connection = connect(navigator, &QZNavigator::popped, navigator,
            [connection, guard, onReturn](const RouteInfo &route, const std::optional<RouteInfo> &) mutable {
                // Pages opened above the source manager are popped first; their names differ, so
                // the listener keeps waiting.
                if (route.name != QLatin1String(RouteNames::sourceManagerPage)) {
                    return;
                }
                // Disconnected before the callback, so a pop caused by the callback cannot run it
                // a second time.
                QObject::disconnect(*connection);
                // The manager page that asked may be gone by now.
                if (guard) {
                    onReturn.call();
                }
            });
    }
    return true;
}

void QZRouter::openUrl(const QString &link, int discoverClickPage)
{
    MatchPath matchPath;
    if (discoverClickPage >= 0) {
        // Only the discover path reports a click; with no page given, `matchPath` stays empty.
        matchPath = [discoverClickPage](const QString &path, const LinkParams &) {
            if (path == QLatin1String("/discoverPage")) {
                TrackManager::ClickArgs args;
                args.page = TrackPage(discoverClickPage);
                TrackManager::click(TrackClick::event, args);
            }
        };
    }
    LumoPushProtocolAnalysis::openUrlDetached(link, matchPath);
}

void QZRouter::openFeed(
    const QVariant &feed, int page, const QString &referId, const QJSValue &pageChangedBack, const QString &clickPlace)
{
    QSharedPointer<LiveFeed> live;
    // A LiveFeed from QML is a bare pointer without ownership, so the shared pointer is fetched
    // from LiveRecords by id. If the records hold another object or none for that id, the row's
    // data is shared instead.
    if (auto *row = qobject_cast<LiveFeed *>(feed.value<QObject *>())) {
        live = LiveRecords::get().feed(row->id());
        if (live.data() != row) {
            live = LiveRecords::get().shareFeed(row->feed());
        }
    } else if (feed.canConvert<FeedBeanData>()) {
        live = LiveRecords::get().shareFeed(feed.value<FeedBeanData>());
    } else {
        return;
    }
    GoDetailOptions options;
    if (page >= 0) {
        options.eventPage = TrackPage(page);
    }
    if (!referId.isEmpty()) {
        options.referId = referId;
    }
    if (!clickPlace.isEmpty()) {
        options.clickPlace = clickPlace;
    }
    // Wraps the script function so the code further on needs no QJSValue. Left empty when not
    // callable, which callPageChangedBack checks for.
    if (pageChangedBack.isCallable()) {
        options.pageChangedBack
            = [callback = pageChangedBack](bool changed) mutable { callback.call({ QJSValue(changed) }); };
    }
    ::goDetail(std::move(live), std::move(options));
}

void QZRouter::openDiscover(int tabBarType)
{
    // Clamped before the cast, so the enum stays within 0 to 2: 5 becomes 2 and -1 becomes 0.
    EventBusUtil::fire(ToDiscoverEvent { DiscoverTabBarType(std::clamp(tabBarType, 0, 2)) });
}

bool QZRouter::pushNamed(const QString &name, const QVariant &argument)
{
    QZNavigator *navigator = QZNavigatorObserver::getInstance().navigator();
    return navigator && navigator->pushNamed(name, argument);
}

bool QZRouter::back(QObject *item)
{
    // The page's nearest stack: the navigator's, or a stack of the page's own.
    auto *quickItem = qobject_cast<QQuickItem *>(item);
    // Null, or an object that is not a visual item, skips the loop and ends in the false return.
    QQuickItem *onStack = quickItem;
    // `onStack` trails `p` by one step, so when `p` is a stack, `onStack` is the direct child that
    // holds the item. For button, page, stack it ends as the page.
    for (QQuickItem *p = quickItem ? quickItem->parentItem() : nullptr; p; onStack = p, p = p->parentItem()) {
        // Compared by class name because Qt declares this class in a private header.
        if (!p->inherits("QQuickStackView")) {
            continue;
        }
        // The navigator's own stack closes the route that holds the item (with its transitions),
        // not whichever is on top: a late close (a viewer's tap waits for a second click) of a page
        // gone already leaves the one that came after it.
        QZNavigator *navigator = QZNavigatorObserver::getInstance().navigator();
        if (navigator && navigator->stackView() == p) {
            navigator->close(onStack);
            return true;
        }
        // A page's own stack is popped through the script engine, with the stack as `this`, as QML
        // would call it. At depth 1 the first page stays.
        QJSEngine *engine = qmlEngine(p);
        if (engine && p->property("depth").toInt() > 1) {
            QJSValue stack = engine->newQObject(p);
            stack.property(QStringLiteral("pop")).callWithInstance(stack);
        }
        // The nearest stack settles the request even when nothing was popped; outer stacks are not
        // tried.
        return true;
    }
    qCInfo(lcApp) << "back: the page is on no stack";
    return false;
}

void QZRouter::openFixedPage(Navigation::FixedPage page)
{
    switch (page) {
    case Navigation::UserServiceAgreement:
        goUserServiceAgreementWebPage();
        break;
    case Navigation::UserPrivacyAgreement:
        goUserPrivacyAgreementWebPage();
        break;
    case Navigation::UserDeregisterAgreement:
        goUserDeregisterAgreementWebPage();
        break;
    case Navigation::UserExperience:
        goUserExperiencePage();
        break;
    }
}

// "42" opens the page for item 42. Empty or non-numeric text clears `ok`, and the page opens
// without an item; the flag keeps that apart from a real 0.
void QZRouter::openComplaint(const QString &feedId)
{
    bool ok = false;
    const qint64 id = feedId.toLongLong(&ok);
    goComplaintPage(ok ? std::optional<qint64>(id) : std::nullopt);
}

void QZRouter::openMeTab()
{
    EventBusUtil::fire(ToMeEvent {});
}

void QZRouter::checkUpgradeByUser()
{
    AppUpgradeHelper::checkUpgradeByUser();
}

// The leading `::` is needed: without it the name would find this method instead of the free
// function.
void QZRouter::goToWebView(const QString &url, const QString &title)
{
    ::goToWebView(WebViewArguments { url, title });
}

// Pushes its route on every platform, unlike goToWebView, which may open a window instead.
bool QZRouter::openWindowsWebView(const QString &url, const QString &title)
{
    QZNavigator *navigator = QZNavigatorObserver::getInstance().navigator();
    return navigator
        && navigator->pushNamed(
            QString::fromLatin1(RouteNames::windowsWebViewPage), QVariant::fromValue(WebViewArguments { url, title }));
}
