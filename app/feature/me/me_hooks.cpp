/*
 * Points the two replaceable tracking functions at TrackManager during start-up; a test that swaps
 * them calls reset to get the defaults back.
 */
#include "feature/me/me_hooks.h"

std::function<void(TrackPage, TrackManager::PageArgs)> MeHooks::trackPage;
std::function<void(TrackClick, TrackManager::ClickArgs)> MeHooks::trackClick;

namespace {
// Initialisers in one file run from top to bottom, so this has to stay below the two members it
// fills.
const bool installed = [] {
    MeHooks::reset();
    return true;
}();
} // namespace

void MeHooks::reset()
{
    trackPage = [](TrackPage page, TrackManager::PageArgs args) { TrackManager::page(page, std::move(args)); };
    trackClick = [](TrackClick click, TrackManager::ClickArgs args) { TrackManager::click(click, std::move(args)); };
}
