/*
 * Holds the analytics call of topic creation, which start-up points at TrackManager and reset()
 * restores.
 */
#include "feature/create_subject/create_subject_hooks.h"

#include "common/utils/log.h"

std::function<void(TrackClick, TrackManager::ClickArgs)> CreateSubjectHooks::trackClick;

namespace {
// Must stay below trackClick: initialisers run in order of definition, so the function exists
// before it is assigned.
const bool g_installed = (CreateSubjectHooks::reset(), true);
}

void CreateSubjectHooks::reset()
{
    trackClick = [](TrackClick click, TrackManager::ClickArgs args) { TrackManager::click(click, std::move(args)); };
}
