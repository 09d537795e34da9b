#include "common/database/app_database_builder.h"

#include "common/database/app_database.h"
#include "common/database/database_exception.h"
#include "common/database/feed_table.h"
#include "common/database/sql_statement.h"
#include "common/utils/log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <qcorofuture.h>

namespace {

// Open databases by file path: a second build of the same file shares the first connection.
std::map<QString, std::weak_ptr<AppDatabase>> &openDatabases()
{
    static std::map<QString, std::weak_ptr<AppDatabase>> databases;
    return databases;
}

int userVersion(const QSqlDatabase &db)
{
    const QString sql = QStringLiteral("PRAGMA user_version");
    QSqlQuery query = SqlStatement::run(db, sql);
    if (!query.next())
        throw DatabaseException(sql + QStringLiteral(": no result"));
    return query.value(0).toInt();
}

// The upgrade path from `version`: every migration starting at that version or later, in the order of
// their start versions; it must end at the current schema version.
std::vector<const Migration *> upgradePath(const QList<Migration> &migrations, int version)
{
    std::vector<const Migration *> steps;
    for (const Migration &m : migrations) {
        if (m.startVersion >= version)
            steps.push_back(&m);
    }
    std::stable_sort(steps.begin(), steps.end(),
        [](const Migration *a, const Migration *b) { return a->startVersion < b->startVersion; });
    if (steps.empty() || steps.back()->endVersion != FeedTable::kSchemaVersion) {
        throw DatabaseException(
            QStringLiteral("no migration path from version %1 to %2").arg(version).arg(FeedTable::kSchemaVersion));
    }
    return steps;
}

// Creates the table in a new file or upgrades an older one, all in one transaction: a failure rolls
// back every step, so the file keeps its old table, rows and version.
void createOrUpgrade(QSqlDatabase &db, const QList<Migration> &migrations)
{
    const int version = userVersion(db);
    if (version == FeedTable::kSchemaVersion)
        return;
    if (version > FeedTable::kSchemaVersion) {
        throw DatabaseException(QStringLiteral("database version %1 is newer than this program's %2")
                                    .arg(version)
                                    .arg(FeedTable::kSchemaVersion));
    }
    std::vector<const Migration *> steps;
    if (version > 0)
        steps = upgradePath(migrations, version);

    if (!db.transaction())
        throw DatabaseException(QStringLiteral("BEGIN: ") + db.lastError().text());
    try {
        if (version == 0) {
            SqlStatement::run(db, QString(FeedTable::kCreateStatement));
        } else {
            for (const Migration *step : steps) {
                qCInfo(lcApp).noquote()
                    << QStringLiteral("database upgrade %1 -> %2").arg(step->startVersion).arg(step->endVersion);
                step->migrate(db);
            }
        }
        SqlStatement::run(db, QStringLiteral("PRAGMA user_version = %1").arg(FeedTable::kSchemaVersion));
        if (!db.commit())
            throw DatabaseException(QStringLiteral("COMMIT: ") + db.lastError().text());
    } catch (...) {
        db.rollback();
        throw;
    }
}

// Runs after the table is at the current version, so an older or newer program's file is never touched
// before it is known to be usable. A write-ahead log with NORMAL sync keeps each recorded read from
// waiting for the disk (commits stay atomic; a power cut may lose only the last few reads), and the index
// on readTime serves both the trim of the earliest reads and the newest-first pages.
void tune(const QSqlDatabase &db)
{
    SqlStatement::run(db, QStringLiteral("PRAGMA journal_mode = WAL"));
    SqlStatement::run(db, QStringLiteral("PRAGMA synchronous = NORMAL"));
    SqlStatement::run(
        db, QStringLiteral("CREATE INDEX IF NOT EXISTS `index_FeedBeanData_readTime` ON `FeedBeanData` (`readTime`)"));
}

// A history file in a folder that takes no new file (a read-only mount, no write permission):
// SQLite cannot make the write-ahead log's side files there, so a normal opening fails although the
// file itself can be read.
bool inReadOnlyFolder(const QString &path)
{
    const QFileInfo file(path);
    return file.exists() && !QFileInfo(file.absolutePath()).isWritable();
}

// Opens such a file for reading only: the history is shown, and each recording fails like a write
// on a full disk. Immutable tells SQLite that nobody changes the file while it is open (nobody can
// write there), so it reads without the side files. A file of another version stays unopened: it
// cannot be upgraded where it is.
void openReadOnly(QSqlDatabase &db, const QString &path)
{
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"));
    if (!db.open())
        throw DatabaseException(QStringLiteral("cannot open %1 to read: %2").arg(path, db.lastError().text()));
    const int version = userVersion(db);
    if (version != FeedTable::kSchemaVersion) {
        throw DatabaseException(QStringLiteral("%1 is at version %2 in a read-only folder; this program needs %3")
                                    .arg(path)
                                    .arg(version)
                                    .arg(FeedTable::kSchemaVersion));
    }
    qCInfo(lcApp).noquote()
        << QStringLiteral("%1 is in a read-only folder: the history is read, not recorded").arg(path);
}

// Opens `path` over `db`, brings its table to the current version and tunes it. Throws
// DatabaseException.
void openPrepared(QSqlDatabase &db, const QString &path, const QList<Migration> &migrations)
{
    if (inReadOnlyFolder(path)) {
        openReadOnly(db, path);
        return;
    }
    db.setDatabaseName(path);
    if (!db.open())
        throw DatabaseException(QStringLiteral("cannot open %1: %2").arg(path, db.lastError().text()));
    // Configure on every opening, before anything else (and outside any transaction, where SQLite
    // ignores this pragma).
    SqlStatement::run(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    createOrUpgrade(db, migrations);
    tune(db);
}

// Moves a damaged file, with its write-ahead log and shared-memory index, aside under a free name, so a
// fresh file can take its place while the damaged copy stays for whoever wants to look into it.
QString setAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(path, aside))
        throw DatabaseException(QStringLiteral("cannot move the damaged %1 aside").arg(path));
    // A log left beside the new file would be replayed into it.
    for (const QString &suffix : { QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        if (QFileInfo::exists(path + suffix) && !QFile::rename(path + suffix, aside + suffix))
            QFile::remove(path + suffix);
    }
    return aside;
}

// As openPrepared; a file SQLite finds damaged would fail the same way at every start, losing the read
// history for good, so it is set aside once and a fresh file built in its place.
void openOrRebuild(QSqlDatabase &db, const QString &path, const QList<Migration> &migrations)
{
    try {
        openPrepared(db, path, migrations);
    } catch (const DatabaseException &e) {
        if (!e.damagedFile())
            throw;
        db.close();
        const QString aside = setAside(path);
        qCCritical(lcApp).noquote()
            << QStringLiteral("damaged database set aside as %1 (%2); building a fresh one").arg(aside, e.message());
        openPrepared(db, path, migrations);
    }
}

// A program that leaves through exit() while a worker builds the file must not destroy the SQL
// module's state under it. A function registered with std::atexit runs before the destructors of
// the static objects made before the registration: registered once the worker's first connection
// exists (the module's state with it), the wait for the worker runs first.
void waitForWorkersAtExit()
{
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(&AppDatabaseBuilder::waitForWorkers); });
}

