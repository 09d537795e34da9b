#pragma once

// The scheme of the app's own links ("zorvanlu://<link host>/<path>?..."). The web-view windows
// recognise it; the shell's link handler acts on it.
inline constexpr auto kAppLinkScheme = "zorvanlu";
