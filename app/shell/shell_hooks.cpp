/*
 * Defines the shell's hook slots and gives them their defaults before main() starts. Each slot is
 * a static std::function that start-up or a test may overwrite, and reset() puts the defaults
 * back. Some defaults do real work, such as tracking, read history and the web window, some only
 * log or do nothing, and some are empty and must be tested before a call.
 */
#include "shell/shell_hooks.h"

#include "common/track/track_manager.h"
#include "common/utils/log.h"
#include "feature/detail/read_history_record.h"
#include "feature/web/detail_read_api.h"
#include "feature/web/pc_browser_widget.h"
#include "shell/crash/crash_reporter.h"

#include <memory>

std::function<void()> ShellHooks::refreshReadNum;
std::function<int()> ShellHooks::unreadCount;
std::function<void()> ShellHooks::stopInlineVideo;
std::function<void()> ShellHooks::reportRecommendTopics;
std::function<void()> ShellHooks::openUserServiceAgreement;
std::function<void()> ShellHooks::openUserPrivacyAgreement;
std::function<QString()> ShellHooks::userPrivacyAgreementUrl;
std::function<QString()> ShellHooks::userServiceAgreementUrl;
std::function<QString()> ShellHooks::userDeregisterAgreementUrl;
std::function<QString()> ShellHooks::complaintUrl;
std::function<QString()> ShellHooks::experienceUrl;
std::function<void(QString, QString)> ShellHooks::openWebWindow;
std::function<void(FeedBeanData)> ShellHooks::insertReadHistory;
std::function<void(qint64)> ShellHooks::markRead;
std::function<void(const QString &)> ShellHooks::savePushToken;
std::function<void(TrackPage, TrackManager::PageArgs)> ShellHooks::trackPage;
std::function<void(TrackClick, TrackManager::ClickArgs)> ShellHooks::trackClick;
std::function<void(TrackLaunch)> ShellHooks::trackLaunch;
std::function<void()> ShellHooks::trackAppQuit;

namespace {

// Runs reset() during static initialisation. It has to stay below the slot definitions: statics of
// one file are initialised in order, so placed higher it would assign to slots not yet
// constructed.
const bool g_installed = (ShellHooks::reset(), true);

} // namespace

void ShellHooks::reset()
{
    refreshReadNum = [] { qCDebug(lcApp) << "unread-message count: no message service yet"; };
    unreadCount = [] { return 0; };
    stopInlineVideo = [] {};
    reportRecommendTopics = [] {};
    openUserServiceAgreement = [] { qCInfo(lcApp) << "agreement page: no router yet"; };
    openUserPrivacyAgreement = [] { qCInfo(lcApp) << "privacy page: no router yet"; };
    // Empty on purpose, like the other address hooks and savePushToken: calling an empty
    // std::function throws std::bad_function_call, so callers check first.
    userPrivacyAgreementUrl = nullptr;
    userServiceAgreementUrl = nullptr;
    userDeregisterAgreementUrl = nullptr;
    complaintUrl = nullptr;
    experienceUrl = nullptr;
    openWebWindow = [](QString title, QString url) { openNewPcWebWindowDetached(title, url); };
    // recordRead takes a shared pointer, so the feed is moved into a new shared object that can
    // outlive this call.
    insertReadHistory = [](FeedBeanData feed) { recordRead(std::make_shared<FeedBeanData>(std::move(feed))); };
    // The leading :: picks the free function. Without it the name would mean the
    // ShellHooks::markRead slot, and the hook would call itself without end.
    markRead = [](qint64 feedId) { ::markRead(feedId); };
    savePushToken = nullptr;
    trackPage = [](TrackPage page, TrackManager::PageArgs args) { TrackManager::page(page, std::move(args)); };
    trackClick = [](TrackClick click, TrackManager::ClickArgs args) { TrackManager::click(click, std::move(args)); };
    trackLaunch = [](TrackLaunch type) { CrashReporter::guard(TrackManager::launch(type)); };
    trackAppQuit = [] { TrackManager::appQuit(); };
}
