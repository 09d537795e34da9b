#pragma once

#include "common/track/track_manager.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <qcorotask.h>

// What the account pages need of the shell, installed by it at start-up (a feature cannot include
// the link handler). Tests may replace the analytics call to see what was reported.
struct AccountHooks {
    // Opens a link of the app's own scheme; `onPath` hears its path before the action, and a link the
    // client cannot open shows its toast over `context`. True when the link was opened. Never fails.
    using OpenLink = std::function<QCoro::Task<bool>(
        QString link, std::function<void(const QString &path)> onPath, QPointer<QObject> context)>;
    static OpenLink openLink;
    static std::function<void(TrackClick, TrackManager::ClickArgs)> trackClick;

    static void reset();
};
