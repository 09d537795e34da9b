#pragma once

#include "common/track/track_enums.h"
#include "model/feed/feed_bean_data.h"
#include "model/live/live_feed.h"
#include "shell/router/route_arguments.h"

#include <QSharedPointer>
#include <QString>
#include <functional>
#include <optional>

// How the features open content. Pushes go through the navigator of the navigator observer; with
// no navigator yet, a push is skipped without a message. On the desktop (macOS branch) a feed item
// with a web address and every web page open in a separate web-view window instead of a route.
// The fixed pages' addresses and the desktop road's effects come from ShellHooks.

struct GoDetailOptions {
    std::optional<QString> clickPlace;
    std::optional<TrackPage> eventPage;
    std::function<void(bool)> pageChangedBack;
    std::optional<QString> referId;
};

// Opens a feed item. Returns at once; the web window, the read history and the read report run on.
// A record given by value opens the live instance of its id, so the detail page and every list
// that shows the item share one record.
void goDetail(FeedBeanData feed, GoDetailOptions options = {});
void goDetail(QSharedPointer<LiveFeed> live, GoDetailOptions options = {});
// Closes the detail route with this route id: at once when it is on top, otherwise once it is on
// top again (a page opened above it stays until the user leaves it). Nothing when not open.
void closeDetailRoute(const QString &routeId);
// Opens a web page.
void goToWebView(WebViewArguments arguments);

void goUserPrivacyAgreementWebPage();
void goUserServiceAgreementWebPage();
void goUserDeregisterAgreementWebPage();
void goComplaintPage(std::optional<qint64> id = std::nullopt);
void goUserExperiencePage();
