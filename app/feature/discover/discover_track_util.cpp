/*
 * Creates the one shared instance on the first get() and keeps it until the program exits.
 */
#include "feature/discover/discover_track_util.h"

DiscoverTrackUtil &DiscoverTrackUtil::get()
{
    static DiscoverTrackUtil instance;
    return instance;
}
