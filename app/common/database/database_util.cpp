#include "common/database/database_util.h"

#include "common/database/app_database.h"
#include "common/database/app_database_builder.h"
#include "common/database/sql_statement.h"
#include "common/utils/app_quit.h"
#include "common/utils/log.h"

#include <QObject>
#include <qcorosignal.h>
#include <utility>

bool DatabaseUtil::_building = false;

std::shared_ptr<AppDatabase> &DatabaseUtil::held()
{
    static auto *database = new std::shared_ptr<AppDatabase>;
    return *database;
}

namespace {

// Tells the readers waiting for the build that it is over, one way or the other.
class BuildNotifier : public QObject
{
    Q_OBJECT
public:
    static BuildNotifier &get()
    {
        // Never destroyed: a QObject must not outlive the application into the static destructors.
        static auto *notifier = new BuildNotifier;
        return *notifier;
    }
Q_SIGNALS:
    void settled();
};

QList<Migration> allMigrations()
{
    return { DatabaseUtil::migration1to2(), DatabaseUtil::migration2to3(), DatabaseUtil::migration3to4() };
}

void runAll(const QSqlDatabase &db, std::initializer_list<const char *> statements)
{
    for (const char *sql : statements)
        SqlStatement::run(db, QString::fromLatin1(sql));
}

} // namespace

const Migration &DatabaseUtil::migration1to2()
{
    static const Migration migration { 1, 2, [](const QSqlDatabase &db) {
                                          runAll(db,
                                              {
                                                  "ALTER TABLE FeedBeanData ADD COLUMN newIdStr TEXT",
                                                  "ALTER TABLE FeedBeanData ADD COLUMN newContentType INTEGER",
                                                  "ALTER TABLE FeedBeanData ADD COLUMN newLikeType INTEGER",
                                                  "ALTER TABLE FeedBeanData ADD COLUMN newReadType INTEGER",
                                                  "ALTER TABLE FeedBeanData ADD COLUMN newDisplayTime TEXT",
                                                  "ALTER TABLE FeedBeanData ADD COLUMN newReadCount INTEGER",
                                                  "ALTER TABLE FeedBeanData ADD COLUMN pushTimeNew INTEGER",
                                                  "ALTER TABLE FeedBeanData ADD COLUMN isReadNew INTEGER",
                                                  "ALTER TABLE FeedBeanData ADD COLUMN readTimeNew INTEGER",
                                                  "ALTER TABLE FeedBeanData ADD COLUMN shareUrlNew TEXT",
                                              });
                                      } };
    return migration;
}

const Migration &DatabaseUtil::migration2to3()
{
    // Rebuilds the table through a copy, dropping the columns that are no longer kept (newDisplayTime).
    static const Migration migration { 2, 3, [](const QSqlDatabase &db) {
                                          runAll(db,
                                              {
                                                  "CREATE TABLE IF NOT EXISTS `FeedBeanDataTemp` (`topic` TEXT, "
                                                  "`source` TEXT, `id` INTEGER, `idStr` TEXT, `newIdStr` TEXT, "
                                                  "`title` TEXT, `text` TEXT, `images` TEXT, `videos` TEXT, `url` "
                                                  "TEXT, `type` INTEGER, `contentType` INTEGER, `newContentType` "
                                                  "INTEGER, `likeType` INTEGER, `newLikeType` INTEGER, `readType` "
                                                  "INTEGER, `newReadType` INTEGER, `readCount` INTEGER, "
                                                  "`newReadCount` INTEGER, `pushTime` INTEGER, `pushTimeNew` "
                                                  "INTEGER, `isRead` INTEGER, `isReadNew` INTEGER, `readTime` "
                                                  "INTEGER, `readTimeNew` INTEGER, `shareUrl` TEXT, `shareUrlNew` "
                                                  "TEXT, `zols` INTEGER, `isLocalRead` INTEGER, PRIMARY KEY (`id`))",
                                                  "INSERT INTO FeedBeanDataTemp SELECT topic, source, id, idStr, "
                                                  "newIdStr, title, text, images, videos, url, type, contentType, "
                                                  "newContentType, likeType, newLikeType, readType, newReadType, "
                                                  "readCount, newReadCount, pushTime, pushTimeNew, isRead, "
                                                  "isReadNew, readTime, readTimeNew, shareUrl, shareUrlNew, zols, "
                                                  "isLocalRead FROM FeedBeanData",
                                                  "DROP TABLE FeedBeanData",
                                                  "ALTER TABLE FeedBeanDataTemp RENAME TO FeedBeanData",
                                              });
                                      } };
    return migration;
}

