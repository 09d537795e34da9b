#pragma once

#include "common/track/track_enums.h"

#include <QString>
#include <functional>

// What the shell calls of features that land on their own (messages, inline video, the home
// tab's exposure report, the router's fixed web pages). Each feature installs its function at
// start-up; until then the shell's defaults apply. The analytics calls default to TrackManager;
// tests replace them to see what the shell reports.
struct ShellHooks {
    // MessageManager.refreshReadNum, started without waiting.
    static std::function<void()> refreshReadNum;
    // MessageManager's unread count.
    static std::function<int()> unreadCount;
    // QZVideoManager.stopPlay.
    static std::function<void()> stopInlineVideo;
    // HomeTrackUtil.reportRecommendTopics.
    static std::function<void()> reportRecommendTopics;
    // goUserServiceAgreementWebPage / goUserPrivacyAgreementWebPage.
    static std::function<void()> openUserServiceAgreement;
    static std::function<void()> openUserPrivacyAgreement;

    static std::function<void(TrackPage)> trackPage;
    static std::function<void(TrackClick)> trackClick;
    static std::function<void(TrackLaunch)> trackLaunch;
    static std::function<void()> trackAppQuit;

    // Back to the defaults.
    static void reset();
};
