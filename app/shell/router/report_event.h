#pragma once

// The kinds of list whose exposures the shared exposure view reports.
enum class TrackType { subscribe, discoverAll };

// Event of the common bus: the exposures of the given kind of list are due to be reported.
struct ReportEvent {
    TrackType trackType = TrackType::subscribe;
};
