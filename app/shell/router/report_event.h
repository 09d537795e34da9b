#pragma once

#include "common/widgets/exposure/track_type.h"

// Event of the common bus: the exposures of the given kind of list are due to be reported.
struct ReportEvent {
    TrackType trackType = TrackType::subscribe;
};
