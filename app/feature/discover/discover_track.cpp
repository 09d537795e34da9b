/*
 * Sends page views and clicks to the sink's function when one is set, else to TrackManager. Each
 * function is checked on its own, so a sink may replace just one of them.
 */
#include "feature/discover/discover_track.h"

namespace {
DiscoverTrack::Sink &sink()
{
    static DiscoverTrack::Sink s;
    return s;
}
} // namespace

void DiscoverTrack::page(TrackPage page)
{
    if (sink().page) {
        sink().page(page);
    } else {
        TrackManager::page(page);
    }
}

void DiscoverTrack::click(TrackClick click, TrackManager::ClickArgs args)
{
    if (sink().click) {
        sink().click(click, std::move(args));
    } else {
        TrackManager::click(click, std::move(args));
    }
}

void DiscoverTrack::setForTest(Sink s)
{
    sink() = std::move(s);
}
