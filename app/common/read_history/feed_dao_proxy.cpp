#include "common/read_history/feed_dao_proxy.h"

#include "common/database/app_database.h"
#include "common/database/database_exception.h"
#include "common/database/database_util.h"
#include "common/database/feed_dao.h"
#include "common/database/sql_statement.h"
#include "common/event_bus/event_bus_util.h"
#include "common/read_history/feed_delete_event.h"
#include "common/utils/log.h"
#include "common/utils/time_util.h"

#include <QSqlRecord>

namespace {

// Waits for a build still running at start-up rather than failing the first screen's lookups.
QCoro::Task<std::shared_ptr<AppDatabase>> openDatabase()
{
    std::shared_ptr<AppDatabase> db = co_await DatabaseUtil::databaseWhenBuilt();
    if (!db)
        throw DatabaseException(QStringLiteral("the local database is not open"));
    co_return db;
}

// A use that met a damaged file (header intact, pages malformed) sets it aside and starts a fresh
// one: every later use on it would fail the same way, at every start. The use itself still fails.
void noteFailure(const std::shared_ptr<AppDatabase> &db, const DatabaseException &e)
{
    if (e.damagedFile())
        DatabaseUtil::setAsideDamaged(db, e.message());
}

std::optional<qint64> rowCount(const AppDatabase &db)
{
    const QString sql = QStringLiteral("SELECT count(*) FROM FeedBeanData");
    QSqlQuery query = SqlStatement::run(db.database(), sql);
    if (!query.next())
        return std::nullopt;
    const QVariant count = query.value(query.record().indexOf(QStringLiteral("count(*)")));
    if (count.isNull())
        return std::nullopt;
    return count.toLongLong();
}

} // namespace

FeedDaoProxy &FeedDaoProxy::get()
{
    static FeedDaoProxy proxy;
    return proxy;
}

QCoro::Task<void> FeedDaoProxy::insertFeed(std::shared_ptr<FeedBeanData> feed)
{
    if (!feed)
        throw std::invalid_argument("FeedDaoProxy::insertFeed: no record");
    // The table's key: a row without one would be stored under a number SQLite makes up.
    if (!feed->id)
        throw std::invalid_argument("FeedDaoProxy::insertFeed: the item has no id");
    std::shared_ptr<AppDatabase> db = co_await openDatabase();
    try {
        const std::optional<qint64> count = rowCount(*db);
        if (count && *count > kCapacity) {
            const qint64 excess = *count - kCapacity;
            co_await db->feedDao().deleteFeeds(excess);
        }
        const qint64 now = TimeUtil::currentTimeStamp();
        // Rows read while the clock ran ahead (an earlier version took any time a reply gave) would
        // stay above everything read after the clock came right; they are brought back to just
        // before this read.
        SqlStatement::run(db->database(),
            QStringLiteral(
                "UPDATE FeedBeanData SET readTime = ?1, readTimeNew = ?2 WHERE readTime >= ?3 OR readTimeNew >= ?4"),
            { now - 1, now - 1, now, now });
        feed->setIsFeedRead(true);
        feed->setReadTime(now);
        FeedBeanData row = *feed;
        co_await db->feedDao().insertFeed(row);
    } catch (const DatabaseException &e) {
        noteFailure(db, e);
        throw;
    }
}

QCoro::Task<void> FeedDaoProxy::deleteFeed(qint64 feedId)
{
    EventBusUtil::fire(FeedDeleteEvent { feedId });
    std::shared_ptr<AppDatabase> db = co_await openDatabase();
    try {
        co_await db->feedDao().deleteFeed(feedId);
    } catch (const DatabaseException &e) {
        noteFailure(db, e);
        throw;
    }
}

QCoro::Task<std::shared_ptr<FeedBeanData>> FeedDaoProxy::parseReadFeed(std::shared_ptr<FeedBeanData> feed)
{
    QList<std::shared_ptr<FeedBeanData>> one { feed };
    QList<std::shared_ptr<FeedBeanData>> marked = co_await parseReadFeeds(one);
    Q_UNUSED(marked);
    co_return feed;
}

QCoro::Task<QList<std::shared_ptr<FeedBeanData>>> FeedDaoProxy::parseReadFeeds(
    QList<std::shared_ptr<FeedBeanData>> feeds)
{
    if (feeds.isEmpty())
        co_return feeds;
    std::shared_ptr<AppDatabase> db = co_await DatabaseUtil::databaseWhenBuilt();
    if (!db) {
        qCInfo(lcApp) << "read history: database not open, list left unmarked";
        co_return feeds;
    }
    QList<qint64> ids;
    ids.reserve(feeds.size());
    for (const std::shared_ptr<FeedBeanData> &feed : feeds) {
        if (!feed || !feed->id) {
            qCInfo(lcApp) << "read history: item without id skipped";
            continue;
        }
        ids << *feed->id;
    }
    // One lookup for the whole list: a list shown is marked in one go, not item by item.
    QSet<qint64> stored;
    try {
        stored = co_await db->feedDao().findStoredIds(ids);
    } catch (const DatabaseException &e) {
        noteFailure(db, e);
        if (!e.damagedFile())
            throw;
        // Nothing of the damaged file can be read, and the fresh one holds no read yet.
        qCInfo(lcApp) << "read history: damaged database, list left unmarked";
    }
    for (const std::shared_ptr<FeedBeanData> &feed : feeds) {
        if (feed && feed->id && stored.contains(*feed->id))
            feed->setIsFeedRead(true);
    }
    co_return feeds;
}

QCoro::Task<std::vector<FeedBeanData>> FeedDaoProxy::findFeedsByOffset(qint64 offset)
{
    std::shared_ptr<AppDatabase> db = co_await openDatabase();
    std::vector<FeedBeanData> rows;
    try {
        rows = co_await db->feedDao().findFeedsByOffset(offset);
    } catch (const DatabaseException &e) {
        noteFailure(db, e);
        throw;
    }
    co_return rows;
}

QCoro::Task<std::optional<FeedBeanData>> FeedDaoProxy::findFeedBeanDataById(qint64 feedId)
{
    std::shared_ptr<AppDatabase> db = co_await openDatabase();
    std::optional<FeedBeanData> found;
    try {
        found = co_await db->feedDao().findFeedBeanDataById(feedId);
    } catch (const DatabaseException &e) {
        noteFailure(db, e);
        throw;
    }
    co_return found;
}
