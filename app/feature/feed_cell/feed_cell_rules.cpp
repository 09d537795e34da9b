#include "feature/feed_cell/feed_cell_rules.h"

#include "common/platform/host_platform.h"
#include "feature/comment/comment_events.h"

#include <QQmlEngine>

FeedCellRules *FeedCellRules::create(QQmlEngine *, QJSEngine *)
{
    auto *rules = new FeedCellRules;
    QQmlEngine::setObjectOwnership(rules, QQmlEngine::JavaScriptOwnership);
    return rules;
}

bool FeedCellRules::isDesktop()
{
    return HostPlatform::isMacOS() || HostPlatform::isWindows();
}

FeedCellRules::Layout FeedCellRules::layoutOf(const FeedBeanData &feed, bool desktop)
{
    if (!feed.isSubscribeShowBigVideoStyle()) {
        return Layout::article;
    }
    if (feed.isVideo() && desktop) {
        return Layout::article;
    }
    return Layout::large;
}

QString FeedCellRules::feedText(const FeedBeanData &feed)
{
    return feed.type == 0 ? feed.title.value_or(QString()) : feed.text.value_or(QString());
}

FeedCellRules::PictureFlag FeedCellRules::pictureFlag(const FeedBeanDataImage &image)
{
    if (image.width && image.height && *image.width > 0 && double(*image.height) / double(*image.width) >= 3.0) {
        return PictureFlag::longPicture;
    }
    if (image.url && image.url->right(4) == QLatin1String(".gif")) {
        return PictureFlag::animated;
    }
    return PictureFlag::none;
}

double FeedCellRules::tileSize(double width, bool desktop)
{
    const double t = (width - 28 - 14) / 3;
    return std::max(0.0, desktop ? std::min(t, 375.0) : t);
}

void FeedCellRules::applyTap(FeedBeanData &feed)
{
    if (const auto count = feed.readCount()) {
        feed.setReadCount(*count + 1);
    }
    if (!feed.isLocalReadValue()) {
        feed.setIsFeedRead(true);
    }
}

void FeedCellRules::applyCommentEvent(FeedBeanData &feed, const CommentFeedEvent &event)
{
    const qint64 count = feed.commentNum().value_or(0);
    feed.setCommentNum(event.type == PostFeedCommentType::comment ? count + 1 : count - 1);
}

TrackPage FeedCellRules::topicSourcePage(CurrentPage page)
{
    switch (page) {
    case CurrentPage::recentReadPage:
        return TrackPage::footPrint;
    case CurrentPage::myCollection:
        return TrackPage::favorites;
    default:
        return TrackPage::subscribe;
    }
}

namespace {
QString flagText(FeedCellRules::PictureFlag flag)
{
    switch (flag) {
    case FeedCellRules::PictureFlag::longPicture:
        return QStringLiteral("长图");
    case FeedCellRules::PictureFlag::animated:
        return QStringLiteral("动图");
    default:
        return {};
    }
}
} // namespace

