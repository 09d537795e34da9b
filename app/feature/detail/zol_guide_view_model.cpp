/*
 * Decides on each reaction whether to raise the guide flag, comparing the last time it was raised,
 * loaded once from the stored settings, with the start of today.
 */
#include "feature/detail/zol_guide_view_model.h"

#include "common/utils/sp_utils.h"
#include "common/utils/time_util.h"

#include <QDateTime>

ZolGuideViewModel::ZolGuideViewModel(QObject *parent)
    : QObject(parent)
{
    if (SpUtils::isOpen()) {
        _lastTime = SpUtils::getInt(QString::fromLatin1(kZolTimestampKey)).value_or(0);
    }
}

void ZolGuideViewModel::updateShowState()
{
    // Hiding leaves _lastTime alone, so the guide stays away for the rest of the day.
    if (_showFlag) {
        _showFlag = false;
        Q_EMIT showFlagChanged();
    }
}

void ZolGuideViewModel::zolDidClick(const QVariant &feed)
{
    if (feed.canConvert<FeedBeanData>()) {
        zolDidClick(feed.value<FeedBeanData>());
    }
}

void ZolGuideViewModel::zolDidClick(const FeedBeanData &feed)
{
    if (feed.topic && feed.topic->isSubscribedValue()) {
        return;
    }
    const qint64 now = TimeUtil::currentTimeStamp();
    const QDateTime midnight(QDateTime::fromMSecsSinceEpoch(now).date().startOfDay());
    // Shown at 23:50, it may show again at 00:10, because the limit is local midnight and not 24
    // hours; 0 means it was never shown.
    if (_lastTime >= 1 && _lastTime >= midnight.toMSecsSinceEpoch()) {
        return;
    }
    _lastTime = now;
    if (SpUtils::isOpen()) {
        SpUtils::setInt(QString::fromLatin1(kZolTimestampKey), now);
    }
    if (!_showFlag) {
        _showFlag = true;
        Q_EMIT showFlagChanged();
    }
}
