#pragma once

#include <QString>

// The category path ("level_id_name") last chosen on the topics tab, read when that tab's
// subscriptions, topic clicks and exposures are reported.
class DiscoverTrackUtil
{
public:
    static DiscoverTrackUtil &get();

    QString referId;

private:
    DiscoverTrackUtil() = default;
};
