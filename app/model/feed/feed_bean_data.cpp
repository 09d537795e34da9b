/*
 * Maps a feed item whose keys may arrive in two spellings, and derives the texts, addresses and
 * lists used to display it. Both spellings of a key, such as push_time and pushTime, fill separate
 * members, and the formatting methods mostly go through accessors like pushTime() and
 * contentType() instead of picking one member. Time texts are kept in memo members once made,
 * while count texts are rebuilt on each call. The list and record getters hand out copies wrapped
 * in QVariant.
 */
#include "model/feed/feed_bean_data.h"

#include "common/utils/string_extension.h"
#include "model/generated/json/base/json_convert_engine.h"

using F = FeedBeanData;
// clang-format off
LUMO_JSON_TABLE(FeedBeanData, feedBeanData,
    jsonField("topic", &F::topic),
    jsonField("source", &F::source),
    jsonField("id", &F::id),
    jsonField("id_str", &F::idStr),
    jsonField("idStr", &F::newIdStr),
    jsonField("title", &F::title),
    jsonField("text", &F::text),
    jsonField("images", &F::images),
    jsonField("videos", &F::videos),
    jsonField("url", &F::url),
    jsonField("type", &F::type),
    jsonField("renderStyles", &F::renderStyles),
    jsonField("render_styles", &F::render_styles),
    jsonField("content_type", &F::oldContentType),
    jsonField("contentType", &F::newContentType),
    jsonField("like_type", &F::oldLikeType),
    jsonField("likeType", &F::newLikeType),
    jsonField("read_type", &F::oldReadType),
    jsonField("readType", &F::newReadType),
    jsonField("displayTime", &F::displayTime),
    jsonField("read_count", &F::oldReadCount),
    jsonField("readCount", &F::newReadCount),
    jsonField("push_time", &F::pushTimeOld),
    jsonField("pushTime", &F::pushTimeNew),
    jsonField("is_read", &F::isReadOld),
    jsonField("isRead", &F::isReadNew),
    jsonField("read_time", &F::readTimeOld),
    jsonField("readTime", &F::readTimeNew),
    jsonField("share_url", &F::shareUrlOld),
    jsonField("shareUrl", &F::shareUrlNew),
    jsonField("tags", &F::tags),
    jsonField("highlight_field", &F::highlightFieldOld),
    jsonField("highlightField", &F::highlightFieldNew),
    jsonField("zols", &F::zols),
    jsonField("highlight_style", &F::highlightStyleOld),
    jsonField("highlightStyle", &F::highlightStyleNew),
    jsonField("original_url", &F::originalUrlOld),
    jsonField("originalUrl", &F::originalUrlNew),
    jsonField("share_info", &F::shareInfoOld),
    jsonField("shareInfo", &F::shareInfoNew),
    jsonField("collected_num", &F::collectedNumOld),
    jsonField("collectedNum", &F::collectedNumNew),
    jsonField("is_collected", &F::isCollectedOld),
    jsonField("isCollected", &F::isCollectedNew),
    jsonField("comment_num", &F::commentNumOld),
    jsonField("commentNum", &F::commentNumNew),
    jsonField("topics", &F::topics),
    jsonField("desc", &F::desc),
    jsonField("params", &F::params),
    jsonField("scheme", &F::scheme),
    jsonField("icon", &F::icon),
    jsonField("kind", &F::kind),
    jsonField("feeds", &F::feeds),
    jsonField("isLocalRead", &F::isLocalRead))
// clang-format on

namespace {
// Drops elements that hold no value and keeps the order of the rest: 1, empty, 3 becomes 1, 3.
// Positions in the result may therefore differ from those in the source list.
QList<qint64> readable(const IntList &list)
{
    QList<qint64> out;
    for (const auto &e : list) {
        if (e)
            out.append(*e);
    }
    return out;
}

bool containsOne(const std::optional<IntList> &list)
{
    // Comparing an empty optional with 1 is false, so no separate check for a value is needed. An
    // absent list also gives false.
    return list && std::any_of(list->begin(), list->end(), [](const auto &e) { return e == 1; });
}

// An absent list and an empty one look the same to the caller. The variants hold copies, so
// changing one does not alter the bean.
template <class T> QVariantList variantList(const std::optional<std::vector<T>> &list)
{
    QVariantList out;
    if (list) {
        for (const auto &e : *list)
            out.append(QVariant::fromValue(e));
    }
    return out;
}
} // namespace

std::optional<QList<qint64>> FeedBeanData::renders()
{
    const auto &list = preferNewField(renderStyles, render_styles);
    // Absent stays distinct from empty: a list holding only unreadable elements comes back as an
    // empty list, not as nullopt.
    if (!list)
        return std::nullopt;
    return readable(*list);
}

// Overwrites the old-spelling members with the new ones as they stand, so a new member without a
// value also clears its old partner. Only these eight pairs are brought into line; others, such as
// the comment and collection counts, keep their old members.
void FeedBeanData::updateFeedNewToOld()
{
    readTimeOld = readTimeNew;
    oldContentType = newContentType;
    oldLikeType = newLikeType;
    oldReadType = newReadType;
    oldReadCount = newReadCount;
    pushTimeOld = pushTimeNew;
    isReadOld = isReadNew;
    shareUrlOld = shareUrlNew;
}

bool FeedBeanData::isVideoDetail() const
{
    // Either spelling may carry the list; an unreadable element never matches.
    return containsOne(renderStyles) || containsOne(render_styles);
}

