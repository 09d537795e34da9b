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
        rows << QVariant::fromValue(topicRow(topics[i]));
    }
    return rows;
}

DiscoverGroupMode groupMode(const std::optional<DiscoverTplGroupMode> &mode)
{
    DiscoverGroupMode out;
    out.nameIcon = mode ? text(mode->nameIcon) : QString();
    out.bgUrl = mode ? text(mode->bgUrl) : QString();
    out.nameColor = nameColor(mode);
    return out;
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

QVariant commentPill(const TopicCommentBean &comment)
{
    const auto &user = comment.user.raw();
    DiscoverCommentPill pill;
    pill.avatar = user ? text(user->avatar) : QString();
    pill.text = commentContent(text(comment.content));
    return QVariant::fromValue(pill);
}

} // namespace

DiscoverTopicRow topicRow(const TopicBeanData &topic)
{
    DiscoverTopicRow row;
    row.topic = topic;
    row.id = idText(topic);
    row.title = text(topic.title);
    row.description = text(topic.description);
    row.icon = text(topic.icon);
    row.avatars = topic.subscribedAvatars.value_or(QStringList()).mid(0, 5);
    row.countText = countText(topic.subscribeCountValue());
    return row;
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

DiscoverTemplateOneView templateOne(const DiscoverTplData &column)
{
    DiscoverTemplateOneView view;
    const DiscoverTplTopicGroup *group = column.tplOneData();
    if (!group) {
        return view;
    }
    const auto &topics = topicsOf(group->groupData);
    view.name = text(group->groupName);
    view.desc = text(group->groupDesc);
    view.bgLight = text(group->lightModeBgUrl);
    view.bgDark = text(group->darkModeBgUrl);
    view.topics = topicRows(topics, topics.size());
    return view;
}

DiscoverTemplateTwoView templateTwo(const DiscoverTplData &column)
{
    DiscoverTemplateTwoView view;
    const std::size_t n = column.tplTwoList ? column.tplTwoList->size() : 0;
    for (std::size_t i = 0; i < n; ++i) {
        const DiscoverTplTopicGroup &group = (*column.tplTwoList)[i];
        const auto &topics = topicsOf(group.groupData);
        DiscoverTopicGroup card;
        card.name = text(group.groupName);
        card.groupId = text(group.groupId);
        card.light = groupMode(group.lightMode);
        card.dark = groupMode(group.darkMode);
        card.leftMargin = 7;
        card.rightMargin = i + 1 == n ? 7 : 3;
        card.topics = topics.size() >= 4 ? topicRows(topics, 4) : QVariantList();
        view.groups << QVariant::fromValue(card);
    }
    return view;
}

DiscoverTemplateThreeView templateThree(const DiscoverTplData &column)
{
    const DiscoverTplThreeData *data = column.tplThreeData();
    const auto &topics = data ? topicsOf(data->groupData) : noTopics();
    DiscoverTemplateThreeView view;
    view.title = column.tplTitle.value_or(QStringLiteral("今日热门"));
    view.hasMore = column.hasMore.value_or(false);
    view.jumpUrl = text(column.jumpUrl);
    view.bgLight = data ? text(data->lightModeBgUrl) : QString();
    view.bgDark = data ? text(data->darkModeBgUrl) : QString();
    view.topics = topics.size() >= 3 ? topicRows(topics, 3) : QVariantList();
    return view;
}

DiscoverTemplateFourView templateFour(const DiscoverTplData &column)
{
    DiscoverTemplateFourView view;
    view.topic = templateFourTopic(column);
    if (view.topic.feeds) {
        for (FeedBeanData &feed : *view.topic.feeds) {
            const QString time
                = feed.displayTime ? StringExtension::formatFromEventAndComment(*feed.displayTime) : QString();
            view.feedLines << time + QLatin1Char(' ') + text(feed.title);
        }
    }
    const auto &comments = view.topic.comments ? *view.topic.comments : std::vector<TopicCommentBean>();
    view.showComments = comments.size() >= 5;
    if (view.showComments) {
        for (std::size_t i = 0; i < comments.size(); ++i) {
            (i % 2 == 0 ? view.topRow : view.bottomRow) << commentPill(comments[i]);
        }
    }
    view.title = text(view.topic.title);
    view.cover = text(view.topic.cover);
    return view;
}

DiscoverTemplateFiveView templateFive(const DiscoverTplData &column)
{
    DiscoverTemplateFiveView view;
    const int n = column.tplFiveList ? int(column.tplFiveList->size()) : 0;
    for (int i = 0; i < n; ++i) {
        DiscoverTopicPage page;
        page.topic = templateFiveTopic(column, i);
        const TopicBeanData &topic = page.topic;
        if (topic.feeds) {
            for (std::size_t k = 0; k < std::min<std::size_t>(3, topic.feeds->size()); ++k) {
                page.feedTitles << oneLineTitle(text((*topic.feeds)[k].title));
            }
        }
        page.id = idText(topic);
        page.title = text(topic.title);
        page.icon = text(topic.icon);
        page.userName = topic.author ? text(topic.author->nickname) : QString();
        page.userAvatar = topic.author ? text(topic.author->avatar) : QString();
        view.pages << QVariant::fromValue(page);
    }
    return view;
}

QVariant build(const DiscoverTplData &column)
{
    switch (column.tplType.value_or(0)) {
    case 1:
        return QVariant::fromValue(templateOne(column));
    case 2:
        return QVariant::fromValue(templateTwo(column));
    case 3:
        return QVariant::fromValue(templateThree(column));
    case 4:
        return QVariant::fromValue(templateFour(column));
    case 5:
        return QVariant::fromValue(templateFive(column));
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
