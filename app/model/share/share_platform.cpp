/*
 * Turns a share target and its tracking data into readable text.
 */
#include "model/share/share_platform.h"

QString sharePlatformText(SharePlatform platform)
{
    // The order must match SharePlatform, whose value is the index: weiBo is 3 and reads names[3].
    static const char *const names[]
        = { "weChat", "qq", "weChatTimeLine", "weiBo", "buildImage", "copyLink", "complain", "collection" };
    return QStringLiteral("SharePlatform.") + QLatin1String(names[int(platform)]);
}

QString ShareTrackItem::toString() const
{
    // Stands in for each absent field, so all five labels are printed.
    const QString none = QStringLiteral("null");
    return QStringLiteral("ShareTrackItem{page: ") + page.value_or(none) + QStringLiteral(", id: ") + id.value_or(none)
        + QStringLiteral(", shareType: ") + shareType.value_or(none) + QStringLiteral(", channel: ")
        + channel.value_or(none) + QStringLiteral(", activityId: ") + activityId.value_or(none) + u'}';
}