// Picks the preview address by content type: 1 takes the first image, 2 the first video's cover.
// There is no crossover, so type 1 without images gives an empty string even if videos are
// present.
QString FeedBeanData::displayUrl()
{
    const auto kind = contentType();
    if (kind == 1 && images && !images->empty()) {
        const auto &first = images->front();
        // The thumbnail wins whenever it is present, even if its text is empty; the full address
        // is used only when it is absent.
        return first.thumbnail ? *first.thumbnail : first.url.value_or(QString());
    }
    if (kind == 2 && videos && !videos->empty())
        return videos->front().coverUrl().value_or(QString());
    return QString();
}

// The const counterpart of displayUrl(), built on peekContentType() and videoCoverText(). The
// selection rules are repeated here, so a change to one method belongs in the other too.
QString FeedBeanData::displayUrlText() const
{
    const auto kind = peekContentType();
    if (kind == 1 && images && !images->empty()) {
        const auto &first = images->front();
        return first.thumbnail ? *first.thumbnail : first.url.value_or(QString());
    }
    if (kind == 2 && videos && !videos->empty())
        return videos->front().videoCoverText();
    return QString();
}

QVariantList FeedBeanData::imageList() const
{
    return variantList(images);
}
QVariantList FeedBeanData::videoList() const
{
    return variantList(videos);
}
QVariantList FeedBeanData::tagList() const
{
    return variantList(tags);
}
QVariant FeedBeanData::topicValue() const
{
    // An absent topic gives an invalid QVariant, which callers can tell apart from a topic with
    // empty fields.
    return topic ? QVariant::fromValue(*topic) : QVariant();
}
QVariant FeedBeanData::sourceValue() const
{
    return source ? QVariant::fromValue(*source) : QVariant();
}

// Args is taken by value so its strings and lists can be moved into the members. Members not
// listed, among them displayTime, tags and the comment and collection counts, are not set from it.
// Of the two id texts only newIdStr, the one read from the idStr key, is passed on.
FeedBeanData::FeedBeanData(Args args)
    : topic(std::move(args.topic))
    , source(std::move(args.source))
    , id(args.id)
    , newIdStr(std::move(args.newIdStr))
    , title(std::move(args.title))
    , text(std::move(args.text))
    , images(std::move(args.images))
    , videos(std::move(args.videos))
    , url(std::move(args.url))
    , type(args.type)
    , renderStyles(std::move(args.renderStyles))
    , render_styles(std::move(args.render_styles))
    , oldContentType(args.oldContentType)
    , newContentType(args.newContentType)
    , oldLikeType(args.oldLikeType)
    , newLikeType(args.newLikeType)
    , oldReadType(args.oldReadType)
    , newReadType(args.newReadType)
    , oldReadCount(args.oldReadCount)
    , newReadCount(args.newReadCount)
    , pushTimeOld(args.pushTimeOld)
    , pushTimeNew(args.pushTimeNew)
    , isReadOld(args.isReadOld)
    , isReadNew(args.isReadNew)
    , readTimeOld(args.readTimeOld)
    , readTimeNew(args.readTimeNew)
    , shareUrlOld(std::move(args.shareUrlOld))
    , shareUrlNew(std::move(args.shareUrlNew))
    , zols(args.zols)
    , isLocalRead(args.isLocalRead)
{
}

QString FeedBeanData::formatShowTimeInCurrentPage()
{
    // A stored text is returned as it is, whatever currentPage or the times hold by then, so these
    // must be set before the first call.
    if (!memoShowTime) {
        const bool byDisplayTime
            = currentPage == CurrentPage::topicDetailPage || currentPage == CurrentPage::homeSubscribeFeedPage;
        // The two pages named above use displayTime, the others the push time. Neither falls back
        // on the other: a topic detail page without displayTime shows nothing even if a push time
        // exists.
        const std::optional<qint64> time = byDisplayTime ? displayTime : pushTime();
        // Without a time the memo stays unset, so a later call tries again once the time has
        // arrived.
        if (time) {
            memoShowTime = StringExtension::formatShowTime(*time, currentPage);
        }
    }
    return memoShowTime.value_or(QString());
}

QString FeedBeanData::formatEventDayHourMinuteTime()
{
    // Formats displayTime regardless of the page, and only while no text is stored. A missing time
    // gives an empty string and leaves the memo open for a later call.
    if (!memoEventTime && displayTime) {
        memoEventTime = StringExtension::formatFromEventAndComment(*displayTime);
    }
    return memoEventTime.value_or(QString());
}

namespace {
// An absent count gives an empty text, while a count of 0 still goes through the formatter.
QString countText(const std::optional<qint64> &count)
{
    return count ? StringExtension::formatCommonNumber(*count) : QString();
}
} // namespace

QString FeedBeanData::zolShow()
{
    // Assigned on every call, unlike the time memos, so a changed count shows at the next call.
    // The assignment also guarantees a value for the dereference below.
    memoZolShow = countText(zols);
    return *memoZolShow;
}

QString FeedBeanData::commentShow()
{
    // Reads through commentNum(), since the count has an old and a new member.
    memoCommentShow = countText(commentNum());
    return *memoCommentShow;
}

QString FeedBeanData::collectShow()
{
    // Follows the same pattern as commentShow(): the accessor deals with the two spellings and the
    // text is made afresh.
    memoCollectShow = countText(collectedNum());
    return *memoCollectShow;
}
