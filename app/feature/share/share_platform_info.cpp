/*
 * Maps a share platform to its link id and analytics channel, and carries a share's tracking
 * values to the click event. `makeShareTrackItem` writes enum values as decimal text and
 * `sendShareClick` reads them back into the same enums, so the two must change together.
 */
#include "feature/share/share_platform_info.h"

#include "common/track/track_manager.h"

QString subChannelID(SharePlatform platform)
{
    switch (platform) {
    case SharePlatform::weChat:
        return QStringLiteral("wechat");
    case SharePlatform::qq:
        return QStringLiteral("qq");
    case SharePlatform::weChatTimeLine:
        return QStringLiteral("wechatmoments");
    case SharePlatform::weiBo:
        return QStringLiteral("weibo");
    case SharePlatform::buildImage:
        return QStringLiteral("qr");
    case SharePlatform::copyLink:
        return QStringLiteral("copylink");
    // Named instead of covered by a default label, so a compiler can warn when a new platform is
    // added without an id.
    case SharePlatform::complain:
    case SharePlatform::collection:
        break;
    }
    return QString();
}

TrackParShareChannel shareChannel(SharePlatform platform)
{
    switch (platform) {
    case SharePlatform::weChat:
        return TrackParShareChannel::weChat;
    case SharePlatform::qq:
        return TrackParShareChannel::qq;
    case SharePlatform::weChatTimeLine:
        return TrackParShareChannel::moment;
    case SharePlatform::weiBo:
        return TrackParShareChannel::weiBo;
    case SharePlatform::buildImage:
        return TrackParShareChannel::download;
    case SharePlatform::copyLink:
        return TrackParShareChannel::copyLink;
    case SharePlatform::complain:
    case SharePlatform::collection:
        break;
    }
    return TrackParShareChannel::other;
}

ShareTrackItem makeShareTrackItem(TrackPage page, const QString &content, std::optional<TrackParShareType> shareType,
    TrackParShareChannel channel, std::optional<QString> activityId)
{
    ShareTrackItem item;
    item.page = QString::number(int(page));
    item.id = content;
    // Without a share type the field stays unset, and `sendShareClick` then leaves it out of the
    // click.
    if (shareType) {
        item.shareType = QString::number(int(*shareType));
    }
    item.channel = QString::number(int(channel));
    item.activityId = std::move(activityId);
    return item;
}

void sendShareClick(const ShareTrackItem &item)
{
    TrackManager::ClickArgs args;
    if (item.page) {
        args.page = TrackPage(item.page->toInt());
    }
    // An empty id counts as absent: `buildShareBean` passes "" for a topic or feed without an id,
    // and the click then has no content.
    if (item.id && !item.id->isEmpty()) {
        args.content = item.id;
    }
    if (item.shareType) {
        args.shareType = TrackParShareType(item.shareType->toInt());
    }
    if (item.channel) {
        args.shareChannel = TrackParShareChannel(item.channel->toInt());
    }
    args.activityId = item.activityId;
    TrackManager::click(TrackClick::share, args);
}
