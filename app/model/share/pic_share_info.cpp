#include "model/share/pic_share_info.h"

#include "common/utils/time_util.h"
#include "model/generated/json/base/json_convert_engine.h"

#include <QDateTime>
#include <limits>

// clang-format off
LUMO_JSON_TABLE(PicShareInfo, picShareInfo,
    jsonField("currentTime", &PicShareInfo::currentTime),
    jsonField("feeds", &PicShareInfo::feeds),
    jsonField("qrcodeUrl", &PicShareInfo::qrcodeUrl),
    jsonField("topic", &PicShareInfo::topic))
// clang-format on

QString PicShareInfo::formatTime() const
{
    qint64 ms = TimeUtil::currentTimeStamp();
    if (currentTime && *currentTime > 0) {
        if (QString::number(*currentTime).size() <= 10)
            ms = *currentTime * 1000; // at most 10 digits: no overflow
        else
            ms = *currentTime;
    }
    QDate date = QDateTime::fromMSecsSinceEpoch(ms).date();
    // An instant beyond the calendar's range prints today's date rather than an invalid one.
    if (!date.isValid())
        date = QDateTime::fromMSecsSinceEpoch(TimeUtil::currentTimeStamp()).date();
    return QStringLiteral("%1/%2/%3").arg(date.year()).arg(date.month()).arg(date.day());
}
