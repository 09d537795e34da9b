#pragma once

#include "common/track/track_manager.h"

#include <QObject>
#include <QString>
#include <functional>

// The analytics of the personal pages. Default: TrackManager; tests replace them to see what was
// sent.
struct MeHooks {
    static std::function<void(TrackPage, TrackManager::PageArgs)> trackPage;
    static std::function<void(TrackClick, TrackManager::ClickArgs)> trackClick;

    static void reset();
};