const Migration &DatabaseUtil::migration3to4()
{
    static const Migration migration { 3, 4, [](const QSqlDatabase &db) {
                                          static constexpr const char *first
                                              = "ALTER TABLE FeedBeanData ADD COLUMN renderStyles TEXT";
                                          qCInfo(lcApp).noquote() << first;
                                          runAll(db,
                                              {
                                                  first,
                                                  "ALTER TABLE FeedBeanData ADD COLUMN render_styles TEXT",
                                              });
                                      } };
    return migration;
}

QCoro::Task<void> DatabaseUtil::initDatabase()
{
    _building = true;
    const QString name = QString::fromLatin1(kDatabaseName);
    AppDatabaseBuilder builder = AppDatabaseFactory::databaseBuilder(name);
    builder.addMigrations(allMigrations());
    // However the program ends, the connection closes while the SQL driver still exists (left to the
    // static destructors it would outlive the driver and crash the process on its way out), and a
    // build still on its worker is waited for. Registered before the build, for an end that comes
    // during it, and once the connection is open, for an end that comes after.
    AppQuit::whenQuitting(&DatabaseUtil::shutdown, AppQuit::Step::closeStores);
    try {
        std::shared_ptr<AppDatabase> db = co_await builder.build();
        held() = db;
    } catch (...) {
        settle();
        throw;
    }
    AppQuit::whenQuitting(&DatabaseUtil::shutdown, AppQuit::Step::closeStores);
    settle();
}

bool DatabaseUtil::setAsideDamaged(std::shared_ptr<AppDatabase> db, const QString &reason)
{
    if (!db || db != held())
        return false;
    held().reset();
    // Closed before the move, so nothing of this program writes to the damaged file (or its log)
    // once it is aside.
    db->close();
    AppDatabaseBuilder builder = AppDatabaseFactory::databaseBuilder(db->path());
    builder.addMigrations(allMigrations());
    try {
        held() = builder.rebuildDamagedNow(reason);
    } catch (const DatabaseException &e) {
        // Without a database the read history fails its uses (lists stay unmarked); the next start
        // tries again.
        qCCritical(lcApp).noquote() << "damaged database not replaced:" << e.message();
    }
    return true;
}

void DatabaseUtil::expectBuild()
{
    _building = true;
}

void DatabaseUtil::abandonBuild()
{
    settle();
}

void DatabaseUtil::settle()
{
    if (!_building) {
        return;
    }
    _building = false;
    Q_EMIT BuildNotifier::get().settled();
}

QCoro::Task<std::shared_ptr<AppDatabase>> DatabaseUtil::databaseWhenBuilt()
{
    while (_building) {
        auto settled = qCoro(&BuildNotifier::get(), &BuildNotifier::settled);
        co_await settled;
    }
    // A copy: GCC 12 moves from a static named in co_return, which would empty it.
    std::shared_ptr<AppDatabase> db = held();
    co_return db;
}

void DatabaseUtil::shutdown()
{
    AppDatabaseBuilder::waitForWorkers();
    // Closed, not only let go: a read still suspended with its copy would otherwise keep the
    // connection open past the end.
    if (std::shared_ptr<AppDatabase> db = std::exchange(held(), {})) {
        db->close();
    }
}

#include "database_util.moc"
