#pragma once

// Asks the main tab page to show the discover tab with the given inner tab
// (0 discover, 1 events, 2 topics).
struct ToDiscoverEvent {
    int tabBarType = 0;
};
