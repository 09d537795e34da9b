#pragma once

#include "common/track/track_enums.h"
#include "common/utils/current_page.h"
#include "feature/feed_cell/feed_cell_description.h"
#include "model/feed/feed_bean_data.h"

#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
struct CommentFeedEvent;

// The decisions of the feed cells, made once per build in C++ so the views only lay out: which
// layout an item takes, its texts, the picture grid with its flags, and what a tap or a comment
// event changes in the record.
class FeedCellRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class PictureFlag { none, longPicture, animated };

    static FeedCellRules *create(QQmlEngine *, QJSEngine *);

    // The card's layout: the large one for `type` 1 or videos, except that desktop builds show no
    // inline video and take the article layout for videos.
    static FeedCellLayout::Value layoutOf(const FeedBeanData &feed, bool desktop);
    // The title for `type` 0, else the text ("" when absent).
    static QString feedText(const FeedBeanData &feed);
    static PictureFlag pictureFlag(const FeedBeanDataImage &image);
    // Tiles of a grid of `count` pictures (at most three) and whether the third carries "更多".
    static int tileCount(int count) { return count > 3 ? 3 : count; }
    static bool showMore(int count, int tile) { return tile == 2 && count > 3; }
    // Side of a grid tile for a cell `width` wide; desktop builds keep it at most 375.
    static double tileSize(double width, bool desktop);
    // A tap on a card: one more read (both fields; an absent count stays absent), read here.
    static void applyTap(FeedBeanData &feed);
    // A comment posted (+1) or deleted (-1) on the item; an absent count counts as 0, no floor.
    static void applyCommentEvent(FeedBeanData &feed, const CommentFeedEvent &event);
    // The page reported when a topic line of a row shown on `page` is pressed.
    static TrackPage topicSourcePage(CurrentPage page);
    static bool isDesktop();

    // Everything a cell shows of `feed` (a FeedBeanData); an empty description for anything else.
    Q_INVOKABLE FeedCellDescription describe(const QVariant &feed) const;
    Q_INVOKABLE double gridTileSize(double width) const { return tileSize(width, isDesktop()); }
    // The item's pictures for the full-screen viewer: {url, width, height} with the pictures' own
    // sizes (not the display sizes, whose clamped ratio would hide a long picture).
    Q_INVOKABLE QVariantList galleryImages(const QVariant &feed) const;
    // The topic route's record for a topic line (a TopicBeanData), undefined when the item's topic
    // lacks its id, title, icon or kind.
    Q_INVOKABLE QVariant routeTopic(const QVariant &feed) const;
    // The topic of a recommended item for its subscribe button (a TopicBeanData with the item
    // topic's id, title, icon, kind, description and subscribed flag); undefined without a topic.
    Q_INVOKABLE QVariant recommendTopic(const QVariant &feed) const;
    Q_INVOKABLE int topicSourcePageOf(const QVariant &feed) const;

private:
    FeedCellRules() = default;
};
