#pragma once

#include "common/track/track_enums.h"
#include "model/share/share_platform.h"

#include <QString>

// The sub-channel id that share links carry in "sf_my" ("" for report and favourite).
QString subChannelID(SharePlatform platform);
// The analytics channel of a share.
TrackParShareChannel shareChannel(SharePlatform platform);

// The track item keeps its values as text (the record lives below the analytics layer): the
// numbers of TrackPage, TrackParShareType and TrackParShareChannel.
ShareTrackItem makeShareTrackItem(TrackPage page, const QString &content, std::optional<TrackParShareType> shareType,
    TrackParShareChannel channel, std::optional<QString> activityId);
// Sends the share click of a request's track item.
void sendShareClick(const ShareTrackItem &item);
