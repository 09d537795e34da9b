#include "feature/recommend/recommend_card_view.h"

#include "common/utils/string_extension.h"

#include <QVariantList>

namespace {

// A picture size from the reply; absent or not positive takes the default (it divides).
double sizeOr(const std::optional<qint64> &value, double fallback)
{
    return value && *value > 0 ? double(*value) : fallback;
}

// The feed's display time as relative text; empty without a time.
QString eventTime(const FeedBeanData &feed)
{
    return feed.displayTime
        ? StringExtension::formatFromEventAndComment(StringExtension::toMilliseconds(*feed.displayTime))
        : QString();
}

// The title, or the text when the title is empty.
QString titleOrText(const FeedBeanData &feed)
{
    const QString title = feed.title.value_or(QString());
    return title.isEmpty() ? feed.text.value_or(QString()) : title;
}

// Keys: line (title or text), rowText (title for type 0, else text), time, displayUrl, isVideo,
// feed (the record to open, topic filled in from the card's).
QVariantList feedViews(TopicBeanData topic)
{
    QVariantList out;
    const std::optional<std::vector<FeedBeanData>> &feeds = topic.recentFeeds();
    if (!feeds) {
        return out;
    }
    for (const FeedBeanData &feed : *feeds) {
        // An item without a type is taken as ordinary (type 0): its title is the row's text.
        const bool ordinary = feed.type.value_or(0) == 0;
        QVariantMap view;
        view.insert(QStringLiteral("line"), titleOrText(feed));
        view.insert(
            QStringLiteral("rowText"), ordinary ? feed.title.value_or(QString()) : feed.text.value_or(QString()));
        view.insert(QStringLiteral("time"), eventTime(feed));
        view.insert(QStringLiteral("displayUrl"), feed.displayUrlText());
        view.insert(QStringLiteral("isVideo"), feed.isVideo());
        view.insert(QStringLiteral("feed"), QVariant::fromValue(recommendRowFeed(feed, topic)));
        out.append(view);
    }
    return out;
}

QVariantList hotTopicViews(const std::optional<std::vector<TopicBeanData>> &topics)
{
    QVariantList out;
    if (!topics) {
        return out;
    }
    for (TopicBeanData topic : *topics) {
        QVariantMap view;
        view.insert(QStringLiteral("title"), topic.titleText());
        view.insert(QStringLiteral("icon"), topic.iconText());
        view.insert(QStringLiteral("topic"), QVariant::fromValue(topic));
        QString feedLine;
        const std::optional<std::vector<FeedBeanData>> &feeds = topic.recentFeeds();
        if (feeds && !feeds->empty()) {
            const FeedBeanData &first = feeds->front();
            feedLine = eventTime(first) + QStringLiteral("：") + titleOrText(first);
        }
        view.insert(QStringLiteral("feedLine"), feedLine);
        out.append(view);
    }
    return out;
}

} // namespace

bool recommendCardLacksTopic(const RecommendTpl &card)
{
    switch (card.type()) {
    case RecommendCardType::event:
    case RecommendCardType::topicRows:
    case RecommendCardType::topicColor:
        return !card.topic.has_value();
    default:
        return false;
    }
}

FeedBeanData recommendRowFeed(const FeedBeanData &feed, const TopicBeanData &topic)
{
    FeedBeanData out = feed;
    FeedBeanDataTopic mini;
    mini.id = topic.id;
    mini.title = topic.title;
    mini.icon = topic.icon;
    mini.kind = topic.kind;
    mini.isSubscribedOld = topic.isSubscribedNew ? topic.isSubscribedNew : topic.isSubscribedOld;
    mini.isSubscribedNew = mini.isSubscribedOld;
    out.topic = mini;
    return out;
}

// Keys: kind (RecommendCardType), referId (the template code as text), jumpUrl, colorIndex,
// eventStyle (1 or 2), reason; topic, title, description, icon, cover, pv, firstLine (the first
// recent feed's title or text), feeds (feedViews); newFeature: bgUrl, imageUrl, imageWidth,
// imageHeight; activity: bgUrl, topUrl, topHeight, bottomUrl, bottomWidth, bottomHeight; hot
// events: hotTitle, showTime, hotTopics (title, icon, topic, feedLine).
QVariantMap recommendCardView(const RecommendTpl &card)
{
    QVariantMap view;
    const RecommendCardType kind = card.type();
    view.insert(QStringLiteral("kind"), int(kind));
    view.insert(QStringLiteral("referId"), card.tpl ? QString::number(*card.tpl) : QString());
    view.insert(QStringLiteral("jumpUrl"), card.jumpUrl().value_or(QString()));
    view.insert(QStringLiteral("colorIndex"), int(card.colorIndex));
    view.insert(QStringLiteral("eventStyle"), card.eventCardStyle == EventCardStyle::style1 ? 1 : 2);
    view.insert(QStringLiteral("reason"), card.recommendReason.value_or(QString()));

    TopicBeanData topic = card.topic.value_or(TopicBeanData());
    view.insert(QStringLiteral("topic"), card.topic ? QVariant::fromValue(topic) : QVariant());
    view.insert(QStringLiteral("title"), topic.titleText());
    view.insert(QStringLiteral("description"), topic.descriptionText());
    view.insert(QStringLiteral("icon"), topic.iconText());
    view.insert(QStringLiteral("cover"), topic.coverText());
    view.insert(QStringLiteral("pv"), topic.pv.value_or(0));
    const QVariantList feeds = feedViews(topic);
    view.insert(QStringLiteral("feeds"), feeds);
    view.insert(QStringLiteral("firstLine"), feeds.isEmpty() ? QString() : feeds.first().toMap().value("line"));

    if (kind == RecommendCardType::newFeature) {
        const TplNewFeatureData data = card.newFeature.value_or(TplNewFeatureData());
        const ImageResult image = data.image.value_or(ImageResult());
        view.insert(QStringLiteral("bgUrl"), data.bgUrl.value_or(QString()));
        view.insert(QStringLiteral("imageUrl"), image.url.value_or(QString()));
        view.insert(QStringLiteral("imageWidth"), sizeOr(image.width, 298));
        view.insert(QStringLiteral("imageHeight"), sizeOr(image.height, 602));
    } else if (kind == RecommendCardType::h5Activity) {
        const TplH5Data data = card.activity.value_or(TplH5Data());
        const ImageResult top = data.imageTop.value_or(ImageResult());
        const ImageResult bottom = data.imageBottom.value_or(ImageResult());
        view.insert(QStringLiteral("bgUrl"), data.bgUrl.value_or(QString()));
        view.insert(QStringLiteral("topUrl"), top.url.value_or(QString()));
        view.insert(QStringLiteral("topHeight"), sizeOr(top.height, 0));
        view.insert(QStringLiteral("bottomUrl"), bottom.url.value_or(QString()));
        view.insert(QStringLiteral("bottomWidth"), sizeOr(bottom.width, 692));
        view.insert(QStringLiteral("bottomHeight"), sizeOr(bottom.height, 812));
    } else if (kind == RecommendCardType::hotEvents) {
        const TplHotEvents data = card.hotEvents.value_or(TplHotEvents());
        view.insert(QStringLiteral("hotTitle"), data.title.value_or(QString()));
        view.insert(QStringLiteral("showTime"), data.showTime().value_or(QString()));
        view.insert(QStringLiteral("hotTopics"), hotTopicViews(data.topics));
    }
    return view;
}
