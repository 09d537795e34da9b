#pragma once

#include "model/feed/feed_bean_data.h"

// The state of a link-import task.
enum class TopicManagerContentSourceStatus { checking, success, failed, processing };
QString topicManagerContentSourceStatusText(TopicManagerContentSourceStatus status);

// One link-import task: an address that the back end turns into a feed item of the topic.
struct TopicManagerContentSource : JsonConvert {
    LUMO_JSON_RECORD(TopicManagerContentSource)

    QString url;
    qint64 status = 0;
    QString taskId;
    std::optional<FeedBeanData> feed; // the item made from the address, once there is one

    // 0 checking; 1 success once the item exists, checking until then; 2 failed; else processing.
    TopicManagerContentSourceStatus state() const;
    // The page draws a turning waiting mark for a task still checking or processing.
    bool showLoading() const;
};
LUMO_JSON_HELPERS(TopicManagerContentSource, topicManagerContentSource)

// The link-import tasks of a managed topic.
struct TopicManagerTaskList : JsonConvert {
    LUMO_JSON_RECORD(TopicManagerTaskList)

    std::optional<std::vector<TopicManagerContentSource>> taskList;
};
LUMO_JSON_HELPERS(TopicManagerTaskList, topicManagerTaskList)

// The answer of creating a link-import task; its id is a number here, unlike in the task itself.
struct CreateAntTask : JsonConvert {
    LUMO_JSON_RECORD(CreateAntTask)

    std::optional<qint64> taskId;
};
LUMO_JSON_HELPERS(CreateAntTask, createAntTask)

// A cursor page of the feed items synced into a managed topic.
struct TopicManagerFeedList : JsonConvert {
    LUMO_JSON_RECORD(TopicManagerFeedList)

    std::optional<QString> cursor;
    std::optional<bool> hasMore;
    std::optional<std::vector<FeedBeanData>> data;
};
LUMO_JSON_HELPERS(TopicManagerFeedList, topicManagerFeedList)
