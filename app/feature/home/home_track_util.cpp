#include "feature/home/home_track_util.h"

#include "common/track/track_manager.h"

#include <QStringList>
#include <QTimer>

namespace {
int s_delayMs = 200;
}

HomeTrackUtil &HomeTrackUtil::get()
{
    static HomeTrackUtil instance;
    return instance;
}

void HomeTrackUtil::setDelayForTest(int ms)
{
    s_delayMs = ms;
}

void HomeTrackUtil::reportRecommendTopics()
{
    QTimer::singleShot(s_delayMs, &m_timers, [this] { sendNow(); });
}

void HomeTrackUtil::sendNow()
{
    if (recommendTopics.isEmpty()) {
        return;
    }
    QStringList ids;
    for (const TopicBeanData &topic : std::as_const(recommendTopics)) {
        ids << (topic.id ? QString::number(*topic.id) : QString());
    }
    recommendTopics.clear();
    TrackManager::ViewArgs args;
    args.type = QStringLiteral("1");
    TrackManager::view(TrackView::subscribe, ids.join(QStringLiteral("|||")), args);
}
