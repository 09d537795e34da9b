#pragma once

// The three inner tabs of the discover page.
enum class DiscoverTabBarType { discover = 0, events = 1, topics = 2 };

// Event of the common bus: show the discover tab with this inner tab selected.
struct ToDiscoverEvent {
    DiscoverTabBarType tabBarType = DiscoverTabBarType::discover;
};

// Event of the common bus: show the "me" tab.
struct ToMeEvent {
};
