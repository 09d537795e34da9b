#pragma once

#include "common/track/track_manager.h"

#include <functional>

// The discover pages' page views and clicks: TrackManager, or a recorder in tests.
namespace DiscoverTrack {
void page(TrackPage page);
void click(TrackClick click, TrackManager::ClickArgs args = {});

struct Sink {
    std::function<void(TrackPage)> page;
    std::function<void(TrackClick, TrackManager::ClickArgs)> click;
};
// An empty sink restores TrackManager.
void setForTest(Sink sink);
} // namespace DiscoverTrack
