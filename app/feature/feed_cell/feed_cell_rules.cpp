/*
 * Turns one feed record into the plain values a feed cell shows, and changes the record on a tap
 * or a comment. The static rules work on the record or picture they are given and hold no state;
 * the invokable methods taking a QVariant first unpack a FeedBeanData and answer with an empty or
 * default value when that is impossible. describe is the main path: it settles the layout, picks
 * the text from it, then fills the media part by content type with pictureFlag, tileCount and
 * showMore. It reads a copy, so only applyTap and applyCommentEvent alter a caller's record.
 */
#include "feature/feed_cell/feed_cell_rules.h"

#include "common/platform/host_platform.h"
#include "feature/comment/comment_events.h"

#include <QQmlEngine>

FeedCellRules *FeedCellRules::create(QQmlEngine *, QJSEngine *)
{
    auto *rules = new FeedCellRules;
    // The QML engine deletes the object together with itself. That fits because each call makes a
    // new instance and the class has no fields to share.
    QQmlEngine::setObjectOwnership(rules, QQmlEngine::JavaScriptOwnership);
    return rules;
}

bool FeedCellRules::isDesktop()
{
    return HostPlatform::isMacOS() || HostPlatform::isWindows();
}

FeedCellLayout::Value FeedCellRules::layoutOf(const FeedBeanData &feed, bool desktop)
{
    // This test comes first, so the video exception matters only to items that pass it: such a
    // video is Article on desktop and Large elsewhere.
    if (!feed.isSubscribeShowBigVideoStyle()) {
        return FeedCellLayout::Article;
    }
    if (feed.isVideo() && desktop) {
        return FeedCellLayout::Article;
    }
    return FeedCellLayout::Large;
}

QString FeedCellRules::feedText(const FeedBeanData &feed)
{
    return feed.type == 0 ? feed.title.value_or(QString()) : feed.text.value_or(QString());
}

FeedCellRules::PictureFlag FeedCellRules::pictureFlag(const FeedBeanDataImage &image)
{
    // The width must be above 0 before it divides. 100 x 300 gives exactly 3.0 and is long, 100 x
    // 299 is not. The ratio is tested before the suffix, so a tall GIF counts as long, not as
    // animated.
    if (image.width && image.height && *image.width > 0 && double(*image.height) / double(*image.width) >= 3.0) {
        return PictureFlag::longPicture;
    }
    // The comparison is case-sensitive and looks at the last four characters only, so a URL with a
    // query after ".gif" gets no flag.
    if (image.url && image.url->right(4) == QLatin1String(".gif")) {
        return PictureFlag::animated;
    }
    return PictureFlag::none;
}

double FeedCellRules::tileSize(double width, bool desktop)
{
    // 42 units go to margins and gaps before the rest is split in three: width 390 gives 116. On
    // desktop 1200 would give 386 and is cut to 375; a width below 42 would go negative and
    // becomes 0.
    const double t = (width - 28 - 14) / 3;
    return std::max(0.0, desktop ? std::min(t, 375.0) : t);
}

void FeedCellRules::applyTap(FeedBeanData &feed)
{
    // The count rises on each tap, also for an item already read here; the check below guards only
    // the read flag.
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
    // Any type other than comment is taken as a deletion, so an absent count followed by one
    // becomes -1.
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

FeedCellDescription FeedCellRules::describe(const QVariant &value) const
{
    FeedCellDescription out;
    if (!value.canConvert<FeedBeanData>()) {
        return out;
    }
    const FeedBeanData feed = value.value<FeedBeanData>();
    const int kind = feed.contentTypeValue();
    out.layout = layoutOf(feed, isDesktop());
    out.pureText = feed.isPureText();
    // A large card of pure text shows the text even when feedText would choose the title because
    // the type is 0.
    out.text = (out.layout == FeedCellLayout::Large && out.pureText) ? feed.text.value_or(QString()) : feedText(feed);

    const std::vector<FeedBeanDataImage> images = feed.images.value_or(std::vector<FeedBeanDataImage>());
    const int count = int(images.size());
    // Exactly one picture is shown alone with its display size; two or more go to the grid. With
    // none, media keeps its default.
    if (kind == 1 && count == 1) {
        out.media = FeedCellMedia::Single;
        const FeedBeanDataImage &image = images.front();
        const PictureFlag flag = pictureFlag(image);
        out.single.url = image.orig360 ? *image.orig360 : image.url.value_or(QString());
        out.single.width = image.uiWidth();
        out.single.height = image.uiHeight();
        out.single.longPicture = flag == PictureFlag::longPicture;
        out.single.flag = flagText(flag);
    } else if (kind == 1 && count > 1) {
        out.media = FeedCellMedia::Pictures;
        // Five pictures give three tiles, and showMore marks the tile at index 2. With exactly
        // three pictures no tile is marked.
        for (int i = 0; i < tileCount(count); ++i) {
            const FeedBeanDataImage &image = images[size_t(i)];
            FeedCellPicture tile;
            tile.url = image.thumbnail ? *image.thumbnail : image.url.value_or(QString());
            tile.flag = flagText(pictureFlag(image));
            tile.more = showMore(count, i);
            out.tiles.append(QVariant::fromValue(tile));
        }
    } else if (kind == 2 && feed.videos && !feed.videos->empty()) {
        out.media = FeedCellMedia::Video;
    }
    // The full number of pictures, not of tiles: 5 stays 5 here while tiles holds 3.
    out.pictureCount = count;
    out.more = count > 3;
    out.cover = feed.displayUrlText();
    out.coverIsPicture = kind == 1;
    out.play = kind == 2;

    out.hasTopic = feed.topic.has_value();
    if (out.hasTopic) {
        out.topicTitle = feed.topic->titleText();
        out.topicIcon = feed.topic->iconText();
        out.topicDescription = feed.topic->description.value_or(QString());
        out.eventTopic = feed.topic->kind == 1;
    }
    const QString title = feed.title.value_or(QString());
    // Falls back on an empty title as well as an absent one, unlike feedText, which goes by type
    // alone.
    out.recommendTitle = title.isEmpty() ? feed.text.value_or(QString()) : title;
    out.read = feed.isLocalReadValue();
    return out;
}

QVariantList FeedCellRules::galleryImages(const QVariant &value) const
{
    QVariantList out;
    if (!value.canConvert<FeedBeanData>()) {
        return out;
    }
    const FeedBeanData feed = value.value<FeedBeanData>();
    // Keeps the record's order and is not cut to three, so a tile's index in the grid is also its
    // index here.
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
    // Tests presence only: an empty title or a kind of 0 still passes.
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
    // Only the id is required here; a missing title, icon or kind is passed on as absent, where
    // routeTopic would refuse the topic.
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
