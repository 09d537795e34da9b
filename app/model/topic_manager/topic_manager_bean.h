#pragma once

#include "model/topic/topic_bean_data.h"

#include <array>
#include <string_view>

// How the management page shows a topic's review state.
enum class TopicManagerStatusStyle { none, checking, failed };
QString topicManagerStatusStyleText(TopicManagerStatusStyle style);

// A topic as its manager sees it; also the entries of the create and edit form.
struct TopicManagerBean : JsonConvert {
    LUMO_JSON_RECORD(TopicManagerBean)

    // The edit form sends the name and the description back as it read them.
    static constexpr std::array<std::string_view, 2> kWrittenBackKeys { "title", "description" };

    qint64 id = 0;
    QString title;
    std::optional<TopicCreator> creator;
    QString description;
    QString icon;
    qint64 status = -1;
    qint64 auditState = -1;
    std::optional<QString> auditResult;
    std::optional<qint64> categoryId;
    std::optional<QString> categoryName;
    std::optional<bool> hasSources;

    // The topic's id, title, icon, description, creator and status (0 when it has none); the
    // review state stays unknown.
    static TopicManagerBean fromTopic(const TopicBeanData &topic);
    TopicBeanData toDetailTopicData() const;

    TopicManagerStatusStyle statusStyle() const;
    // Editing happens on the phone apps only; the desktop builds never offer it.
    bool canEdit() const;
};
LUMO_JSON_HELPERS(TopicManagerBean, topicManagerBean)
