/*
 * Keeps the collected flag of a feed cell and sends its changes to the back end. setFeed() derives
 * the flag from the feed; toggle() flips it only once the request has succeeded, then signals the
 * cell and the owner of the record. m_feed itself is not rewritten, so setting the old feed again
 * brings the old flag back.
 */
#include "feature/feed_cell/common_feed_cell_state.h"

#include "common/track/track_manager.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/comment/comment_hooks.h"
#include "model/feed/feed_bean_data.h"

#include <QPointer>

CommonFeedCellState::CommonFeedCellState(QObject *parent)
    : QObject(parent)
{
}

void CommonFeedCellState::setFeed(const QVariant &feed)
{
    m_feed = feed;
    // A value that holds no feed counts as not collected.
    const bool collected = feed.canConvert<FeedBeanData>() && feed.value<FeedBeanData>().isCollectedValue();
    Q_EMIT feedChanged();
    if (collected != m_collected) {
        m_collected = collected;
        Q_EMIT collectedChanged();
    }
}

void CommonFeedCellState::toggleCollection(QObject *context)
{
    toggle(context);
}

QCoro::Task<void> CommonFeedCellState::toggle(QObject *context)
{
    if (m_busy || !m_feed.canConvert<FeedBeanData>()) {
        co_return;
    }
    // Copied before the wait, so the signal and the tracking name the feed that was tapped even if
    // setFeed() replaces m_feed meanwhile.
    const FeedBeanData feed = m_feed.value<FeedBeanData>();
    const qint64 feedId = feed.idValue();
    const bool wasCollected = m_collected;
    QPointer<CommonFeedCellState> self(this);
    QPointer<QObject> cell(context);
    m_busy = true;
    Q_EMIT busyChanged();
    bool ok = false;
    if (wasCollected) {
        ok = co_await CommentServices::deleteCollection(feedId);
    } else {
        ok = co_await CommentServices::addCollection(feedId);
    }
    if (!self) {
        co_return;
    }
    // Cleared before the cell is checked, so a cell that is gone does not leave the toggle
    // blocked.
    m_busy = false;
    Q_EMIT busyChanged();
    if (!cell) {
        co_return;
    }
    QString toast;
    if (ok) {
        toast = wasCollected ? QStringLiteral("移除收藏成功") : QStringLiteral("收藏成功");
        m_collected = !wasCollected;
        Q_EMIT collectedChanged();
        Q_EMIT collectionChanged(feedId, m_collected);
    } else {
        toast = wasCollected ? QStringLiteral("移除失败，请稍后重试") : QStringLiteral("收藏失败");
    }
    QZToastUtils::showToast(cell, toast);
    TrackManager::ClickArgs args;
    args.page = TrackPage::favorites;
    // "1" stands for adding and "0" for removing; the click is sent whether or not the request
    // succeeded.
    args.content = wasCollected ? QStringLiteral("0") : QStringLiteral("1");
    args.topicId = feed.topic && feed.topic->id ? QString::number(*feed.topic->id) : QString();
    args.feedId = feed.id ? QString::number(*feed.id) : QString();
    TrackManager::click(TrackClick::favorite, args);
}
