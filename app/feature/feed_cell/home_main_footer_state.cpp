/*
 * Keeps a private copy of one feed item and derives the footer's texts from it. setFeed replaces
 * the copy, comment events adjust its count in between, and both end in the one changed signal
 * that makes QML read the properties again.
 */
#include "feature/feed_cell/home_main_footer_state.h"

#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "feature/comment/comment_events.h"
#include "feature/comment/live_comment_counts.h"
#include "feature/feed_cell/feed_cell_rules.h"

HomeMainFooterState::HomeMainFooterState(QObject *parent)
    : QObject(parent)
{
    LiveCommentCounts::ensure();
    EventBusUtil::listen<CommentFeedEvent>(this, [this](const CommentFeedEvent &e) { onComment(e); });
}

void HomeMainFooterState::setFeed(const QVariant &feed)
{
    // A value that is not a feed clears the footer instead of leaving the former item's numbers.
    m_feed = feed.canConvert<FeedBeanData>() ? feed.value<FeedBeanData>() : FeedBeanData();
    // Formatted once per item; comment events do not refresh it.
    m_time = m_feed.formatShowTimeInCurrentPage();
    Q_EMIT changed();
}

QString HomeMainFooterState::zolText() const
{
    if (m_feed.zols.value_or(0) <= 0) {
        return {};
    }
    // Formats a copy, which leaves m_feed untouched in this const method.
    FeedBeanData copy = m_feed;
    return copy.zolShow() + QStringLiteral("点赞");
}

QString HomeMainFooterState::commentText() const
{
    if (m_feed.commentNumValue() <= 0) {
        return {};
    }
    FeedBeanData copy = m_feed;
    return copy.commentShow() + QStringLiteral("评论");
}

void HomeMainFooterState::onComment(const CommentFeedEvent &event)
{
    // A live item counts the comment itself; the cell hands its footer the new values.
    if (!m_feed.id || *m_feed.id != event.feedId || LiveRecords::get().feed(event.feedId)) {
        return;
    }
    FeedCellRules::applyCommentEvent(m_feed, event);
    Q_EMIT changed();
}
