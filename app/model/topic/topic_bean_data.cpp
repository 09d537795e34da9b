/*
 * Binds the topic record types to their JSON keys and holds the TopicBeanData members that are too
 * heavy for the header. Each table pairs a key with a field; for the doubled values it lists the
 * snake_case key with the Old field and the camelCase key with the New one, so both spellings land
 * side by side and the getters choose later. The functions at the end read or set such pairs, or
 * turn fields into forms that the interface can show.
 */
#include "model/topic/topic_bean_data.h"

#include "common/utils/string_extension.h"
#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(TopicCreator, topicCreator,
    jsonField("user_id", &TopicCreator::userId),
    jsonField("username", &TopicCreator::username))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(SubjectMiniProgram, subjectMiniProgram,
    jsonField("id", &SubjectMiniProgram::id),
    jsonField("path", &SubjectMiniProgram::path),
    jsonField("icon", &SubjectMiniProgram::icon))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(TopicSourceBeanData, topicSourceBeanData,
    jsonField("id", &TopicSourceBeanData::id),
    jsonField("name", &TopicSourceBeanData::name),
    jsonField("icon", &TopicSourceBeanData::icon),
    jsonField("status", &TopicSourceBeanData::status))
// clang-format on

using T = TopicBeanData;
// clang-format off
LUMO_JSON_TABLE(TopicBeanData, topicBeanData,
    jsonField("id", &T::id),
    jsonField("title", &T::title),
    jsonField("description", &T::description),
    jsonField("icon", &T::icon),
    jsonField("cover", &T::cover),
    jsonField("is_subscribed", &T::isSubscribedOld),
    jsonField("isSubscribed", &T::isSubscribedNew),
    jsonField("push_type", &T::pushTypeOld),
    jsonField("pushType", &T::pushTypeNew),
    jsonField("push_choice", &T::pushChoiceOld),
    jsonField("pushChoice", &T::pushChoiceNew),
    jsonField("subscribe_count", &T::subscribeCountOld),
    jsonField("subscribeCount", &T::subscribeCountNew),
    jsonField("status", &T::status),
    jsonField("sources", &T::sources),
    jsonField("kind", &T::kind),
    jsonField("recent_feeds", &T::recentFeedsOld),
    jsonField("recentFeeds", &T::recentFeedsNew),
    jsonField("wechat_mini_program", &T::weChatMiniProgramOld),
    jsonField("weChatMiniProgram", &T::weChatMiniProgramNew),
    jsonField("share_url", &T::shareUrlOld),
    jsonField("shareUrl", &T::shareUrlNew),
    jsonField("date", &T::date),
    jsonField("latest_feed_time", &T::latestFeedTimeOld),
    jsonField("latestFeedTime", &T::latestFeedTimeNew),
    jsonField("total_content", &T::totalContentOld),
    jsonField("totalContent", &T::totalContentNew),
    jsonField("weekly_update", &T::weeklyUpdateOld),
    jsonField("weeklyUpdate", &T::weeklyUpdateNew),
    jsonField("feeds", &T::feeds),
    jsonField("createTime", &T::createTime),
    jsonField("displayTime", &T::displayTime),
    jsonField("pv", &T::pv),
    jsonField("creator", &T::creator),
    jsonField("highlightStyle", &T::highlightStyle),
    jsonField("highlightField", &T::highlightField),
    jsonField("subscribedAvatars", &T::subscribedAvatars),
    jsonField("comments", &T::comments),
    jsonField("author", &T::author))
// clang-format on

TopicBeanData::TopicBeanData(std::optional<qint64> id, std::optional<QString> title, std::optional<QString> description,
    std::optional<QString> icon, std::optional<qint64> status, std::optional<qint64> kind,
    std::optional<TopicCreator> creator)
    : id(id)
    , title(std::move(title))
    , description(std::move(description))
    , icon(std::move(icon))
    , status(status)
    , kind(kind)
    , creator(std::move(creator))
{
}

// Defined here rather than in the class because FeedBeanData is only declared at that point in the
// header. The result is a reference, so the list is not copied for the caller, who must not keep
// it longer than the topic.
const std::optional<std::vector<FeedBeanData>> &TopicBeanData::recentFeeds()
{
    return preferNewField(recentFeedsNew, recentFeedsOld);
}

void TopicBeanData::setRecentFeeds(std::optional<std::vector<FeedBeanData>> value)
{
    // The copy into Old has to come before the move into New: moving first would leave Old with a
    // moved-from list.
    recentFeedsOld = value;
    recentFeedsNew = std::move(value);
}

// Wraps the creator for QML. Without a creator the result is an invalid QVariant, which QML sees
// as undefined, so a binding can test for it before reading its properties.
QVariant TopicBeanData::creatorValue() const
{
    return creator ? QVariant::fromValue(*creator) : QVariant();
}

QString TopicBeanData::displaySubscribeCount() const
{
    // The count comes from subscribeCountValue(), so New wins over Old and this const method
    // writes neither field. With both empty, 0 is formatted.
    return StringExtension::formatCommonNumber(subscribeCountValue()) + QStringLiteral("人订阅");
}
