/*
 * Defines the account pages' replaceable hooks and their defaults: links report false, clicks go
 * to TrackManager.
 */
#include "feature/account/account_hooks.h"

#include "common/utils/log.h"

AccountHooks::OpenLink AccountHooks::openLink;
std::function<void(TrackClick, TrackManager::ClickArgs)> AccountHooks::trackClick;

namespace {
QCoro::Task<bool> noLinkHandler(QString, std::function<void(const QString &)>, QPointer<QObject>)
{
    qCInfo(lcApp) << "link not opened: no link handler yet";
    co_return false;
}

// Must stay below both hooks: statics of one source file are initialised in order, so they exist
// before reset() assigns them.
const bool g_installed = (AccountHooks::reset(), true);
} // namespace

void AccountHooks::reset()
{
    openLink = &noLinkHandler;
    trackClick = [](TrackClick click, TrackManager::ClickArgs args) { TrackManager::click(click, std::move(args)); };
}
