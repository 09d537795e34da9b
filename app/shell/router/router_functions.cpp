#include "shell/router/router_functions.h"

#include "common/theme/colors.h"
#include "common/platform/host_platform.h"
#include "common/track/track_manager.h"
#include "common/utils/log.h"
#include "feature/home/read_history/feed_dao_proxy.h"
#include "feature/web/detail_read_api.h"
#include "feature/web/pc_browser_widget.h"
#include "shell/router/qz_navigator.h"
#include "shell/router/qz_navigator_observer.h"
#include "shell/router/route_table.h"

#include <QUuid>
#include <memory>

namespace {

QCoro::Task<void> recordRead(std::shared_ptr<FeedBeanData> feed)
{
    try {
        co_await FeedDaoProxy::get().insertFeed(feed);
    } catch (const std::exception &e) {
        qCInfo(lcApp) << "read history: item not recorded:" << e.what();
    } catch (...) {
        qCInfo(lcApp) << "read history: item not recorded";
    }
}

QCoro::Task<void> openWindowDetached(QString title, QString url)
{
    try {
        QQuickWindow *window = co_await openNewPcWebWindow(title, url);
        Q_UNUSED(window)
    } catch (const WebWindowError &e) {
        qCCritical(lcApp).noquote() << "web window not opened:" << e.message;
    } catch (...) {
        qCCritical(lcApp) << "web window not opened";
    }
}

RouterHooks::DesktopRoad defaultDesktopRoad()
{
    RouterHooks::DesktopRoad road;
    road.openWebWindow = [](QString title, QString url) { openWindowDetached(title, url); };
    road.insertReadHistory = [](FeedBeanData feed) { recordRead(std::make_shared<FeedBeanData>(std::move(feed))); };
    road.markRead = [](qint64 feedId) { markRead(feedId); };
    return road;
}

QZNavigator *appNavigator()
{
    return QZNavigatorObserver::getInstance().navigator();
}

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

RouterHooks::FixedWebPages &RouterHooks::fixedWebPages()
{
    static FixedWebPages pages;
    return pages;
}

RouterHooks::DesktopRoad &RouterHooks::desktopRoad()
{
    static DesktopRoad road = defaultDesktopRoad();
    return road;
}

void RouterHooks::resetForTest()
{
    desktopRoad() = defaultDesktopRoad();
    fixedWebPages() = {};
}

void goDetail(FeedBeanData feed, GoDetailOptions options)
{
    if (options.eventPage) {
        TrackManager::ClickArgs click;
        click.page = options.eventPage;
        click.clickPlace = options.clickPlace;
        click.topicId = feed.topic && feed.topic->id ? QString::number(*feed.topic->id) : QString();
        click.feedId = feed.id ? QString::number(*feed.id) : QString();
        click.referId = options.referId;
        if (QZNavigatorObserver::hooks().click) {
            QZNavigatorObserver::hooks().click(TrackClick::feed, click);
        }
    }
    if (HostPlatform::isMacOS() && feed.url && !feed.url->isEmpty()) {
        RouterHooks::DesktopRoad &road = RouterHooks::desktopRoad();
        road.openWebWindow(QString(), urlTheme(*feed.url));
        road.insertReadHistory(feed);
        if (feed.id) {
            road.markRead(*feed.id);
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
    arguments.feed = std::move(feed);
    arguments.routeId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    arguments.pageChangedBack = std::move(options.pageChangedBack);
    navigator->pushNamed(QString::fromLatin1(RouteNames::detailPage), QVariant::fromValue(arguments));
}

void goToWebView(WebViewArguments arguments)
{
    if (HostPlatform::isMacOS()) {
        RouterHooks::desktopRoad().openWebWindow(arguments.title, arguments.url);
        return;
    }
    if (QZNavigator *navigator = appNavigator()) {
        navigator->pushNamed(QString::fromLatin1(RouteNames::webViewPage), QVariant::fromValue(arguments));
    }
}

void goUserPrivacyAgreementWebPage()
{
    openFixedPage(RouterHooks::fixedWebPages().userPrivacyAgreementUrl, "privacy", QStringLiteral("用户隐私政策"));
}

void goUserServiceAgreementWebPage()
{
    openFixedPage(RouterHooks::fixedWebPages().userServiceAgreementUrl, "service", QStringLiteral("用户服务协议"));
}

void goUserDeregisterAgreementWebPage()
{
    openFixedPage(
        RouterHooks::fixedWebPages().userDeregisterAgreementUrl, "deregister", QStringLiteral("用户注销协议"));
}

void goComplaintPage(std::optional<qint64> id)
{
    const QString suffix = id ? QStringLiteral("/") + QString::number(*id) : QString();
    openFixedPage(RouterHooks::fixedWebPages().complaintUrl, "complaint", QStringLiteral("投诉"), suffix);
}

void goUserExperiencePage()
{
    if (QZNavigatorObserver::hooks().click) {
        QZNavigatorObserver::hooks().click(TrackClick::joinGroup, {});
    }
    openFixedPage(RouterHooks::fixedWebPages().experienceUrl, "experience", QStringLiteral("优质主题征集计划"));
}
