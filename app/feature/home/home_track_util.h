#pragma once

#include "model/topic/topic_bean_data.h"

#include <QList>
#include <QObject>

// The reporter of recommended topics shown on the home tab: a queue that a page may fill and that
// is sent as one view event when the user comes to the home tab.
class HomeTrackUtil
{
public:
    static HomeTrackUtil &get();

    QList<TopicBeanData> recommendTopics;

    // 200 ms later: nothing while the queue is empty; else the ids in queue order joined by "|||"
    // as one view of the subscribe element with type "1", and the queue emptied.
    void reportRecommendTopics();
    // The delay, shortened by tests.
    static void setDelayForTest(int ms);

private:
    HomeTrackUtil() = default;
    void sendNow();
    QObject m_timers;
};
