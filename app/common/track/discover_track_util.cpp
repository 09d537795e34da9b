/*
 * Creates the one shared DiscoverTrackUtil on the first get() call.
 */
#include "common/track/discover_track_util.h"

DiscoverTrackUtil &DiscoverTrackUtil::get()
{
    static DiscoverTrackUtil util;
    return util;
}
