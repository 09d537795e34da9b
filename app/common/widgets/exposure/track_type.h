#pragma once

// The kinds of list whose exposures are reported together.
enum class TrackType { subscribe, discoverAll };
