#pragma once

#include "model/feed/feed_bean_data.h"

#include <QList>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

// The read history: the one way into the feed table of the local database. Records are shared with the
// lists that show them, so marking one here shows at once wherever it is displayed.
//
// Every operation fails with DatabaseException when the database did not open, except read marking:
// marking is optional work, so without a database lists come back unmarked, and an item without an id is
// skipped rather than failing the whole list. An operation that finds the file damaged (its
// exception's damagedFile()) has it set aside and a fresh one started (DatabaseUtil::setAsideDamaged),
// so the next operation works again; it fails itself, except marking, whose list comes back unmarked.
class FeedDaoProxy
{
public:
    // Rows kept before an insertion; the table holds at most one more after it.
    static constexpr qint64 kCapacity = 1000;

    static FeedDaoProxy &get();

    // Records an opened item: trims the history to kCapacity rows (earliest read first), marks the record
    // read with the server-corrected time of now and stores it, replacing an older row of the same id.
    // A record without an id is refused before anything changes.
    QCoro::Task<void> insertFeed(std::shared_ptr<FeedBeanData> feed);
    // Announces FeedDeleteEvent (also for an id that is not stored), then deletes the row.
    QCoro::Task<void> deleteFeed(qint64 feedId);
    // Marks the record read when its id is in the history; never clears the flag.
    QCoro::Task<std::shared_ptr<FeedBeanData>> parseReadFeed(std::shared_ptr<FeedBeanData> feed);
    // The same for each element, in one lookup for the list; gives the same records.
    QCoro::Task<QList<std::shared_ptr<FeedBeanData>>> parseReadFeeds(QList<std::shared_ptr<FeedBeanData>> feeds);
    QCoro::Task<std::vector<FeedBeanData>> findFeedsByOffset(qint64 offset);
    QCoro::Task<std::optional<FeedBeanData>> findFeedBeanDataById(qint64 feedId);

private:
    FeedDaoProxy() = default;
};
