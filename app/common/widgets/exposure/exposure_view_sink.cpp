#include "common/widgets/exposure/exposure_view_sink.h"

namespace {
ExposureViewSink::Sink & override()
{
    static ExposureViewSink::Sink s;
    return s;
}
} // namespace

void ExposureViewSink::view(TrackView view, QString content, TrackManager::ViewArgs args)
{
    if (override()) {
        override()(view, std::move(content), std::move(args));
        return;
    }
    TrackManager::view(view, std::move(content), std::move(args));
}

void ExposureViewSink::setForTest(Sink sink)
{
    override() = std::move(sink);
}
