/*
 * Opens feed items and web pages, and closes a detail page by its route id. On macOS web pages and
 * feed items with an address go to a separate window through ShellHooks; otherwise a route is
 * pushed on the current navigator. A feed given by value is first turned into its live record, and
 * both overloads then share one path. The id made for each detail route is what closeDetailRoute
 * later searches for. The fixed pages share one helper that ends in goToWebView.
 */
#include "shell/router/router_functions.h"

#include "common/live/live_records.h"
#include "common/platform/host_platform.h"
#include "common/theme/colors.h"
#include "common/track/track_manager.h"
#include "common/utils/log.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/qz_navigator_observer.h"
#include "shell/router/route_table.h"
#include "shell/shell_hooks.h"

#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <memory>

namespace {

// Null until the observer has a navigator, so each caller checks the result.
QZNavigator *appNavigator()
{
    return QZNavigatorObserver::getInstance().navigator();
}

// `address` is a function called at the moment of opening, so the page gets its current value.
// `suffix` is appended to it unchanged.
void openFixedPage(
    const std::function<QString()> &address, const char *what, const QString &title, const QString &suffix = {})
{
    if (!address) {
        qCCritical(lcApp) << "web page" << what << "has no address source yet; not opened";
        return;
    }
    goToWebView(WebViewArguments { address() + suffix, title });
}

} // namespace

void goDetail(FeedBeanData feed, GoDetailOptions options)
{
    goDetail(LiveRecords::get().shareFeed(feed), std::move(options));
}

void goDetail(QSharedPointer<LiveFeed> live, GoDetailOptions options)
{
    if (!live) {
        return;
    }
    const FeedBeanData feed = live->feed();
    // Reported before the window or route is chosen, so both count as clicks. Without an
    // `eventPage` nothing is reported.
    if (options.eventPage) {
        TrackManager::ClickArgs click;
        click.page = options.eventPage;
        click.clickPlace = options.clickPlace;
        // A missing topic or id becomes an empty string, not "0".
        click.topicId = feed.topic && feed.topic->id ? QString::number(*feed.topic->id) : QString();
        click.feedId = feed.id ? QString::number(*feed.id) : QString();
        click.referId = options.referId;
        if (ShellHooks::trackClick) {
            ShellHooks::trackClick(TrackClick::feed, click);
        }
    }
    // On this road no in-app page opens, so `pageChangedBack` is not called; the history entry and
    // read mark are made here directly.
    if (HostPlatform::isMacOS() && feed.url && !feed.url->isEmpty()) {
        ShellHooks::openWebWindow(QString(), urlTheme(*feed.url));
        ShellHooks::insertReadHistory(feed);
        if (feed.id) {
            ShellHooks::markRead(*feed.id);
        }
        return;
    }
    // An item without any address on the desktop has nothing to show in a window: it opens the
    // in-app detail route like an item with an empty address.
    QZNavigator *navigator = appNavigator();
    if (!navigator) {
        return;
    }
    FeedDetailArguments arguments;
    arguments.feed = feed;
    arguments.live = std::move(live);
    // Two openings of the same item get different ids, so closing one leaves the other.
    arguments.routeId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    arguments.pageChangedBack = std::move(options.pageChangedBack);
    navigator->pushNamed(QString::fromLatin1(RouteNames::detailPage), QVariant::fromValue(arguments));
}

namespace {
bool isDetailRoute(const RouteInfo &route, const QString &routeId)
{
    return route.name == QLatin1String(RouteNames::detailPage) && route.arguments.canConvert<FeedDetailArguments>()
        && route.arguments.value<FeedDetailArguments>().routeId == routeId;
}
} // namespace

void closeDetailRoute(const QString &routeId)
{
    QZNavigator *navigator = appNavigator();
    // An empty id is refused because arguments without an id set would match it.
    if (!navigator || routeId.isEmpty()) {
        return;
    }
    const QList<RouteInfo> routes = navigator->routes();
    // Without this check the listener below could wait for a route that is already gone.
    if (std::none_of(routes.cbegin(), routes.cend(), [&](const RouteInfo &r) { return isDetailRoute(r, routeId); })) {
        return;
    }
    const std::optional<RouteInfo> top = navigator->topRoute();
    if (top && isDetailRoute(*top, routeId)) {
        navigator->pop();
        return;
    }
    // Waits for the pages above to close. With main, detail, A, B, popping B shows A and the wait
    // goes on; popping A shows the detail route, which is then closed.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(navigator, &QZNavigator::popped, navigator,
        [navigator, routeId, connection](const RouteInfo &route, const std::optional<RouteInfo> &previous) {
            if (isDetailRoute(route, routeId)) {
                QObject::disconnect(*connection); // the user closed it meanwhile
                return;
            }
            if (!previous || !isDetailRoute(*previous, routeId)) {
                return;
            }
            QObject::disconnect(*connection);
            // The zero timer lets the current `popped` signal finish before the next pop. With the
            // navigator as context, the call is dropped if the navigator is destroyed first.
            QTimer::singleShot(0, navigator, [navigator, routeId] {
                // The stack may have changed before the timer fired, and an unchecked pop would
                // close a different page.
                const std::optional<RouteInfo> now = navigator->topRoute();
                if (now && isDetailRoute(*now, routeId)) {
                    navigator->pop();
                }
            });
        });
}

void goToWebView(WebViewArguments arguments)
{
    if (HostPlatform::isMacOS()) {
        ShellHooks::openWebWindow(arguments.title, arguments.url);
        return;
    }
    if (QZNavigator *navigator = appNavigator()) {
        navigator->pushNamed(QString::fromLatin1(RouteNames::webViewPage), QVariant::fromValue(arguments));
    }
}

void goUserPrivacyAgreementWebPage()
{
    openFixedPage(ShellHooks::userPrivacyAgreementUrl, "privacy", QStringLiteral("用户隐私政策"));
}

void goUserServiceAgreementWebPage()
{
    openFixedPage(ShellHooks::userServiceAgreementUrl, "service", QStringLiteral("用户服务协议"));
}

void goUserDeregisterAgreementWebPage()
{
    openFixedPage(ShellHooks::userDeregisterAgreementUrl, "deregister", QStringLiteral("用户注销协议"));
}

void goComplaintPage(std::optional<qint64> id)
{
    // Id 42 adds "/42" to the address; without an id the plain complaint address is used.
    const QString suffix = id ? QStringLiteral("/") + QString::number(*id) : QString();
    openFixedPage(ShellHooks::complaintUrl, "complaint", QStringLiteral("投诉"), suffix);
}

void goUserExperiencePage()
{
    // Sent before the address is checked, so the click counts even when the page cannot open.
    if (ShellHooks::trackClick) {
        ShellHooks::trackClick(TrackClick::joinGroup, {});
    }
    openFixedPage(ShellHooks::experienceUrl, "experience", QStringLiteral("优质主题征集计划"));
}
