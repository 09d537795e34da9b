#include "feature/discover/discover_template_data.h"

#include "common/platform/host_platform.h"
#include "common/theme/colors.h"
#include "common/utils/string_extension.h"

#include <QVariant>
#include <algorithm>

namespace DiscoverTemplateData {

namespace {

QString text(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

QString idText(const TopicBeanData &topic)
{
    return topic.id ? QString::number(*topic.id) : QString();
}

const std::vector<TopicBeanData> &noTopics()
{
    static const std::vector<TopicBeanData> empty;
    return empty;
}

const std::vector<TopicBeanData> &topicsOf(const std::optional<std::vector<TopicBeanData>> &list)
{
    return list ? *list : noTopics();
}

QVariantList topicRows(const std::vector<TopicBeanData> &topics, std::size_t count)
{
    QVariantList rows;
    for (std::size_t i = 0; i < std::min(count, topics.size()); ++i) {
        rows << topicRow(topics[i]);
    }
    return rows;
}

QVariantMap modeMap(const std::optional<DiscoverTplGroupMode> &mode)
{
    return { { QStringLiteral("nameIcon"), mode ? text(mode->nameIcon) : QString() },
        { QStringLiteral("bgUrl"), mode ? text(mode->bgUrl) : QString() },
        { QStringLiteral("nameColor"), nameColor(mode) } };
}

// The topic of template four, or an empty one when anything on the way is missing.
TopicBeanData templateFourTopic(const DiscoverTplData &column)
{
    const DiscoverTplFourData *entry = column.tplFourData();
    if (!entry || !entry->groupData || entry->groupData->empty()) {
        return {};
    }
    return entry->groupData->front();
}

TopicBeanData templateFiveTopic(const DiscoverTplData &column, int index)
{
    if (!column.tplFiveList || index < 0 || std::size_t(index) >= column.tplFiveList->size()) {
        return {};
    }
    const auto &entry = (*column.tplFiveList)[std::size_t(index)];
    if (!entry.groupData || entry.groupData->empty()) {
        return {};
    }
    return entry.groupData->front();
}

QVariantMap commentPill(const TopicCommentBean &comment)
{
    const auto &user = comment.user.raw();
    return { { QStringLiteral("avatar"), user ? text(user->avatar) : QString() },
        { QStringLiteral("text"), commentContent(text(comment.content)) } };
}

} // namespace

QVariantMap topicRow(const TopicBeanData &topic)
{
    QStringList avatars = topic.subscribedAvatars.value_or(QStringList());
    if (avatars.size() > 5) {
        avatars = avatars.mid(0, 5);
    }
    return { { QStringLiteral("topic"), QVariant::fromValue(topic) }, { QStringLiteral("id"), idText(topic) },
        { QStringLiteral("title"), text(topic.title) }, { QStringLiteral("description"), text(topic.description) },
        { QStringLiteral("icon"), text(topic.icon) }, { QStringLiteral("avatars"), avatars },
        { QStringLiteral("countText"), countText(topic.subscribeCountValue()) } };
}

QString countText(qint64 count)
{
    return count > 0 ? StringExtension::formatCommonNumber(count) + QStringLiteral("人订阅") : QString();
}

QColor nameColor(const std::optional<DiscoverTplGroupMode> &mode)
{
    const QString value = mode ? text(mode->nameColor) : QString();
    if (!value.isEmpty()) {
        if (const auto parsed = HexColor(value)) {
            return *parsed;
        }
    }
    return QColor(0xFF646B72);
}

QString commentContent(const QString &content)
{
    return content.size() > 15 ? content.left(15) + QStringLiteral("...") : content;
}

QString oneLineTitle(const QString &title)
{
    QString out = title;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return out;
}

double tplTwoItemWidth(double screenWidth)
{
    const double width = screenWidth * 0.8;
    return HostPlatform::isMacOS() || HostPlatform::isWindows() ? std::min(width, 400.0) : width;
}

QVariantMap templateOne(const DiscoverTplData &column)
{
    const DiscoverTplTopicGroup *group = column.tplOneData();
    if (!group) {
        return { { QStringLiteral("name"), QString() }, { QStringLiteral("desc"), QString() },
            { QStringLiteral("bgLight"), QString() }, { QStringLiteral("bgDark"), QString() },
            { QStringLiteral("topics"), QVariantList() } };
    }
    const auto &topics = topicsOf(group->groupData);
    return { { QStringLiteral("name"), text(group->groupName) }, { QStringLiteral("desc"), text(group->groupDesc) },
        { QStringLiteral("bgLight"), text(group->lightModeBgUrl) },
        { QStringLiteral("bgDark"), text(group->darkModeBgUrl) },
        { QStringLiteral("topics"), topicRows(topics, topics.size()) } };
}

QVariantMap templateTwo(const DiscoverTplData &column)
{
    QVariantList groups;
    const std::size_t n = column.tplTwoList ? column.tplTwoList->size() : 0;
    for (std::size_t i = 0; i < n; ++i) {
        const DiscoverTplTopicGroup &group = (*column.tplTwoList)[i];
        const auto &topics = topicsOf(group.groupData);
        groups << QVariantMap { { QStringLiteral("name"), text(group.groupName) },
            { QStringLiteral("groupId"), text(group.groupId) }, { QStringLiteral("light"), modeMap(group.lightMode) },
            { QStringLiteral("dark"), modeMap(group.darkMode) }, { QStringLiteral("leftMargin"), 7 },
            { QStringLiteral("rightMargin"), i + 1 == n ? 7 : 3 },
            { QStringLiteral("topics"), topics.size() >= 4 ? topicRows(topics, 4) : QVariantList() } };
    }
    return { { QStringLiteral("groups"), groups } };
}

QVariantMap templateThree(const DiscoverTplData &column)
{
    const DiscoverTplThreeData *data = column.tplThreeData();
    const auto &topics = data ? topicsOf(data->groupData) : noTopics();
    return { { QStringLiteral("title"), column.tplTitle.value_or(QStringLiteral("今日热门")) },
        { QStringLiteral("hasMore"), column.hasMore.value_or(false) },
        { QStringLiteral("jumpUrl"), text(column.jumpUrl) },
        { QStringLiteral("bgLight"), data ? text(data->lightModeBgUrl) : QString() },
        { QStringLiteral("bgDark"), data ? text(data->darkModeBgUrl) : QString() },
        { QStringLiteral("topics"), topics.size() >= 3 ? topicRows(topics, 3) : QVariantList() } };
}

QVariantMap templateFour(const DiscoverTplData &column)
{
    TopicBeanData topic = templateFourTopic(column);
    QStringList feedLines;
    if (topic.feeds) {
        for (FeedBeanData &feed : *topic.feeds) {
            const QString time
                = feed.displayTime ? StringExtension::formatFromEventAndComment(*feed.displayTime) : QString();
            feedLines << time + QLatin1Char(' ') + text(feed.title);
        }
    }
    QVariantList top, bottom;
    const auto &comments = topic.comments ? *topic.comments : std::vector<TopicCommentBean>();
    if (comments.size() >= 5) {
        for (std::size_t i = 0; i < comments.size(); ++i) {
            (i % 2 == 0 ? top : bottom) << commentPill(comments[i]);
        }
    }
    return { { QStringLiteral("topic"), QVariant::fromValue(topic) }, { QStringLiteral("title"), text(topic.title) },
        { QStringLiteral("cover"), text(topic.cover) }, { QStringLiteral("feedLines"), feedLines },
        { QStringLiteral("showComments"), comments.size() >= 5 }, { QStringLiteral("topRow"), top },
        { QStringLiteral("bottomRow"), bottom } };
}

QVariantMap templateFive(const DiscoverTplData &column)
{
    QVariantList pages;
    const int n = column.tplFiveList ? int(column.tplFiveList->size()) : 0;
    for (int i = 0; i < n; ++i) {
        const TopicBeanData topic = templateFiveTopic(column, i);
        QStringList feedTitles;
        if (topic.feeds) {
            for (std::size_t k = 0; k < std::min<std::size_t>(3, topic.feeds->size()); ++k) {
                feedTitles << oneLineTitle(text((*topic.feeds)[k].title));
            }
        }
        pages << QVariantMap { { QStringLiteral("topic"), QVariant::fromValue(topic) },
            { QStringLiteral("id"), idText(topic) }, { QStringLiteral("title"), text(topic.title) },
            { QStringLiteral("icon"), text(topic.icon) },
            { QStringLiteral("userName"), topic.author ? text(topic.author->nickname) : QString() },
            { QStringLiteral("userAvatar"), topic.author ? text(topic.author->avatar) : QString() },
            { QStringLiteral("feedTitles"), feedTitles } };
    }
    return { { QStringLiteral("pages"), pages },
        { QStringLiteral("emptyTopic"), QVariant::fromValue(TopicBeanData()) } };
}

QVariantMap build(const DiscoverTplData &column)
{
    switch (column.tplType.value_or(0)) {
    case 1:
        return templateOne(column);
    case 2:
        return templateTwo(column);
    case 3:
        return templateThree(column);
    case 4:
        return templateFour(column);
    case 5:
        return templateFive(column);
    default:
        return {};
    }
}

QStringList tplTwoGroupIds(const DiscoverTplData &column, int index)
{
    QStringList ids;
    if (!column.tplTwoList || index < 0 || std::size_t(index) >= column.tplTwoList->size()) {
        return ids;
    }
    const DiscoverTplTopicGroup &group = (*column.tplTwoList)[std::size_t(index)];
    for (const TopicBeanData &topic : topicsOf(group.groupData)) {
        ids << (topic.id ? QString::number(*topic.id) : QStringLiteral("null")) + QLatin1Char('_')
                + group.groupId.value_or(QStringLiteral("null"));
    }
    return ids;
}

QString tplFivePageId(const DiscoverTplData &column, int index)
{
    const TopicBeanData topic = templateFiveTopic(column, index);
    return topic.id ? QString::number(*topic.id) : QStringLiteral("null");
}

} // namespace DiscoverTemplateData
