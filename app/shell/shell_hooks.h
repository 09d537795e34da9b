#pragma once

#include "common/track/track_manager.h"
#include "model/feed/feed_bean_data.h"

#include <QString>
#include <functional>

// The one table of what the shell calls of services that land on their own (messages, inline
// video, the home tab's exposure report, the remote settings, the push client id) and of the
// effects tests replace (analytics, the desktop road of a feed item). Start-up (ServiceWiring)
// installs the services' functions; until then the defaults below apply.
struct ShellHooks {
    // MessageManager.refreshReadNum, started without waiting.
    static std::function<void()> refreshReadNum;
    // MessageManager's unread count.
    static std::function<int()> unreadCount;
    // QZVideoManager.stopPlay: a named page opening, or another main tab, stops the inline video.
    static std::function<void()> stopInlineVideo;
    // HomeTrackUtil.reportRecommendTopics.
    static std::function<void()> reportRecommendTopics;
    // goUserServiceAgreementWebPage / goUserPrivacyAgreementWebPage.
    static std::function<void()> openUserServiceAgreement;
    static std::function<void()> openUserPrivacyAgreement;

    // The addresses of the fixed web pages, read from the remote settings when they are opened.
    // While one is missing its page is not opened (logged).
    static std::function<QString()> userPrivacyAgreementUrl;
    static std::function<QString()> userServiceAgreementUrl;
    static std::function<QString()> userDeregisterAgreementUrl;
    static std::function<QString()> complaintUrl;
    static std::function<QString()> experienceUrl;

    // goDetail's desktop road. Defaults: the web-view window, the read history and the read report.
    static std::function<void(QString title, QString url)> openWebWindow;
    static std::function<void(FeedBeanData feed)> insertReadHistory;
    static std::function<void(qint64 feedId)> markRead;

    // Keeps the push token for the next client-id report; none until the client-id manager is wired.
    static std::function<void(const QString &token)> savePushToken;

    // Analytics. Default: TrackManager.
    static std::function<void(TrackPage, TrackManager::PageArgs)> trackPage;
    static std::function<void(TrackClick, TrackManager::ClickArgs)> trackClick;
    static std::function<void(TrackLaunch)> trackLaunch;
    static std::function<void()> trackAppQuit;

    // Back to the defaults.
    static void reset();
};
