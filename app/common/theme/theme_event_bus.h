#pragma once

// Fired on the common event bus after every change of the theme brightness.
struct ThemeEventBus {
};
