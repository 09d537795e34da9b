#pragma once

// The application's lifecycle states, as the root object reports them.
enum class AppLifecycleState { resumed, inactive, paused, detached };

// Fired on the common event bus on every lifecycle change, before the root object's own reactions.
struct AppLifecycleStateEvent {
    AppLifecycleState state;
};
