#pragma once

#include "common/track/track_manager.h"
#include "model/topic_manager/topic_manager_bean.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

// What topic creation needs of the shell, installed by it at start-up (the feature cannot include
// the router). Until then a push is refused with a logged message. Tests may replace the analytics
// call to see what was reported.
struct CreateSubjectHooks {
    // Pushes a named route on the navigator that shows `context`; false when nothing was pushed.
    static std::function<bool(QObject *context, const QString &route, const QVariant &argument)> pushNamed;
    // Opens the topic-manager page of a just-created topic in place of the creation form(s) under it.
    static std::function<bool(const TopicManagerBean &topic)> openCreatedTopicManager;
    // Opens the topic-manager page of one of the user's topics.
    static std::function<bool(const TopicManagerBean &topic)> openTopicManager;
    static std::function<void(TrackClick, TrackManager::ClickArgs)> trackClick;

    static void reset();
};
