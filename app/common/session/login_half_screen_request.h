#pragma once

#include "common/track/track_enums.h"

#include <QObject>
#include <QPointer>
#include <optional>

// Event of the common bus: a feature asks for the one login sheet (LoginHalfScreen) and does not
// wait for its answer. The login feature listens to it from start-up and opens the sheet over
// `context`'s window; a feature that must continue after the login waits for LoginEvent instead.
struct LoginHalfScreenRequest {
    QPointer<QObject> context;
    bool isFromSubscribeBtn = false;
    std::optional<TrackPage> eventPage;
};
