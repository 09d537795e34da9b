/*
 * Maps a managed topic to its JSON keys, converts it to and from the general topic record, and
 * derives from its two state numbers what the management page shows and permits. statusStyle()
 * turns status and auditState into a style, and canEdit() builds on that result.
 */
#include "model/topic_manager/topic_manager_bean.h"

#include "common/platform/host_platform.h"
#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(TopicManagerBean, topicManagerBean,
    jsonField("id", &TopicManagerBean::id),
    jsonField("title", &TopicManagerBean::title),
    jsonField("creator", &TopicManagerBean::creator),
    jsonField("description", &TopicManagerBean::description),
    jsonField("icon", &TopicManagerBean::icon),
    jsonField("status", &TopicManagerBean::status),
    jsonField("audit_state", &TopicManagerBean::auditState),
    jsonField("audit_result", &TopicManagerBean::auditResult),
    jsonField("category_id", &TopicManagerBean::categoryId),
    jsonField("category_name", &TopicManagerBean::categoryName),
    jsonField("has_sources", &TopicManagerBean::hasSources))
// clang-format on

QString topicManagerStatusStyleText(TopicManagerStatusStyle style)
{
    switch (style) {
    case TopicManagerStatusStyle::none:
        return QStringLiteral("TopicManagerStatusStyle.none");
    case TopicManagerStatusStyle::checking:
        return QStringLiteral("TopicManagerStatusStyle.checking");
    case TopicManagerStatusStyle::failed:
        return QStringLiteral("TopicManagerStatusStyle.failed");
    }
    // Reached only by a value outside the enumerators, since the switch handles each of them.
    return QString();
}

TopicManagerBean TopicManagerBean::fromTopic(const TopicBeanData &topic)
{
    TopicManagerBean bean;
    bean.id = topic.id.value_or(0);
    bean.title = topic.title.value_or(QString());
    bean.icon = topic.icon.value_or(QString());
    bean.description = topic.description.value_or(QString());
    bean.creator = topic.creator;
    // A topic without a status gives 0, not the default -1. auditState does stay at -1, so
    // canEdit() refuses a bean made here until the review state is filled in.
    bean.status = topic.status.value_or(0);
    return bean;
}

// Status and kind are left empty, so the result reads as status 0 and not as an event, whatever
// this bean's own status is.
TopicBeanData TopicManagerBean::toDetailTopicData() const
{
    // The topic's screens show these two, which the record holds whole.
    return TopicBeanData(id, JsonEngine::boundedText(title), JsonEngine::boundedText(description), icon, std::nullopt,
        std::nullopt, creator);
}

TopicManagerStatusStyle TopicManagerBean::statusStyle() const
{
    // Both numbers must be 2: an auditState of 2 with a status of 1 falls through to none.
    if (auditState == 2 && status == 2)
        return TopicManagerStatusStyle::failed;
    if (auditState == 0)
        return TopicManagerStatusStyle::checking;
    return TopicManagerStatusStyle::none;
}

bool TopicManagerBean::canEdit() const
{
    // -1 is the default of both fields, so a record whose state has not been loaded cannot be
    // edited.
    if (status < 0 || auditState < 0)
        return false;
    if (HostPlatform::isMacOS() || HostPlatform::isWindows())
        return false;
    // A failed topic stays editable; only a running check blocks it.
    return statusStyle() != TopicManagerStatusStyle::checking;
}
