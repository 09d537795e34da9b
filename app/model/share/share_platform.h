#pragma once

#include <QString>
#include <optional>

// The target of a share request.
enum class SharePlatform { weChat, qq, weChatTimeLine, weiBo, buildImage, copyLink, complain, collection };

// "SharePlatform.weChat" and so on.
QString sharePlatformText(SharePlatform platform);

// The tracking data of one share.
struct ShareTrackItem {
    std::optional<QString> page;
    std::optional<QString> id;
    std::optional<QString> shareType;
    std::optional<QString> channel;
    std::optional<QString> activityId;

    QString toString() const;
};
