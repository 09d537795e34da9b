#include "feature/home/home_track_util.h"

#include "common/track/track_manager.h"

#include <QStringList>
#include <QTimer>

namespace {
int s_delayMs = 200;
}

HomeTrackUtil &HomeTrackUtil::get()
{
    // Never destroyed: what it holds of Qt (objects, timers) must not go in the static destructors,
    // after the application object and Qt's own statics.
    static auto *instance = new HomeTrackUtil;
    return *instance;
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
