#include "shell/shell_hooks.h"

#include "common/track/track_manager.h"
#include "common/utils/log.h"
#include "shell/crash/crash_reporter.h"

std::function<void()> ShellHooks::refreshReadNum;
std::function<int()> ShellHooks::unreadCount;
std::function<void()> ShellHooks::stopInlineVideo;
std::function<void()> ShellHooks::reportRecommendTopics;
std::function<void()> ShellHooks::openUserServiceAgreement;
std::function<void()> ShellHooks::openUserPrivacyAgreement;
std::function<void(TrackPage)> ShellHooks::trackPage;
std::function<void(TrackClick)> ShellHooks::trackClick;
std::function<void(TrackLaunch)> ShellHooks::trackLaunch;
std::function<void()> ShellHooks::trackAppQuit;

namespace {
const bool g_installed = (ShellHooks::reset(), true);
}

void ShellHooks::reset()
{
    refreshReadNum = [] { qCDebug(lcApp) << "unread-message count: no message service yet"; };
    unreadCount = [] { return 0; };
    stopInlineVideo = [] {};
    reportRecommendTopics = [] {};
    openUserServiceAgreement = [] { qCInfo(lcApp) << "agreement page: no router yet"; };
    openUserPrivacyAgreement = [] { qCInfo(lcApp) << "privacy page: no router yet"; };
    trackPage = [](TrackPage page) { TrackManager::page(page); };
    trackClick = [](TrackClick click) { TrackManager::click(click); };
    trackLaunch = [](TrackLaunch type) { CrashReporter::guard(TrackManager::launch(type)); };
    trackAppQuit = [] { TrackManager::appQuit(); };
}
