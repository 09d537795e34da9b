#pragma once

#include "common/track/track_manager.h"

#include <functional>

// Where exposure events go: TrackManager::view, or a recorder in tests.
namespace ExposureViewSink {
using Sink = std::function<void(TrackView, QString, TrackManager::ViewArgs)>;
void view(TrackView view, QString content, TrackManager::ViewArgs args = {});
// An empty function restores TrackManager::view.
void setForTest(Sink sink);
}
