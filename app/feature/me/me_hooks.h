#pragma once

#include "common/track/track_manager.h"
#include "feature/login/login_half_screen.h"

#include <QObject>
#include <QString>
#include <functional>

// The analytics of the personal pages and their call of the login sheet. Defaults: TrackManager
// and LoginHalfScreen; tests replace them to see what was sent and asked for.
struct MeHooks {
    static std::function<void(TrackPage, TrackManager::PageArgs)> trackPage;
    static std::function<void(TrackClick, TrackManager::ClickArgs)> trackClick;
    static std::function<void(QObject *context, LoginSheetOptions)> showLogin;

    static void reset();
};
