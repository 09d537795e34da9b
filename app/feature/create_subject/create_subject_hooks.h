#pragma once

#include "common/track/track_manager.h"
#include "model/topic_manager/topic_manager_bean.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

// What topic creation needs of the shell, installed by it at start-up (the feature cannot include
// the router). Until then a push is refused with a logged message. Tests may replace the analytics
// call to see what was reported.
struct CreateSubjectHooks {
    static std::function<void(TrackClick, TrackManager::ClickArgs)> trackClick;

    static void reset();
};
