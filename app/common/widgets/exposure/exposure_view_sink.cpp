/*
 * Passes each exposure event to the override if one is set, otherwise to the tracker; the choice
 * is made per call, so a new sink takes effect from the next event.
 */
#include "common/widgets/exposure/exposure_view_sink.h"

namespace {
ExposureViewSink::Sink & sinkOverride()
{
    static ExposureViewSink::Sink s;
    return s;
}
} // namespace

void ExposureViewSink::view(TrackView view, QString content, TrackManager::ViewArgs args)
{
    if (sinkOverride()) {
        sinkOverride()(view, std::move(content), std::move(args));
        return;
    }
    TrackManager::view(view, std::move(content), std::move(args));
}

void ExposureViewSink::setForTest(Sink sink)
{
    sinkOverride() = std::move(sink);
}
