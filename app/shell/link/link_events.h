#pragma once

#include "feature/discover/discover_tab_bar_type.h"

// Event of the common bus: show the discover tab with this inner tab selected.
struct ToDiscoverEvent {
    DiscoverTabBarType tabBarType = DiscoverTabBarType::discover;
};

// Event of the common bus: show the "me" tab.
struct ToMeEvent {
};
