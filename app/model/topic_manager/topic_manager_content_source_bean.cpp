/*
 * Maps the link-import records to their JSON keys and reduces a task's status number, together
 * with the presence of its feed item, to one of four states. showLoading() relies on state(), so
 * the waiting mark and the state cannot disagree.
 */
#include "model/topic_manager/topic_manager_content_source_bean.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(TopicManagerContentSource, topicManagerContentSource,
    jsonField("url", &TopicManagerContentSource::url),
    jsonField("status", &TopicManagerContentSource::status),
    jsonField("taskId", &TopicManagerContentSource::taskId),
    jsonField("feed", &TopicManagerContentSource::feed))

LUMO_JSON_TABLE(TopicManagerTaskList, topicManagerTaskList,
    jsonField("taskList", &TopicManagerTaskList::taskList))

LUMO_JSON_TABLE(CreateAntTask, createAntTask,
    jsonField("taskId", &CreateAntTask::taskId))

LUMO_JSON_TABLE(TopicManagerFeedList, topicManagerFeedList,
    jsonField("cursor", &TopicManagerFeedList::cursor),
    jsonField("has_more", &TopicManagerFeedList::hasMore),
    jsonField("data", &TopicManagerFeedList::data))
// clang-format on

QString topicManagerContentSourceStatusText(TopicManagerContentSourceStatus status)
{
    // The status is used as an index, so the names must keep the order of the enumerators: failed
    // is 2 and picks the third entry.
    static const char *const names[] = { "checking", "success", "failed", "processing" };
    return QStringLiteral("TopicManagerContentSourceStatus.") + QLatin1String(names[int(status)]);
}

TopicManagerContentSourceStatus TopicManagerContentSource::state() const
{
    switch (status) {
    case 0:
        return TopicManagerContentSourceStatus::checking;
    case 1:
        // Status 1 without a feed item still counts as checking, as there is nothing to show yet.
        return feed ? TopicManagerContentSourceStatus::success : TopicManagerContentSourceStatus::checking;
    case 2:
        return TopicManagerContentSourceStatus::failed;
    default:
        // Every other number lands here, for example 3 or -1.
        return TopicManagerContentSourceStatus::processing;
    }
}

bool TopicManagerContentSource::showLoading() const
{
    const auto s = state();
    return s == TopicManagerContentSourceStatus::checking || s == TopicManagerContentSourceStatus::processing;
}
