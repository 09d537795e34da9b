/*
 * Moves a live item's comment count by one for each comment event, and ignores items without a
 * live record.
 */
#include "feature/comment/live_comment_counts.h"

#include "common/event_bus/event_bus_util.h"
#include "common/live/live_records.h"
#include "feature/comment/comment_events.h"

#include <QObject>

void LiveCommentCounts::ensure()
{
    // The static initialiser runs once, and the owner is never deleted, so the subscription lasts.
    static QObject *listener = [] {
        auto *owner = new QObject;
        EventBusUtil::listen<CommentFeedEvent>(owner, [](const CommentFeedEvent &event) {
            if (const QSharedPointer<LiveFeed> live = LiveRecords::get().feed(event.feedId)) {
                const qint64 count = live->record()->commentNum().value_or(0);
                live->setCommentNum(event.type == PostFeedCommentType::comment ? count + 1 : count - 1);
            }
        });
        return owner;
    }();
    Q_UNUSED(listener);
}
