#pragma once

// The kinds of list whose exposures are reported together.
enum class TrackType { subscribe, discoverAll };

// Announces that the exposures of one kind of list are due to be reported.
struct ReportEvent {
    TrackType type;
};