// Opens the file over a connection of this thread's own, brings its table to the current version and
// tunes it, then closes the connection. Gives the failure instead of throwing it across threads.
std::exception_ptr prepareFile(const QString &path, const QList<Migration> &migrations)
{
    const QString connectionName
        = QStringLiteral("app_database_build:%1:%2").arg(path).arg(quintptr(QThread::currentThreadId()));
    std::exception_ptr failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        waitForWorkersAtExit();
        try {
            openOrRebuild(db, path, migrations);
        } catch (...) {
            failure = std::current_exception();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return failure;
}

// The schema work still running on a worker, so the exit can wait for it.
QFuture<std::exception_ptr> &runningWork()
{
    static QFuture<std::exception_ptr> work;
    return work;
}

} // namespace

void AppDatabaseBuilder::waitForWorkers()
{
    runningWork().waitForFinished();
}

AppDatabaseBuilder::AppDatabaseBuilder(QString name)
    : m_name(std::move(name))
{
}

AppDatabaseBuilder &AppDatabaseBuilder::addMigrations(const QList<Migration> &migrations)
{
    m_migrations += migrations;
    return *this;
}

QString AppDatabaseBuilder::filePath() const
{
    // QDir::filePath keeps an absolute name as it is.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(m_name);
}

std::shared_ptr<AppDatabase> AppDatabaseBuilder::buildNow()
{
    const QString path = filePath();
    auto &open = openDatabases();
    // A database closed because its file was damaged no longer serves the path.
    if (auto existing = open[path].lock(); existing && existing->isOpen())
        return existing;

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw DatabaseException(QStringLiteral("cannot create the folder of ") + path);

    const QString connectionName = QStringLiteral("app_database:") + path;
    std::shared_ptr<AppDatabase> result(new AppDatabase(path, connectionName));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        try {
            openOrRebuild(db, path, m_migrations);
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw;
        }
        result->setConnection(db);
    }
    open[path] = result;
    return result;
}

std::shared_ptr<AppDatabase> AppDatabaseBuilder::rebuildDamagedNow(const QString &reason)
{
    const QString path = filePath();
    if (auto existing = openDatabases()[path].lock(); existing && existing->isOpen())
        throw DatabaseException(QStringLiteral("the damaged %1 is still open").arg(path));
    if (QFileInfo::exists(path)) {
        const QString aside = setAside(path);
        qCCritical(lcApp).noquote()
            << QStringLiteral("damaged database set aside as %1 (%2); building a fresh one").arg(aside, reason);
    }
    return buildNow();
}

QCoro::Task<std::shared_ptr<AppDatabase>> AppDatabaseBuilder::build()
{
    const QString path = filePath();
    if (QFuture<std::exception_ptr> earlier = runningWork(); earlier.isRunning()) {
        // One schema job at a time: two on the same new file would both try to create it.
        co_await earlier;
    }
    bool open = false;
    if (std::shared_ptr<AppDatabase> existing = openDatabases()[path].lock())
        open = existing->isOpen();
    if (!open) {
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw DatabaseException(QStringLiteral("cannot create the folder of ") + path);
        // Loading the driver, creating or upgrading the table, switching to the write-ahead log and
        // building the index take long enough to hold up a frame: they run on a worker.
        const QList<Migration> migrations = m_migrations;
        QFuture<std::exception_ptr> work
            = QtConcurrent::run([path, migrations] { return prepareFile(path, migrations); });
        runningWork() = work;
        std::exception_ptr failure = co_await work;
        if (failure)
            std::rethrow_exception(failure);
    }
    // The file is at the current version now: opening it here only checks that and re-applies the
    // per-connection settings.
    std::shared_ptr<AppDatabase> db = buildNow();
    co_return db;
}

AppDatabaseBuilder AppDatabaseFactory::databaseBuilder(const QString &name)
{
    return AppDatabaseBuilder(name);
}