// Keys: layout ("large" | "article"), pureText, text, media ("single" | "pictures" | "video" |
// "none"), single {url, width, height, longPicture, flag}, tiles [{url, flag}], pictureCount, more,
// cover, coverIsPicture, play, hasTopic, topicTitle, topicIcon, eventTopic, read.
QVariantMap FeedCellRules::describe(const QVariant &value) const
{
    QVariantMap out;
    if (!value.canConvert<FeedBeanData>()) {
        return out;
    }
    const FeedBeanData feed = value.value<FeedBeanData>();
    const Layout layout = layoutOf(feed, isDesktop());
    const int kind = feed.contentTypeValue();
    const bool pureText = feed.isPureText();
    out[QStringLiteral("layout")] = layout == Layout::large ? QStringLiteral("large") : QStringLiteral("article");
    out[QStringLiteral("pureText")] = pureText;
    out[QStringLiteral("text")]
        = (layout == Layout::large && pureText) ? feed.text.value_or(QString()) : feedText(feed);

    const std::vector<FeedBeanDataImage> images = feed.images.value_or(std::vector<FeedBeanDataImage>());
    const int count = int(images.size());
    QString media = QStringLiteral("none");
    if (kind == 1 && count == 1) {
        media = QStringLiteral("single");
        const FeedBeanDataImage &image = images.front();
        const PictureFlag flag = pictureFlag(image);
        out[QStringLiteral("single")] = QVariantMap {
            { QStringLiteral("url"), image.orig360 ? *image.orig360 : image.url.value_or(QString()) },
            { QStringLiteral("width"), image.uiWidth() },
            { QStringLiteral("height"), image.uiHeight() },
            { QStringLiteral("longPicture"), flag == PictureFlag::longPicture },
            { QStringLiteral("flag"), flagText(flag) },
        };
    } else if (kind == 1 && count > 1) {
        media = QStringLiteral("pictures");
        QVariantList tiles;
        for (int i = 0; i < tileCount(count); ++i) {
            const FeedBeanDataImage &image = images[size_t(i)];
            tiles.append(QVariantMap {
                { QStringLiteral("url"), image.thumbnail ? *image.thumbnail : image.url.value_or(QString()) },
                { QStringLiteral("flag"), flagText(pictureFlag(image)) },
                { QStringLiteral("more"), showMore(count, i) },
            });
        }
        out[QStringLiteral("tiles")] = tiles;
    } else if (kind == 2 && feed.videos && !feed.videos->empty()) {
        media = QStringLiteral("video");
    }
    out[QStringLiteral("media")] = media;
    out[QStringLiteral("pictureCount")] = count;
    out[QStringLiteral("more")] = count > 3;
    out[QStringLiteral("cover")] = feed.displayUrlText();
    out[QStringLiteral("coverIsPicture")] = kind == 1;
    out[QStringLiteral("play")] = kind == 2;

    const bool hasTopic = feed.topic.has_value();
    out[QStringLiteral("hasTopic")] = hasTopic;
    out[QStringLiteral("topicTitle")] = hasTopic ? feed.topic->titleText() : QString();
    out[QStringLiteral("topicIcon")] = hasTopic ? feed.topic->iconText() : QString();
    out[QStringLiteral("topicDescription")] = hasTopic ? feed.topic->description.value_or(QString()) : QString();
    const QString title = feed.title.value_or(QString());
    out[QStringLiteral("recommendTitle")] = title.isEmpty() ? feed.text.value_or(QString()) : title;
    out[QStringLiteral("eventTopic")] = hasTopic && feed.topic->kind == 1;
    out[QStringLiteral("read")] = feed.isLocalReadValue();
    return out;
}

QVariantList FeedCellRules::galleryImages(const QVariant &value) const
{
    QVariantList out;
    if (!value.canConvert<FeedBeanData>()) {
        return out;
    }
    const FeedBeanData feed = value.value<FeedBeanData>();
    for (const FeedBeanDataImage &image : feed.images.value_or(std::vector<FeedBeanDataImage>())) {
        out.append(QVariantMap {
            { QStringLiteral("url"), image.url.value_or(QString()) },
            { QStringLiteral("width"), image.width.value_or(0) },
            { QStringLiteral("height"), image.height.value_or(0) },
        });
    }
    return out;
}

QVariant FeedCellRules::routeTopic(const QVariant &value) const
{
    if (!value.canConvert<FeedBeanData>()) {
        return {};
    }
    const FeedBeanData feed = value.value<FeedBeanData>();
    if (!feed.topic) {
        return {};
    }
    const FeedBeanDataTopic &t = *feed.topic;
    if (!t.id || !t.title || !t.icon || !t.kind) {
        return {};
    }
    TopicBeanData topic(t.id, t.title, std::nullopt, t.icon, std::nullopt, t.kind);
    return QVariant::fromValue(topic);
}

QVariant FeedCellRules::recommendTopic(const QVariant &value) const
{
    if (!value.canConvert<FeedBeanData>()) {
        return {};
    }
    const FeedBeanData feed = value.value<FeedBeanData>();
    if (!feed.topic || !feed.topic->id) {
        return {};
    }
    const FeedBeanDataTopic &t = *feed.topic;
    TopicBeanData topic(t.id, t.title, t.description, t.icon, std::nullopt, t.kind);
    topic.setIsSubscribed(t.isSubscribedValue());
    return QVariant::fromValue(topic);
}

int FeedCellRules::topicSourcePageOf(const QVariant &value) const
{
    if (!value.canConvert<FeedBeanData>()) {
        return int(TrackPage::subscribe);
    }
    return int(topicSourcePage(value.value<FeedBeanData>().currentPage));
}
