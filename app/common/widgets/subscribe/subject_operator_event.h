#pragma once

#include "model/topic/topic_bean_data.h"

#include <QString>
#include <memory>

// Announces an accepted subscription change on the event bus. Every page that shows the topic
// brings its own copy of the record into line from it; no other subscription state exists.
struct SubjectOperatorEvent {
    int action = 0; // 1: now subscribed, 0: now unsubscribed
    QString topicId; // decimal text
    bool refreshHome = true; // the home page reloads its combined feed after dropping the topic's tab
    // The subscribed topic for the home page's new tab; may be null. Shared with its creator only
    // for the delivery.
    std::shared_ptr<TopicBeanData> topicBeanData;
};
