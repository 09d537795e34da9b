#pragma once

// The application's lifecycle states, shared by the root object and the views that follow them.
enum class AppLifecycleState { resumed, inactive, paused, detached };
