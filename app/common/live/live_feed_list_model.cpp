/*
 * Hands out copies of shared feed records, each marked with this list's page kind and its own time
 * texts. The roles, feedOf() and feedAt() all build their copy in shown(), so a row reads the same
 * by whichever way it is fetched. The base model calls released() once a record has left the rows,
 * which drops its texts.
 */
#include "common/live/live_feed_list_model.h"

LiveFeedListModel::LiveFeedListModel(CurrentPage page, QObject *parent)
    : LiveListModel(parent)
    , m_page(page)
{
}

LiveFeedListModel::~LiveFeedListModel() = default;

FeedBeanData LiveFeedListModel::shown(const LiveFeed &live) const
{
    FeedBeanData feed = *live.record();
    feed.currentPage = m_page;
    // Texts another list made follow that list's rule; this row keeps its own once made.
    RowTexts &texts = m_texts[&live];
    feed.memoShowTime = texts.showTime;
    feed.memoEventTime = texts.eventTime;
    feed.formatShowTimeInCurrentPage();
    feed.formatEventDayHourMinuteTime();
    texts.showTime = feed.memoShowTime;
    texts.eventTime = feed.memoEventTime;
    return feed;
}

QVariant LiveFeedListModel::feedOf(LiveFeed *live) const
{
    // QML may still hold a record that has left the list; calling shown() for it would store texts
    // that no later released() clears.
    if (!live || rowOf(live->id()) < 0) {
        return {};
    }
    return QVariant::fromValue(shown(*live));
}

std::optional<FeedBeanData> LiveFeedListModel::feedAt(int row) const
{
    const QSharedPointer<LiveFeed> live = at<LiveFeed>(row);
    if (!live) {
        return std::nullopt;
    }
    return shown(*live);
}

std::vector<FeedBeanData> LiveFeedListModel::feeds() const
{
    std::vector<FeedBeanData> out;
    out.reserve(size_t(count()));
    for (int row = 0; row < count(); ++row) {
        // Rows that are not feeds are skipped, so a position in the result can differ from the row
        // number.
        if (std::optional<FeedBeanData> feed = feedAt(row)) {
            out.push_back(std::move(*feed));
        }
    }
    return out;
}

QVariant LiveFeedListModel::extraData(const LiveRecord &record, int, int role) const
{
    const auto *live = qobject_cast<const LiveFeed *>(&record);
    if (!live) {
        return {};
    }
    switch (role) {
    case FeedRole:
        return QVariant::fromValue(shown(*live));
    case FeedIdRole:
        return live->idText();
    default:
        return {};
    }
}

QHash<int, QByteArray> LiveFeedListModel::extraRoles() const
{
    return { { FeedRole, "feed" }, { FeedIdRole, "feedId" } };
}

void LiveFeedListModel::released(const LiveRecord &record)
{
    // The key is a bare address, which a later record could reuse and then inherit these texts.
    m_texts.remove(&record);
}
