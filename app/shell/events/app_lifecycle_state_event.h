#pragma once

#include "common/utils/app_lifecycle_state.h"

// Fired on the common event bus on every lifecycle change, before the root object's own reactions.
struct AppLifecycleStateEvent {
    AppLifecycleState state;
};
